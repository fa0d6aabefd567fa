// The order of cards in the deck: whole texts compared byte by byte as unsigned values,
// with only the ASCII letters a to z folded onto A to Z. Texts that differ only in the case
// of ASCII letters are equal; a text that is a prefix of another is the smaller.
#pragma once

#include <cstdint>
#include <string_view>

namespace deck {

// 'a'..'z' become 'A'..'Z'; every other byte stays as it is.
constexpr unsigned char foldletter(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// Negative, zero or positive as a sorts before, with or after b.
int comparecards(std::string_view a, std::string_view b);

inline bool cardless(std::string_view a, std::string_view b) {
    return comparecards(a, b) < 0;
}

// The first eight folded bytes of a card, big-endian, padded with zeros: comparing two keys
// as integers gives the order of the texts' first eight bytes (card texts hold no NUL).
std::uint64_t cardprefixkey(std::string_view text);

}  // namespace deck
