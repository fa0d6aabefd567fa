#include "deck/cardlength.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "deck/cardring.h"

namespace deck {

namespace {

// The bytes of the character or line break at `i`, and what the editor counts for it.
struct Piece {
    std::size_t bytes;
    std::size_t characters;
};

Piece pieceat(std::string_view text, std::size_t i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return {2, 2};
    if (text[i] == '\r' || text[i] == '\n') return {1, 2};
    return {1, 1};
}

// One copy of the check below for processors with AVX2 and one for the rest, chosen as the
// program starts; on other architectures there is one.
#if defined(__x86_64__)
#define FORAVX2TOO __attribute__((target_clones("avx2", "default")))
#else
#define FORAVX2TOO
#endif

// Whether the n bytes from p, more than a block, hold no NUL and no CR or LF outside a CR LF
// pair, but for a LF first or a CR last, which the caller looks at. Each block is read with the
// byte after it: a CR must have an LF after it and an LF a CR before it. The last block overlaps
// the one before it. When copying, every byte is also written to `out` as it is read.
template <class Block, bool copying>
[[gnu::always_inline]] inline bool pairedblocks(const char* p, std::size_t n, char* out) {
    constexpr std::size_t blocksize = sizeof(Block);
    Block odd{};
    const auto check = [&](std::size_t at) {
        Block bytes, after;
        std::memcpy(&bytes, p + at, sizeof bytes);
        std::memcpy(&after, p + at + 1, sizeof after);
        if constexpr (copying) std::memcpy(out + at, &bytes, sizeof bytes);
        odd |= ((bytes == '\r') ^ (after == '\n')) | (bytes == 0);
    };
    const std::size_t last = n - 1 - blocksize;  // where the last block begins
    for (std::size_t i = 0; i < last; i += blocksize) check(i);
    check(last);
    if constexpr (copying) out[n - 1] = p[n - 1];
    std::uint64_t words[sizeof(Block) / sizeof(std::uint64_t)];
    std::memcpy(words, &odd, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t w : words) any |= w;
    return any == 0;
}

// Whether every line end of `text` is a CR LF pair and it holds no NUL, as nearly every text
// does: then the editor holds it as it is. A card's body is looked at 32 bytes at a time, an
// index line 16, and a few bytes one by one. When copying, the whole text is also written to
// `out` in the same pass, whatever the answer.
template <bool copying>
[[gnu::always_inline]] inline bool pairedtext(std::string_view text, char* out) {
    using Wide = signed char __attribute__((vector_size(32)));
    using Narrow = signed char __attribute__((vector_size(16)));
    const char* const p = text.data();
    const std::size_t n = text.size();
    if (n > sizeof(Wide)) {
        if (!pairedblocks<Wide, copying>(p, n, out)) return false;
    } else if (n > sizeof(Narrow)) {
        if (!pairedblocks<Narrow, copying>(p, n, out)) return false;
    } else {
        if constexpr (copying) std::memcpy(out, p, n);
        for (std::size_t i = 0; i < n; ++i) {  // a CR is not last, nor an LF first
            const char c = p[i];
            if (c == '\0' || (c == '\r' && (i + 1 == n || p[i + 1] != '\n')) ||
                (c == '\n' && (i == 0 || p[i - 1] != '\r')))
                return false;
        }
        return true;
    }
    return p[0] != '\n' && p[n - 1] != '\r' && p[n - 1] != '\0';
}

FORAVX2TOO bool pairedonly(std::string_view text) {
    return pairedtext<false>(text, nullptr);
}

FORAVX2TOO bool copiedpairedonly(std::string_view text, char* out) {
    return pairedtext<true>(text, out);
}

// Line ends that are no CR LF pair: each is one byte that the editor counts two. Found with
// memchr, since a card has few line ends among its characters; only a text that is not
// pairedonly() gets here, which few are.
std::size_t lonebreaks(std::string_view text) {
    std::size_t lone = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    auto next = [end](const char* from, char c) {
        return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
    };
    for (const char* cr = next(begin, '\r'); cr; cr = next(cr + 1, '\r'))
        if (cr + 1 == end || cr[1] != '\n') ++lone;
    for (const char* lf = next(begin, '\n'); lf; lf = next(lf + 1, '\n'))
        if (lf == begin || lf[-1] != '\r') ++lone;
    return lone;
}

}  // namespace

std::size_t editorlength(std::string_view text) {
    return pairedonly(text) ? text.size() : text.size() + lonebreaks(text);
}

#if defined(__SSE2__)
// A short text, as an index line is, measured to its first NUL from one look at each of its
// bytes: where its CRs, LFs and NULs are, as bits, and from them the first NUL and every line
// end before it that is no pair. Only a text with such a line end is counted again.
MeasuredText measureshort(std::string_view text) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::uint64_t cr = 0, lf = 0, nul = 0;
    for (std::size_t at = 0;; at += 16) {
        const std::size_t from = at + 16 <= n ? at : n - 16;  // the last block overlaps
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
        const auto where = [&bytes](char c) {
            return static_cast<std::uint64_t>(
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
        };
        cr |= where('\r') << from;
        lf |= where('\n') << from;
        nul |= where('\0') << from;
        if (from + 16 == n) break;
    }
    const std::size_t end = nul ? static_cast<std::size_t>(__builtin_ctzll(nul)) : n;
    const std::uint64_t before = end == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << end) - 1;
    const std::uint64_t lone = ((cr & ~(lf >> 1)) | (lf & ~(cr << 1))) & before;
    return {end, lone ? editorlength(text.substr(0, end)) : end};
}
#endif

MeasuredText measuretonul(std::string_view text) {
#if defined(__SSE2__)
    if (text.size() >= 16 && text.size() <= 64) return measureshort(text);
#endif
    if (pairedonly(text)) return {text.size(), text.size()};
    const std::string_view kept = text.substr(0, text.find('\0'));
    return {kept.size(), editorlength(kept)};
}

MeasuredText copytonul(std::string_view text, char* out) {
    return copiedpairedonly(text, out) ? MeasuredText{text.size(), text.size()}
                                       : measuretonul(text);
}

std::string editortext(std::string_view text) {
    if (lonebreaks(text) == 0) return std::string(text);
    std::string held;
    held.reserve(editorlength(text));
    for (std::size_t i = 0; i < text.size();) {
        const Piece p = pieceat(text, i);
        if (p.characters == 2)
            held += "\r\n";
        else
            held += text[i];
        i += p.bytes;
    }
    return held;
}

std::size_t fittingbytes(std::string_view text, std::size_t room) {
    if (editorlength(text) <= room) return text.size();
    std::size_t i = 0;
    while (i < text.size()) {
        const Piece p = pieceat(text, i);
        if (p.characters > room) break;
        room -= p.characters;
        i += p.bytes;
    }
    return i;
}

std::string fittedcard(std::string_view text, bool& cut) {
    std::string_view held = text;
    if (held.ends_with("\r\n")) held.remove_suffix(2);
    const std::size_t kept = fittingbytes(held, maxcardlength);
    cut = kept < held.size();
    return committedcard(std::string(held.substr(0, kept)));
}

}  // namespace deck
