// A set of bytes to look for, tested by table: faster than std::string_view::find_first_of,
// which looks each byte up in the set in turn.
#pragma once

#include <array>
#include <string_view>

namespace contacts {

class CharSet {
public:
    constexpr explicit CharSet(std::string_view chars) {
        for (const char c : chars) in_[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool has(char c) const { return in_[static_cast<unsigned char>(c)]; }
    // The first position from `from` on that holds one of the bytes, or npos.
    constexpr std::size_t find(std::string_view s, std::size_t from = 0) const {
        for (std::size_t i = from; i < s.size(); ++i)
            if (has(s[i])) return i;
        return std::string_view::npos;
    }

private:
    std::array<bool, 256> in_{};
};

}  // namespace contacts
