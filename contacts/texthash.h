// A fast hash of texts, the same on every machine: eight bytes at a time, taken little-endian.
// For telling texts apart and naming them, not for keeping secrets.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace contacts {

constexpr std::uint64_t mixhash(std::uint64_t h, std::uint64_t word) {
    h ^= word;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

constexpr std::uint64_t textseed = 0x243F6A8885A308D3ull;

// The hash of one text, a word at a time: each word's step waits on the one before.
class TextHash {
public:
    explicit TextHash(std::string_view s, std::uint64_t seed = textseed)
        : s_(s), h_(mixhash(seed, s.size())) {}

    // Takes the next whole word; false when none is left.
    bool step() {
        if (i_ + 8 > s_.size()) return false;
        std::uint64_t word;
        std::memcpy(&word, s_.data() + i_, 8);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        h_ = mixhash(h_, word);
        i_ += 8;
        return true;
    }
    // The hash, with the bytes after the last whole word.
    std::uint64_t finish() {
        while (step()) {
        }
        std::uint64_t tail = 0;
        for (std::size_t k = s_.size(); k > i_; --k) tail = tail << 8 | static_cast<unsigned char>(s_[k - 1]);
        return mixhash(h_, tail);
    }

private:
    std::string_view s_;
    std::uint64_t h_;
    std::size_t i_ = 0;
};

inline std::uint64_t texthash(std::string_view s, std::uint64_t seed = textseed) {
    return TextHash(s, seed).finish();
}

// The hashes of two texts, their steps taken side by side: the processor works on the one
// while the other's last step is still under way.
inline std::pair<std::uint64_t, std::uint64_t> texthashes(std::string_view a, std::string_view b,
                                                           std::uint64_t seeda = textseed,
                                                           std::uint64_t seedb = textseed) {
    TextHash x(a, seeda), y(b, seedb);
    for (bool both = true; both;) {
        const bool more = x.step();
        both = y.step() && more;
    }
    return {x.finish(), y.finish()};
}

// The hash of a long text in four lanes, each taking every fourth word: the four steps of a
// block of 32 bytes wait on nothing but the steps before them in their own lanes, so the
// processor takes them side by side, some four times as fast as one lane.
inline std::uint64_t laneshash(std::string_view s) {
    std::uint64_t a = mixhash(textseed, s.size()), b = textseed + 1, c = textseed + 2,
                  d = textseed + 3;
    auto word = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + at, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        return w;
    };
    std::size_t i = 0;
    for (; i + 32 <= s.size(); i += 32) {
        a = mixhash(a, word(i));
        b = mixhash(b, word(i + 8));
        c = mixhash(c, word(i + 16));
        d = mixhash(d, word(i + 24));
    }
    return texthash(s.substr(i), mixhash(mixhash(mixhash(a, b), c), d));  // the last bytes
}

// What an exported vCard carries beside its card, so that reading it back can tell at once that
// no field changed: the hash of its field lines as they stand in the file, line ends and folds
// and all, and of the card's value.
inline std::uint64_t fieldshash(std::string_view fieldlines, std::uint64_t cardvalue) {
    return mixhash(laneshash(fieldlines), cardvalue);
}

// A hash as the 16 hexadecimal digits a file holds.
inline std::string hexofhash(std::uint64_t h) {
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int k = 0; k < 16; ++k) out[static_cast<std::size_t>(k)] = digits[(h >> (60 - 4 * k)) & 0xF];
    return out;
}

// The hash whose hexofhash() a text is; nothing for a text that is no such digits.
inline std::optional<std::uint64_t> hashofhex(std::string_view hex) {
    if (hex.size() != 16) return std::nullopt;
    std::uint64_t h = 0;
    for (const char c : hex) {
        if (c >= '0' && c <= '9') h = h << 4 | static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f') h = h << 4 | static_cast<std::uint64_t>(c - 'a' + 10);
        else return std::nullopt;
    }
    return h;
}

}  // namespace contacts
