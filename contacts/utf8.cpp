#include "contacts/utf8.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "deck/cardorder.h"
#include "deck/codepage.h"

namespace contacts {

namespace {

// The length of the ASCII run at the start of `s`, eight bytes at a time where it can.
std::size_t asciirun(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        // Tests the top bit of all eight bytes at once. The loop below then finds the exact end of
        // the run within this word.
        if (word & 0x8080808080808080ull) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

// The code point of the UTF-8 sequence at s[i], and its length; nothing for a byte that
// starts no valid sequence (overlong forms and surrogates included).
struct Decoded {
    char32_t c;
    std::size_t length;
};
std::optional<Decoded> decodeat(std::string_view s, std::size_t i) {
    // Reads without a check of its own: the caller gives an `i` inside `s`, and the length is
    // tested before any byte past the lead is read.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    std::size_t length;
    char32_t c;
    if (lead < 0x80) return Decoded{lead, 1};
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only code points past
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (s.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((b(k) & 0xC0) != 0x80) return std::nullopt;
        // Each further byte adds six bits: for E2 82 AC, `c` goes from 0x2 to 0x82 to 0x20AC, the
        // euro sign.
        c = (c << 6) | (b(k) & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 has the right shape but decodes to 0.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return Decoded{c, length};
}

// Expects a code point that is no surrogate and at most 0x10FFFF, as nothing is checked here.
// U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
void appendcodepoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The card byte of every character from U+0080 to U+FFFF that has one, 0 for the others.
const std::array<unsigned char, 0x10000>& bytesofcharacters() {
    static const auto table = [] {
        std::array<unsigned char, 0x10000> t{};
        for (unsigned b = 0x80; b <= 0xFF; ++b) t[deck::cp1252tounicode(static_cast<unsigned char>(b))] =
            static_cast<unsigned char>(b);
        return t;
    }();
    return table;
}

// A last odd byte is dropped, as it makes no whole unit.
std::string fromutf16(std::string_view bytes, bool bigendian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) {
        const auto lo = static_cast<unsigned char>(bytes[i + (bigendian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (bigendian ? 0 : 1)]);
        return static_cast<char32_t>(lo | hi << 8);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200
                // = 0x1F600. The extra step of `i` passes over the low half; a unit that is no low
                // half is left for the next round.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate
        appendcodepoint(out, c);
    }
    return out;
}

// Only `a` is folded, so `b` must be given in folded form already.
bool samecharset(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (deck::foldletter(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i]))
            return false;
    return true;
}

// Bytes in another character set, such as ISO-8859-2 or KOI8-R, as UTF-8 by the system's
// converters; a byte that is no character of the set becomes a "?". None when the system knows
// no such set.
std::optional<std::string> convertedtoutf8(std::string_view bytes, std::string_view charset) {
    const std::string name(charset);
    const iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(bytes.data());  // iconv does not write through it
    std::size_t left = bytes.size();
    while (left > 0) {
        char* to = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &left, &to, &room);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {  // EILSEQ or EINVAL
            out += '?';
            ++in;
            --left;
        }
    }
    char* to = buffer;  // a set with shifts ends in its first state
    std::size_t room = sizeof buffer;
    iconv(cd, nullptr, nullptr, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    iconv_close(cd);
    return out;
}

}  // namespace

bool isutf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        i += asciirun(bytes.substr(i));
        if (i == bytes.size()) break;
        const std::optional<Decoded> d = decodeat(bytes, i);
        if (!d) return false;
        i += d->length;
    }
    return true;
}

bool isascii(std::string_view bytes) {
    // The bytes or-ed together, 32 at a time, with no test on the way: a text that is not ASCII
    // is rare, and tests would take longer than the rest of it.
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes.data() + i, sizeof words);
        any |= words[0] | words[1] | words[2] | words[3];
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        any |= word;
    }
    for (; i < bytes.size(); ++i) any |= static_cast<unsigned char>(bytes[i]);
    // Bits are only ever added to `any`, so one byte of 0x80 or above anywhere leaves a top bit
    // set. The single bytes of the last loop land in the lowest byte, which the mask covers too.
    return (any & 0x8080808080808080ull) == 0;
}

void appendutf8of1252(std::string& out, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t run = asciirun(bytes.substr(i));
        out.append(bytes.substr(i, run));
        i += run;
        if (i == bytes.size()) break;
        appendcodepoint(out, deck::cp1252tounicode(static_cast<unsigned char>(bytes[i])));
        ++i;
    }
}

std::string utf8of1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    appendutf8of1252(out, bytes);
    return out;
}

// `replaced` is set but never cleared, so the caller must start it at false. A valid character
// without a card byte gives one replacement whatever its length; in a broken sequence each byte
// that cannot be decoded gives its own.
std::string cp1252ofutf8(std::string_view utf8, bool& replaced, char replacement) {
    const auto& table = bytesofcharacters();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t run = asciirun(utf8.substr(i));
        out.append(utf8.substr(i, run));
        i += run;
        if (i == utf8.size()) break;
        const std::optional<Decoded> d = decodeat(utf8, i);
        // The table ends at U+FFFF, so the size test must come before the lookup. Its 0 can safely
        // mean "no byte", since U+0000 is ASCII and was copied with the run above.
        const unsigned char byte = d && d->c < table.size() ? table[d->c] : 0;
        if (byte) {
            out.push_back(static_cast<char>(byte));
        } else {
            out.push_back(replacement);
            replaced = true;
        }
        i += d ? d->length : 1;
    }
    return out;
}

// The result points into `file` or into `converted`, so both must outlive it. `converted` is
// filled only for UTF-16.
std::string_view unicodebytes(std::string_view file, std::string& converted) {
    if (file.starts_with("\xEF\xBB\xBF")) return file.substr(3);
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF")) {
        converted = fromutf16(file.substr(2), file[0] == '\xFE');
        return converted;
    }
    return file;
}

std::string filetext(std::string_view file) {
    std::string converted;
    const std::string_view text = unicodebytes(file, converted);
    // The same address means that the text was UTF-16 and is now valid UTF-8, with no need for a
    // test or another copy from the view.
    if (text.data() == converted.data()) return converted;
    return isutf8(text) ? std::string(text) : utf8of1252(text);
}

std::string textincharset(std::string_view bytes, std::string_view charset) {
    // Latin-1 is read as its superset, as every program that writes it means it.
    for (const char* western : {"WINDOWS-1252", "CP1252", "ISO-8859-1", "ISO8859-1", "LATIN1"})
        if (samecharset(charset, western)) return utf8of1252(bytes);
    if (!charset.empty() && !samecharset(charset, "UTF-8"))
        if (std::optional<std::string> text = convertedtoutf8(bytes, charset)) return *text;
    return isutf8(bytes) ? std::string(bytes) : utf8of1252(bytes);
}

}  // namespace contacts
