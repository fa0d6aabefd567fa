// A set of bytes to look for, sixteen bytes of the text at a time: far faster than
// std::string_view::find_first_of, which looks each byte up in the set in turn. The set is
// known when compiling: up to sixteen bytes (CharSet<"\r\n">) and a run of bytes from `first`
// to `last` (CharSet<"+(", '0', '9'>). The blocks are compared with the compiler's vector
// types, which become the machine's own vector instructions wherever it has them.
#pragma once

#include <bit>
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
    static constexpr bool has(char c) {
        if (inrun(static_cast<unsigned char>(c))) return true;
        for (std::size_t k = 0; k < count; ++k)
            if (set.bytes[k] == c) return true;
        return false;
    }

    // The first position from `from` on that holds one of the bytes, or npos.
    static std::size_t find(std::string_view s, std::size_t from = 0) {
        std::size_t i = from;
        for (; i + blocksize <= s.size(); i += blocksize) {
            Block block;
            std::memcpy(&block, s.data() + i, blocksize);
            if (const std::size_t at = firstin(block); at < blocksize) return i + at;
        }
        if (i >= s.size()) return std::string_view::npos;
        Block tail = {};  // what is left, and padding that is looked at but never found
        std::memcpy(&tail, s.data() + i, s.size() - i);
        const std::size_t at = i + firstin(tail);
        return at < s.size() ? at : std::string_view::npos;
    }

private:
    static constexpr std::size_t count = sizeof set.bytes - 1;  // the literal's NUL left out
    static constexpr std::size_t blocksize = 16;
    using Block = unsigned char __attribute__((vector_size(blocksize)));
    static constexpr auto low = static_cast<unsigned char>(first);
    static constexpr auto width = static_cast<unsigned char>(last - first);  // of the run, less one

    // Whether b is in the run (a byte, or a block of them): below `first`, b - first wraps
    // round to above the run's width.
    template <class Bytes>
    static constexpr auto inrun(Bytes b) {
        if constexpr (static_cast<unsigned char>(first) <= static_cast<unsigned char>(last))
            return static_cast<Bytes>(b - low) <= width;
        else
            return b != b;
    }

    // Where in the block the first byte of the set is, or blocksize.
    static std::size_t firstin(const Block& block) {
        // One comparison a byte of the set, all of them written out.
        const auto found = [&]<std::size_t... k>(std::index_sequence<k...>) {
            return (inrun(block) | ... | (block == static_cast<unsigned char>(set.bytes[k])));
        }(std::make_index_sequence<count>{});
        std::uint64_t halves[2];
        std::memcpy(halves, &found, sizeof halves);
        for (std::size_t h = 0; h < 2; ++h) {
            if (!halves[h]) continue;
            const int skipped = std::endian::native == std::endian::big ? std::countl_zero(halves[h])
                                                                        : std::countr_zero(halves[h]);
            return 8 * h + static_cast<std::size_t>(skipped) / 8;
        }
        return blocksize;
    }
};

}  // namespace contacts
