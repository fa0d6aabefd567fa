#include "contacts/vcardwriter.h"

#include <algorithm>
#include <cstdint>

#include "contacts/cardcontact.h"
#include "contacts/charset.h"
#include "contacts/contact.h"
#include "contacts/texthash.h"
#include "contacts/utf8.h"

namespace contacts {

namespace {

constexpr std::size_t foldwidth = 75;  // bytes of a line, its CR LF not counted

// Appends one content line, folded so that no line is longer than foldwidth bytes and no
// character is split: each continuation line starts with a blank.
void appendline(std::string& out, std::string_view line) {
    std::size_t width = foldwidth;
    while (line.size() > width) {
        std::size_t cut = width;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out.append(line.substr(0, cut));
        out.append("\r\n ");
        line.remove_prefix(cut);
        width = foldwidth - 1;
    }
    out.append(line);
    out.append("\r\n");
}

enum class Escape { text, exact };

constexpr const char* lonecr = "\xEE\x80\x8D";  // U+E00D
constexpr const char* lonelf = "\xEE\x80\x8A";  // U+E00A

// A text value escaped: backslash, comma, semicolon and line breaks (one "\n" for a line
// break). The card's own bytes come through every reader and server that rewrites a vCard, as
// its text is all they keep: CR LF is "\n", and a CR or LF alone one of two characters of
// Unicode's private use, which no Windows-1252 text holds.
void appendescaped(std::string& out, std::string_view s, Escape escape) {
    const std::size_t start = out.size();
    out.resize(start + 3 * s.size());  // room for every byte escaped: a lone CR or LF takes three
    char* const limit = out.data() + out.size();
    char* const end = CharSet<"\\,;\r\n">::copyexcept(
        s, out.data() + start, limit, [&](std::size_t at, char*& to) {
            auto put = [&](std::string_view bytes) { to = std::copy(bytes.begin(), bytes.end(), to); };
            switch (s[at]) {
                case '\r':
                    if (at + 1 < s.size() && s[at + 1] == '\n') {
                        put("\\n");  // one line break
                        return at + 2;
                    }
                    put(escape == Escape::exact ? lonecr : "\\n");
                    break;
                case '\n':
                    put(escape == Escape::exact ? lonelf : "\\n");
                    break;
                default:
                    *to++ = '\\';
                    *to++ = s[at];
            }
            return at + 1;
        });
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// A parameter value of 4.0, quoted, its line breaks, quotes and carets as RFC 6868 writes them.
void appendparamvalue(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        if (c == '\n') out += "^n";
        else if (c == '"') out += "^'";
        else if (c == '^') out += "^^";
        else out += c;
    }
    out += '"';
}

void appendkinds(std::string& out, unsigned kinds, VcardVersion version, bool email) {
    const bool v4 = version == VcardVersion::v40;
    std::string list;
    auto add = [&](const char* upper, const char* lower) {
        if (!list.empty()) list += ',';
        list += v4 ? lower : upper;
    };
    if (email && !v4) add("INTERNET", "");
    if (kinds & home) add("HOME", "home");
    if (kinds & work) add("WORK", "work");
    if (kinds & cell) add("CELL", "cell");
    if (kinds & fax) add("FAX", "fax");
    if (kinds & pager) add("PAGER", "pager");
    if (!list.empty()) out.append(";TYPE=").append(list);
}

class VcardLines {
public:
    VcardLines(std::string& out, std::size_t longest) : out_(out) { line_.reserve(longest); }

    std::string& begin(std::string_view name) {
        line_.assign(name);
        return line_;
    }
    void end() { appendline(out_, line_); }

