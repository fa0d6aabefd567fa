// A set of up to eight bytes to look for, eight bytes of the text at a time: faster than
// std::string_view::find_first_of, which looks each byte up in the set in turn.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace contacts {

class CharSet {
public:
    constexpr explicit CharSet(std::string_view chars) : count_(chars.size()) {
        if (chars.size() > 8) throw "a CharSet holds at most eight bytes";
        for (std::size_t k = 0; k < count_; ++k)
            chars_[k] = static_cast<unsigned char>(chars[k]);
    }

    bool has(char c) const {
        for (std::size_t k = 0; k < count_; ++k)
            if (chars_[k] == static_cast<unsigned char>(c)) return true;
        return false;
    }

    // The first position from `from` on that holds one of the bytes, or npos.
    std::size_t find(std::string_view s, std::size_t from = 0) const {
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        std::size_t i = from;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            std::uint64_t found = 0;
            for (std::size_t k = 0; k < count_; ++k) {
                const std::uint64_t x = word ^ (ones * chars_[k]);  // a zero byte where it is
                found |= (x - ones) & ~x & highs;
            }
            if (found) break;
        }
        for (; i < s.size(); ++i)
            if (has(s[i])) return i;
        return std::string_view::npos;
    }

private:
    unsigned char chars_[8] = {};
    std::size_t count_;
};

}  // namespace contacts
