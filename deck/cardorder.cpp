#include "deck/cardorder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace deck {
namespace {

// Eight bytes at a time: equal words are equal folded, and only words that differ are folded.
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;

std::uint64_t foldword(std::uint64_t x) {
    const std::uint64_t low7 = x & ~highs;  // no byte of it carries into the next below
    const std::uint64_t atleasta = (low7 + (0x80 - 'a') * ones) & highs;
    const std::uint64_t abovez = (low7 + (0x80 - 'z' - 1) * ones) & highs;
    const std::uint64_t lower = atleasta & ~abovez & ~x & highs;
    return x - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The word as a number whose order is that of its bytes in memory.
std::uint64_t inmemoryorder(std::uint64_t x) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(x);
    return x;
}

std::uint64_t load(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

int comparecards(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t x = load(a.data() + i), y = load(b.data() + i);
        if (x == y) continue;
        const std::uint64_t fx = inmemoryorder(foldword(x)), fy = inmemoryorder(foldword(y));
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    for (; i < n; ++i) {
        const unsigned char x = foldletter(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldletter(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::uint64_t cardprefixkey(std::string_view text) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data(), std::min<std::size_t>(text.size(), sizeof word));
    return inmemoryorder(foldword(word));
}

}  // namespace deck