    void text(std::string_view name, std::string_view value, Escape escape = Escape::text) {
        begin(name) += ':';
        appendescaped(line_, value, escape);
        end();
    }

private:
    std::string& out_;
    std::string line_;
};

}  // namespace

std::string carduid(std::string_view card, int occurrence) {
    // 128 bits of hash over the text and the occurrence, shaped as a UUID of version 8.
    // A card holds no NUL, so "\0#2" after it can be no part of another card's text.
    std::string numbered;
    if (occurrence > 1) numbered.append(card).append(std::string("\0#", 2)).append(std::to_string(occurrence));
    const std::string_view key = occurrence > 1 ? std::string_view(numbered) : card;
    const auto [high, low] = texthashes(key, key, textseed, 0x13198A2E03707344ull);
    const std::uint64_t halves[2] = {high, low};
    unsigned char bytes[16];
    for (int k = 0; k < 16; ++k)
        bytes[k] = static_cast<unsigned char>(halves[k / 8] >> (8 * (7 - k % 8)));
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x80);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char hex[] = "0123456789abcdef";
    std::string uid = "urn:uuid:";
    uid.reserve(uid.size() + 36);
    for (int k = 0; k < 16; ++k) {
        if (k == 4 || k == 6 || k == 8 || k == 10) uid += '-';
        uid += hex[bytes[k] >> 4];
        uid += hex[bytes[k] & 0x0F];
    }
    return uid;
}

void appendvcard(std::string& out, std::string_view card, VcardVersion version,
                 std::string_view uid) {
    const bool v4 = version == VcardVersion::v40;
    const Contact c = contactofcard(card);
    // The longest line is the card's own, every byte of it escaped or two bytes of UTF-8.
    VcardLines lines(out, 2 * card.size() + 64);
    out += "BEGIN:VCARD\r\n";
    out += v4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
    out += "PRODID:-//Vellumar//Vellumar 2.0//EN\r\n";
    lines.begin("UID:").append(uid);
    lines.end();
    // The card before its fields, with room for the hash of the field lines that follow it.
    std::string value;
    if (isascii(card))  // as it stands in UTF-8
        appendescaped(value, card, Escape::exact);
    else
        appendescaped(value, utf8of1252(card), Escape::exact);
    constexpr std::string_view cardname = "X-VELLUMAR-CARD;";
    const std::size_t hashat = out.size() + cardname.size() + fieldsparameter.size() + 1;
    lines.begin(cardname).append(fieldsparameter).append("=").append(16, '0').append(":").append(value);
    lines.end();  // the hash lies before the first fold
    const std::size_t fields = out.size();
    lines.text("FN", c.fn);
    if (!v4 || !c.family.empty() || !c.given.empty()) {
        std::string& n = lines.begin("N:");
        for (const std::string* part : {&c.family, &c.given, &c.additional, &c.prefix}) {
            appendescaped(n, *part, Escape::text);
            n += ';';
        }
        appendescaped(n, c.suffix, Escape::text);
        lines.end();
    }
    for (const Address& a : c.addresses) {
        std::string& adr = lines.begin("ADR");
        appendkinds(adr, a.kinds, version, false);
        if (v4 && !a.label.empty()) {
            adr += ";LABEL=";
            appendparamvalue(adr, a.label);
        }
        adr += ':';
        bool first = true;
        for (const std::string* part :
             {&a.pobox, &a.extended, &a.street, &a.locality, &a.region, &a.postalcode, &a.country}) {
            if (!first) adr += ';';
            first = false;
            appendescaped(adr, *part, Escape::text);
        }
        lines.end();
        if (!v4 && !a.label.empty()) lines.text("LABEL", a.label);
    }
    auto typed = [&](const char* name, const std::vector<Typed>& items, bool email) {
        for (const Typed& t : items) {
            std::string& line = lines.begin(name);
            appendkinds(line, t.kinds, version, email);
            line += ':';
            appendescaped(line, t.value, Escape::text);
            lines.end();
        }
    };
    typed("TEL", c.phones, false);
    typed("EMAIL", c.emails, true);
    // A URI is not text, but readers unescape it as text: a backslash or a comma in it is
    // escaped all the same.
    for (const std::string& url : c.urls) lines.text("URL", url);
    lines.text("NOTE", c.note);
    out.replace(hashat, 16,
                hexofhash(fieldshash(std::string_view(out).substr(fields), laneshash(value))));
    out += "END:VCARD\r\n";
}

}  // namespace contacts
