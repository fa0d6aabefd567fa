#include "deck/cardlength.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// One copy of the count for processors with AVX2 and one for the rest, chosen as the program
// starts; on other architectures there is one.
#if defined(__x86_64__)
#define FORAVX2TOO __attribute__((target_clones("avx2", "default")))
#else
#define FORAVX2TOO
#endif

// Whether the n bytes from p, more than a block, hold no NUL and no CR or LF outside a CR LF
// pair, but for a LF first or a CR last, which the caller looks at. Each block is read with the
// byte after it: a CR must have an LF after it and an LF a CR before it. The last block overlaps
// the one before it.
template <class Block>
[[gnu::always_inline]] inline bool pairedblocks(const char* p, std::size_t n) {
    constexpr std::size_t blocksize = sizeof(Block);
    Block odd{};
    const auto check = [&odd](const char* from) {
        Block bytes, after;
        std::memcpy(&bytes, from, sizeof bytes);
        std::memcpy(&after, from + 1, sizeof after);
        odd |= ((bytes == '\r') ^ (after == '\n')) | (bytes == 0);
    };
    const std::size_t last = n - 1 - blocksize;  // where the last block begins
    for (std::size_t i = 0; i < last; i += blocksize) check(p + i);
    check(p + last);
    std::uint64_t words[sizeof(Block) / sizeof(std::uint64_t)];
    std::memcpy(words, &odd, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t w : words) any |= w;
    return any == 0;
}

// Whether every line end of `text` is a CR LF pair and it holds no NUL, as nearly every text
// does: then the editor holds it as it is. A card's body is looked at 32 bytes at a time, an
// index line 16, and a few bytes one by one.
FORAVX2TOO bool pairedonly(std::string_view text) {
    using Wide = signed char __attribute__((vector_size(32)));
    using Narrow = signed char __attribute__((vector_size(16)));
    const char* const p = text.data();
    const std::size_t n = text.size();
    if (n == 0) return true;
    if (p[0] == '\n' || p[n - 1] == '\r' || p[n - 1] == '\0') return false;
    if (n > sizeof(Wide)) return pairedblocks<Wide>(p, n);
    if (n > sizeof(Narrow)) return pairedblocks<Narrow>(p, n);
    for (std::size_t i = 0; i < n; ++i) {  // a CR is not last, nor an LF first
        const char c = p[i];
        if (c == '\0' || (c == '\r' && p[i + 1] != '\n') || (c == '\n' && p[i - 1] != '\r'))
            return false;
    }
    return true;
}

// Line ends that are no CR LF pair: each is one byte that the editor counts two. They are all
// the CRs and LFs less two for each pair, counted 32 bytes at a time in a counter for each place
// of the block: a card's bytes are many, its line ends few and anywhere. Each block is read with
// the byte after it, to see a CR's LF. A text too short for a block is counted as one, copied
// out; a longer one's last byte, with none after it, is counted on its own, and its last block
// overlaps the one before it and counts only the places that one did not. Where the processor
// has AVX2, a block is one instruction's bytes, else two.
FORAVX2TOO std::size_t lonebreaks(std::string_view text) {
    using Block = signed char __attribute__((vector_size(32)));
    constexpr std::size_t blocksize = sizeof(Block);
    const char* const p = text.data();
    const std::size_t n = text.size();
    constexpr Block place = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    // Counts in `counts` what the block at `from` adds in the places `counted`: one for each
    // line end, less two for each CR that an LF follows. Comparisons give -1 for true.
    const auto count = [](Block& counts, const char* from, const Block& counted) {
        Block bytes, after;
        std::memcpy(&bytes, from, sizeof bytes);
        std::memcpy(&after, from + 1, sizeof after);
        const Block cr = bytes == '\r';
        const Block pair = cr & (after == '\n');
        counts -= ((cr | (bytes == '\n')) - pair - pair) & counted;
    };
    // The counters' sum. Each is taken from 128 on, to be 0 to 255, and added to its neighbours
    // in the lanes of a 64-bit word, eight to a word, as the vector units add them.
    const auto sum = [](const Block& counts) {
        using Words = std::uint64_t __attribute__((vector_size(sizeof(Block))));
        Words w;
        std::memcpy(&w, &counts, sizeof w);
        w ^= 0x8080808080808080u;
        w = (w & 0x00FF00FF00FF00FFu) + (w >> 8 & 0x00FF00FF00FF00FFu);
        w += w >> 16;
        w += w >> 32;
        w &= 0xFFFFu;
        return static_cast<std::ptrdiff_t>(w[0] + w[1] + w[2] + w[3]) -
               128 * static_cast<std::ptrdiff_t>(sizeof(Block));
    };
    Block counts{};
    if (n <= blocksize) {
        char held[blocksize + 1] = {};
        std::memcpy(held, p, n);
        count(counts, held, place < static_cast<signed char>(n));
        return static_cast<std::size_t>(sum(counts));
    }
    // A place's counter moves by one at most for each block, so it holds this many of them.
    constexpr std::size_t blocksatatime = 127;
    constexpr Block every = place >= 0;
    const std::size_t last = n - 1 - blocksize;  // where the last block begins
    std::ptrdiff_t lone = p[n - 1] == '\r' || p[n - 1] == '\n';
    std::size_t i = 0;
    while (i < last) {
        for (const std::size_t end = std::min(last, i + blocksatatime * blocksize); i < end;
             i += blocksize)
            count(counts, p + i, every);
        if (i < last) {
            lone += sum(counts);
            counts = Block{};
        }
    }
    count(counts, p + last, place >= static_cast<signed char>(i - last));
    return static_cast<std::size_t>(lone + sum(counts));
}

}  // namespace

std::size_t editorlength(std::string_view text) {
    return pairedonly(text) ? text.size() : text.size() + lonebreaks(text);
}

MeasuredText measuretonul(std::string_view text) {
    if (pairedonly(text)) return {text.size(), text.size()};
    const std::string_view kept = text.substr(0, text.find('\0'));
    return {kept.size(), editorlength(kept)};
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
