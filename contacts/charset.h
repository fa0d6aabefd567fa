// A set of bytes to look for, sixteen bytes of the text at a time: far faster than
// std::string_view::find_first_of, which looks each byte up in the set in turn. The set is
// known when compiling: up to sixteen bytes (CharSet<"\r\n">) and a run of bytes from `first`
// to `last` (CharSet<"+(", '0', '9'>). The blocks are compared with the compiler's vector
// types, which become the machine's own vector instructions wherever it has them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace contacts {

// The bytes of a set, as a string literal gives them.
template <std::size_t N>
struct CharSetBytes {
    char bytes[N];
    constexpr CharSetBytes(const char (&s)[N]) {
        static_assert(N <= 17, "a CharSet holds at most sixteen bytes besides its run");
        for (std::size_t k = 0; k < N; ++k) bytes[k] = s[k];
    }
};

template <CharSetBytes set, char first = 1, char last = 0>
class CharSet {
public:
    static constexpr bool has(char c) { return table[static_cast<unsigned char>(c)]; }

    // The first position from `from` on that holds one of the bytes, or npos.
    static std::size_t find(std::string_view s, std::size_t from = 0) {
        std::size_t found = std::string_view::npos;
        blocks(s, from, [&](std::size_t i, unsigned bits) {
            if (bits) found = i + static_cast<std::size_t>(std::countr_zero(bits));
            return bits == 0;
        });
        return found;
    }

    // Calls found(i) for each position i that holds one of the bytes, in order: a text with
    // many of them is looked at once, not from each one on to the next.
    template <class Found>
    static void each(std::string_view s, Found found) {
        blocks(s, 0, [&](std::size_t i, unsigned bits) {
            for (; bits; bits &= bits - 1) found(i + static_cast<std::size_t>(std::countr_zero(bits)));
            return true;
        });
    }

    // Copies the text to `to`, whose room ends at `limit`, but for its bytes of the set: at each
    // of them, special(at, to) writes what that byte stands for, moving `to` on, and gives the
    // position in the text where the copy goes on. Sixteen bytes go at a time, as one block,
    // wherever the text and the room both hold them: the bytes past a special one are written
    // over after it. That is far quicker than memcpy's call for the short runs between them.
    template <class Special>
    static char* copyexcept(std::string_view s, char* to, const char* limit, Special special) {
        for (std::size_t i = 0; i < s.size();) {
            unsigned bits;
            if (i + blocksize <= s.size() && limit - to >= static_cast<std::ptrdiff_t>(blocksize)) {
                Block bytes;
                std::memcpy(&bytes, s.data() + i, blocksize);
                std::memcpy(to, &bytes, blocksize);
                bits = bitsof(bytes);
                if (!bits) {
                    i += blocksize;
                    to += blocksize;
                    continue;
                }
            } else {
                bits = bitsat(s, i);
                const std::size_t run = bits ? static_cast<std::size_t>(std::countr_zero(bits))
                                             : std::min(blocksize, s.size() - i);
                std::copy(s.data() + i, s.data() + i + run, to);
                if (!bits) {
                    i += run;
                    to += run;
                    continue;
                }
            }
            const auto run = static_cast<std::size_t>(std::countr_zero(bits));
            to += run;
            i = special(i + run, to);
        }
        return to;
    }

    // The positions of the set's bytes in one text, asked for one after the other: the text is
    // looked at a window of 64 bytes at a time, each window once, however many lines or items
    // it holds.
    class Scanner {
    public:
        explicit Scanner(std::string_view s) : s_(s) {}

        // The first position from `from` on that holds one of the bytes, or npos.
        std::size_t next(std::size_t from) {
            while (from < s_.size()) {
                const std::size_t window = from - from % windowsize;
                if (window != start_) {
                    start_ = window;
                    bits_ = windowbits(window);
                }
                const std::uint64_t later = bits_ >> (from - window);
                if (later) return from + static_cast<std::size_t>(std::countr_zero(later));
                from = window + windowsize;
            }
            return std::string_view::npos;
        }

    private:
        static constexpr std::size_t windowsize = 64;  // four blocks

        // The bytes from i on, up to 64 of them, that are in the set: bit k for the byte at i + k.
        std::uint64_t windowbits(std::size_t i) const {
            if (i + windowsize > s_.size()) return lastbits(i);
            std::uint64_t bits = 0;
            for (std::size_t k = 0; k < windowsize / blocksize; ++k) {
                Block b;
                std::memcpy(&b, s_.data() + i + k * blocksize, blocksize);
                bits |= std::uint64_t{bitsof(b)} << (k * blocksize);
            }
            return bits;
        }

