// A fast hash of texts, the same on every machine: eight bytes at a time, taken little-endian.
// For telling texts apart and naming them, not for keeping secrets.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace contacts {

constexpr std::uint64_t mixhash(std::uint64_t h, std::uint64_t word) {
    h ^= word;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

inline std::uint64_t texthash(std::string_view s, std::uint64_t seed = 0x243F6A8885A308D3ull) {
    std::uint64_t h = mixhash(seed, s.size());
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        h = mixhash(h, word);
    }
    std::uint64_t tail = 0;
    for (std::size_t k = s.size(); k > i; --k) tail = tail << 8 | static_cast<unsigned char>(s[k - 1]);
    return mixhash(h, tail);
}

// The lines of a vCard's fields, in the order they stand, as one hash: an exported vCard
// carries it beside the card, so that reading it back can tell at once that no field changed.
class LinesHash {
public:
    void add(std::string_view line) { addhash(texthash(line)); }
    void addhash(std::uint64_t h) { h_ = mixhash(h_, h); }
    std::string hex() const {
        static const char digits[] = "0123456789abcdef";
        std::string out(16, '0');
        for (int k = 0; k < 16; ++k) out[static_cast<std::size_t>(k)] = digits[(h_ >> (60 - 4 * k)) & 0xF];
        return out;
    }

private:
    std::uint64_t h_ = 0;
};

}  // namespace contacts
