#include "deck/cardorder.h"

#include <algorithm>

namespace deck {

int comparecards(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldletter(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldletter(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::uint64_t cardprefixkey(std::string_view text) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned char c =
            i < text.size() ? foldletter(static_cast<unsigned char>(text[i])) : 0;
        key = (key << 8) | c;
    }
    return key;
}

}  // namespace deck