        // The same for the text's last window, which it does not fill: kept apart, so that the
        // many full windows are looked at without the registers its loop needs.
        [[gnu::noinline]] std::uint64_t lastbits(std::size_t i) const {
            std::uint64_t bits = 0;
            for (std::size_t k = 0; k < windowsize / blocksize && i + k * blocksize < s_.size(); ++k)
                bits |= std::uint64_t{bitsat(s_, i + k * blocksize)} << (k * blocksize);
            return bits;
        }

        std::string_view s_;
        std::size_t start_ = 1;  // of the window looked at last: none yet, as no window starts there
        std::uint64_t bits_ = 0;
    };

private:
    static constexpr std::size_t count = sizeof set.bytes - 1;  // the literal's NUL left out
    static constexpr std::size_t blocksize = 16;
    using Block = unsigned char __attribute__((vector_size(blocksize)));
    static constexpr auto low = static_cast<unsigned char>(first);
    static constexpr auto width = static_cast<unsigned char>(last - first);  // of the run, less one
    static constexpr bool hasrun = low <= static_cast<unsigned char>(last);

    // Whether each byte is in the set.
    static constexpr auto table = [] {
        std::array<bool, 256> t{};
        for (unsigned b = 0; b < 256; ++b)
            t[b] = hasrun && static_cast<unsigned char>(b - low) <= width;
        for (std::size_t k = 0; k < count; ++k) t[static_cast<unsigned char>(set.bytes[k])] = true;
        return t;
    }();

    // Whether b is in the run (a byte, or a block of them): below `first`, b - first wraps
    // round to above the run's width.
    template <class Bytes>
    static constexpr auto inrun(Bytes b) {
        if constexpr (hasrun)
            return static_cast<Bytes>(b - low) <= width;
        else
            return b != b;
    }

    // Calls block(i, bits) for the blocks of the text from `from` on, while it returns true.
    template <class Block16>
    static void blocks(std::string_view s, std::size_t from, Block16 block) {
        for (std::size_t i = from; i < s.size(); i += blocksize)
            if (!block(i, bitsat(s, i))) return;
    }

    // The bytes from i on, up to sixteen of them, that are in the set: bit k for the byte at
    // i + k.
    static unsigned bitsat(std::string_view s, std::size_t i) {
        Block bytes;
        if (i + blocksize <= s.size()) {
            std::memcpy(&bytes, s.data() + i, blocksize);
            return bitsof(bytes);
        }
        const std::size_t rest = s.size() - i;
        if (s.size() >= blocksize) {  // the text's last block, its bytes before i left out
            std::memcpy(&bytes, s.data() + s.size() - blocksize, blocksize);
            return bitsof(bytes) >> (blocksize - rest);
        }
        return shortbits(s) >> i;
    }

    // The bytes of a text shorter than a block that are in the set: taken as two words that
    // may overlap, the second ending with the text, as copying it into a block would take far
    // longer.
    static unsigned shortbits(std::string_view s) {
        const std::size_t n = s.size();
        if (n < 4) {
            unsigned bits = 0;
            for (std::size_t k = 0; k < n; ++k) bits |= unsigned{has(s[k])} << k;
            return bits;
        }
        using Words = std::uint64_t __attribute__((vector_size(blocksize)));
        const std::size_t w = n >= 8 ? 8 : 4;  // the bytes of each word
        std::uint64_t head = 0, tail = 0;
        std::memcpy(&head, s.data(), w);
        std::memcpy(&tail, s.data() + n - w, w);
        const unsigned bits = bitsof(std::bit_cast<Block>(Words{head, tail}));
        const unsigned mask = (1u << w) - 1;
        return (bits & mask) | (bits >> 8 & mask) << (n - w);
    }

    // The bytes of the block that are in the set, one bit each, the first byte's lowest.
    static unsigned bitsof(const Block& bytes) {
        const auto found = [&]<std::size_t... k>(std::index_sequence<k...>) {
            const auto matches = (... | (bytes == static_cast<unsigned char>(set.bytes[k])));
            if constexpr (hasrun)
                return inrun(bytes) | matches;
            else
                return matches;
        }(std::make_index_sequence<count>{});
#if defined(__SSE2__)
        using Chars = char __attribute__((vector_size(blocksize)));  // as the instruction takes them
        Chars chars;
        std::memcpy(&chars, &found, sizeof chars);
        return static_cast<unsigned>(__builtin_ia32_pmovmskb128(chars));
#else
        std::uint64_t halves[2];
        std::memcpy(halves, &found, sizeof halves);
        unsigned bits = 0;
        for (int h = 0; h < 2; ++h) {
            std::uint64_t half = halves[h];
            if constexpr (std::endian::native == std::endian::big) half = __builtin_bswap64(half);
            // The top bit of each byte gathered into the top byte, the first byte's lowest.
            bits |= static_cast<unsigned>(((half & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56)
                    << (8 * h);
        }
        return bits;
#endif
    }
};

}  // namespace contacts
