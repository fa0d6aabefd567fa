#include "contacts/cardcontact.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "contacts/cardscan.h"
#include "contacts/charset.h"
#include "contacts/utf8.h"
#include "deck/cardorder.h"

namespace contacts {

namespace {

bool isblank(char c) {
    return c == ' ' || c == '\t';
}
bool isdigit(char c) {
    return c >= '0' && c <= '9';
}
bool isupper(char c) {
    return c >= 'A' && c <= 'Z';
}
// A letter of the code page: ASCII letters, and the accented letters from 0xC0 up and the few
// below (Š, Œ, Ž, š, œ, ž, Ÿ).
bool isletter(char c) {
    const auto b = static_cast<unsigned char>(c);
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented
    // letters of the code page.
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
           (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0x8A || b == 0x8C || b == 0x8E ||
           b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isblank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isblank(s.back())) s.remove_suffix(1);
    return s;
}

// The words are views into s, good only as long as its bytes live. None is empty, so callers take
// front() of one without a test.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    out.reserve(4);
    for (std::size_t i = 0; i < s.size();) {
        while (i < s.size() && isblank(s[i])) ++i;
        const std::size_t begin = i;
        while (i < s.size() && !isblank(s[i])) ++i;
        if (i > begin) out.push_back(s.substr(begin, i - begin));
    }
    return out;
}

bool samenocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (deck::foldletter(static_cast<unsigned char>(a[i])) !=
            deck::foldletter(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One part of "Last, First": a few words of letters, with hyphens, apostrophes and the dots of
// initials.
bool isnamepart(std::string_view part) {
    const std::vector<std::string_view> w = words(part);
    if (w.empty() || w.size() > 4) return false;
    for (std::string_view word : w) {
        if (!isletter(word.front())) return false;
        for (char c : word)
            if (!isletter(c) && c != '-' && c != '\'' && c != '.') return false;
    }
    return true;
}

// The whole text must be the suffix: "Acme, Inc." is one name, not the family Acme with the given
// name Inc.
bool iscompanysuffix(std::string_view s) {
    static constexpr std::string_view suffixes[] = {
        "Inc", "Inc.", "Ltd", "Ltd.", "LLC", "Co", "Co.", "Corp", "Corp.", "GmbH", "AG",
        "SA",  "S.A.", "PLC", "LLP",  "BV",  "NV", "Jr",  "Jr.",  "Sr",    "Sr."};
    for (const std::string_view suffix : suffixes)
        if (samenocase(s, suffix)) return true;
    return false;
}

void splitname(std::string_view fn, Contact& c) {
    // Exactly one comma is asked for: "Doe, John" is split, while "Doe, John, MD" and "John Doe"
    // leave family and given empty.
    const std::size_t comma = fn.find(',');
    if (comma == std::string_view::npos || fn.find(',', comma + 1) != std::string_view::npos)
        return;
    const std::string_view family = trim(fn.substr(0, comma));
    const std::string_view given = trim(fn.substr(comma + 1));
    // Every test comes before the first assignment, so family and given are set together or not at
    // all.
    if (!isnamepart(family) || !isnamepart(given) || iscompanysuffix(given)) return;
    c.family = utf8of1252(family);
    c.given = utf8of1252(given);
}

bool alldigits(std::string_view s, std::size_t low, std::size_t high) {
    return s.size() >= low && s.size() <= high &&
           std::all_of(s.begin(), s.end(), [](char c) { return isdigit(c); });
}

// A postal code as "City, ST 12345" ends: a ZIP code, a Canadian code, or 4 to 6 digits.
std::size_t postalcodewords(const std::vector<std::string_view>& w) {
    // Returns how many words at the end of w the code takes up, for the caller to cut off: 1 for
    // "62704-1234", 2 for "M5V 2T6", 0 for none.
    if (w.empty()) return 0;
    const std::string_view last = w.back();
    const bool zip = alldigits(last, 4, 6) ||
                     (last.size() == 10 && last[5] == '-' && alldigits(last.substr(0, 5), 5, 5) &&
                      alldigits(last.substr(6), 4, 4));
    if (zip) return 1;
    // "M5V 2T6"
    auto canadian = [](std::string_view a, bool letterfirst) {
        if (a.size() != 3) return false;
        // Letters and digits alternate: with letterfirst, "M5V" must be letter, digit, letter;
        // without it, "2T6" must be digit, letter, digit. Small letters fail.
        for (int k = 0; k < 3; ++k)
            if ((k % 2 == 0) == letterfirst ? !isupper(a[static_cast<std::size_t>(k)])
                                            : !isdigit(a[static_cast<std::size_t>(k)]))
                return false;
        return true;
    };
    if (w.size() >= 2 && canadian(w[w.size() - 2], true) && canadian(last, false)) return 2;
    return 0;
}

std::string joined(const std::vector<std::string_view>& w, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) {
        if (!out.empty()) out += ' ';
        out.append(w[k]);
    }
    return out;
}

// "Springfield, IL 62704"
bool citystatezip(std::string_view line, Address& a) {
    // The last comma, so that "Suite 5, Springfield, IL 62704" gives the locality "Suite 5,
    // Springfield".
    const std::size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view locality = trim(line.substr(0, comma));
    const std::vector<std::string_view> w = words(line.substr(comma + 1));
    const std::size_t postal = postalcodewords(w);
    // One to three words must be left for the region: "Springfield, 62704" leaves none and fails.
    if (locality.empty() || postal == 0 || w.size() == postal || w.size() - postal > 3) return false;
    for (std::size_t k = 0; k + postal < w.size(); ++k)
        for (char c : w[k])
            if (!isletter(c) && c != '.') return false;
    // Written only once every test has passed, because addressof() tries postalcity() on the same
    // Address after a failure here.
    a.locality = utf8of1252(locality);
    a.region = utf8of1252(joined(w, 0, w.size() - postal));
    a.postalcode = utf8of1252(joined(w, w.size() - postal, w.size()));
    return true;
}

// "10115 Berlin", "D-10115 Berlin", "CH-8001 Zürich"
bool postalcity(std::string_view line, Address& a) {
    line = trim(line);
    const std::size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return false;
    const std::string_view code = line.substr(0, space);
    const std::string_view locality = trim(line.substr(space));
    const std::size_t dash = code.find('-');
    bool ok;
    if (dash == std::string_view::npos) {
        ok = alldigits(code, 5, 5);
    } else {
        const std::string_view country = code.substr(0, dash);
        ok = !country.empty() && country.size() <= 3 &&
             std::all_of(country.begin(), country.end(), isupper) &&
             alldigits(code.substr(dash + 1), 4, 5);
    }
    if (!ok || locality.empty() || !isletter(locality.front())) return false;
    a.postalcode = utf8of1252(code);
    a.locality = utf8of1252(locality);
    return true;
}

bool iscountry(std::string_view line) {
    line = trim(line);
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
        return isletter(c) || c == ' ' || c == '.' || c == '-';
    });
}

std::string linesjoined(std::span<const std::string_view> lines, std::size_t from,
                        std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) {
        if (k > from) out += '\n';
        appendutf8of1252(out, lines[k]);
    }
    return out;
}

// lines must not be empty, since the last one is read at once; contactofcard() passes at least
// one.
Address addressof(std::span<const std::string_view> lines) {
    Address a;
    std::size_t end = lines.size();
    bool split = citystatezip(lines[end - 1], a) || postalcity(lines[end - 1], a);
    // The last line may be a country below the city line. With "Bahnhofstrasse 1", "CH-8001
    // Zürich" and "Switzerland", end goes from 3 to 2, and the street is the one line before the
    // city.
    if (!split && end >= 2 && iscountry(lines[end - 1]) &&
        (citystatezip(lines[end - 2], a) || postalcity(lines[end - 2], a))) {
        a.country = utf8of1252(trim(lines[end - 1]));
        split = true;
        --end;
    }
    if (split) {
        a.street = linesjoined(lines, 0, end - 1);
    } else {
        // The form is unknown, so label holds the lines too; addaddress() then writes the label
        // alone and gives the same lines back.
        a = Address{};
        a.street = linesjoined(lines, 0, lines.size());
        a.label = a.street;
    }
    return a;
}

bool isblankline(std::string_view line) {
    return trim(line).empty();
}

// The card's text, as its lines, as a note: its line breaks as LF, none at its end.
std::string noteof(const std::vector<std::string_view>& lines, std::size_t size) {
    std::string note;
    note.reserve(size + size / 8);
    std::size_t last = lines.size();
    while (last > 0 && lines[last - 1].empty()) --last;
    for (std::size_t k = 0; k < last; ++k) {
        if (k > 0) note += '\n';
        appendutf8of1252(note, lines[k]);
    }
    return note;
}

}  // namespace

// Every line is scanned, the index line and the address lines too, so a number on the index line
// is in both fn and phones.
Contact contactofcard(std::string_view card) {
    Contact c;
    const std::vector<std::string_view> lines = cardlines(card);
    if (!lines.empty()) {
        const std::string_view index = trim(lines[0]);
        c.fn = utf8of1252(index);
        splitname(index, c);
    }
    // The address: the lines after the index line (and the blank lines after that), up to the
    // first that is blank or holds a number, an e-mail or a web address.
    std::size_t first = 1;
    while (first < lines.size() && isblankline(lines[first])) ++first;
    std::size_t end = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::vector<CardItem> items = itemsonline(lines[k]);
        if (k >= first && end == lines.size() && (!items.empty() || isblankline(lines[k]))) end = k;
        for (const CardItem& item : items) {
            switch (item.what) {
                case CardItem::number:
                    c.phones.push_back({utf8of1252(item.text), item.kinds, {}});
                    break;
                case CardItem::email:
                    c.emails.push_back({utf8of1252(item.text), item.kinds, {}});
                    break;
                case CardItem::web:
                    c.urls.push_back(utf8of1252(item.text));
                    break;
            }
        }
    }
    // An empty card has end 0 and first 1, so only a greater end means there are lines to take.
    if (end > first) c.addresses.push_back(addressof(std::span(lines).subspan(first, end - first)));
    c.note = noteof(lines, card.size());
    return c;
}

namespace {

// Joins texts with LF between them. An empty text adds no line, so callers pass their fields
// untested; a text may itself hold several lines, as the note does.
class CardLines {
public:
    void add(std::string_view text) {
        if (text.empty()) return;
        if (!lines_.empty()) lines_ += '\n';
        lines_.append(text);
    }
    void add(std::string_view label, std::string_view value) {
        if (value.empty()) return;
        if (label.empty()) return add(value);
        // The tab parts label and value, so that itemsonline() can read the kind back from the
        // card.
        add(std::string(label) + '\t' + std::string(value));
    }
    const std::string& text() const { return lines_; }

private:
    std::string lines_;
};

// Writes the layouts that citystatezip() and postalcity() read: "Springfield, IL 62704" with a
// region, "10115 Berlin" without one. With all three fields empty the line is empty and CardLines
// drops it.
std::string localityline(const Address& a) {
    std::string line;
    if (!a.region.empty()) {
        line = a.locality;
        if (!line.empty()) line += ", ";
        line += a.region;
        if (!a.postalcode.empty()) line += ' ' + a.postalcode;
    } else if (!a.postalcode.empty()) {
        line = a.postalcode;
        if (!a.locality.empty()) line += ' ' + a.locality;
    } else {
        line = a.locality;
    }
    return line;
}

void addaddress(CardLines& lines, const Address& a) {
    if (!a.label.empty()) return lines.add(a.label);
    if (!a.pobox.empty())
        lines.add(isdigit(a.pobox.front()) ? "PO Box " + a.pobox : a.pobox);
    lines.add(a.extended);
    lines.add(a.street);
    lines.add(localityline(a));
    lines.add(a.country);
}

std::string indexline(const Contact& c) {
    if (!c.family.empty()) {
        std::string line = c.family;
        std::string rest = c.given;
        if (!c.additional.empty()) rest += (rest.empty() ? "" : " ") + c.additional;
        if (!rest.empty()) line += ", " + rest;
        return line;
    }
    if (!c.fn.empty()) return c.fn;
    // A name without a family name, as many address books keep for "Mom" or a shop.
    for (const auto& parts : {std::array{&c.given, &c.additional}, {&c.prefix, &c.suffix}}) {
        std::string name;
        for (const std::string* part : parts)
            if (!part->empty()) name += (name.empty() ? "" : " ") + *part;
        if (!name.empty()) return name;
    }
    if (!c.org.empty()) return c.org;
    if (!c.emails.empty()) return c.emails.front().value;
    if (!c.phones.empty()) return c.phones.front().value;
    if (!c.urls.empty()) return c.urls.front();
    return {};
}

// A control character that is neither a tab nor a line break, which a card cannot hold.
bool controlcharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F;
}

// UTF-8 lines as card bytes: every line break CR LF, every other control character but a tab
// a "?".
std::string cardbytes(std::string_view lines, bool& replaced) {
    std::string clean;
    clean.reserve(lines.size() + lines.size() / 16);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const char c = lines[i];
        if (c == '\n') {
            clean += "\r\n";
        } else if (c == '\r') {
            clean += "\r\n";
            if (i + 1 < lines.size() && lines[i + 1] == '\n') ++i;
        } else if (controlcharacter(c)) {
            clean += '?';
            replaced = true;
        } else {
            clean += c;
        }
    }
    return cp1252ofutf8(clean, replaced);
}

}  // namespace

namespace {

// Whether the card editor holds the text as it is, as far as can be told at once: a text whose
// every line break is CR LF, as a committed card's is, holds a character a byte.
bool heldasis(std::string_view text) {
    // A last CR LF isn't counted against cardlength. False only means that deck::fittedcard() has
    // to look, not that the text is too long.
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    if (text.size() > cardlength) return false;
    bool paired = true;
    CharSet<"\r\n">::each(text, [&](std::size_t at) {
        // A CR needs an LF behind it and an LF a CR before it. A lone one is one byte but counts
        // two in the editor, so the size would no longer tell the length.
        paired = paired && (text[at] == '\r' ? at + 1 < text.size() && text[at + 1] == '\n'
                                             : at > 0 && text[at - 1] == '\r');
    });
    return paired;
}

}  // namespace

bool cuttofit(std::string& text) {
    if (heldasis(text)) return false;
    bool cut = false;
    std::string fitted = deck::fittedcard(text, cut);
    if (cut) text = std::move(fitted);
    return cut;
}

namespace {

// cardofcontact(), which may take the card and texts it needs from the contact.
std::optional<ComposedCard> cardtakenfrom(Contact& c) {
    ComposedCard card;
    card.picture = c.picture;
    if (c.card) {
        card.text = std::move(*c.card);
        // The card's own line ends are kept; any other control character but a tab, which a
        // card cannot hold, becomes a "?" as it does in the rest of a contact.
        for (char& ch : card.text) {
            if (!controlcharacter(ch)) continue;
            ch = '?';
            card.replaced = true;
        }
        card.cut = cuttofit(card.text);
        return card;
    }
    const std::string index = indexline(c);
    CardLines lines;
    lines.add(index);
    if (c.org != index) lines.add(c.org);
    lines.add(c.title);
    for (const Address& a : c.addresses) addaddress(lines, a);
    for (const Typed& t : c.phones) {
        if (t.value == index) continue;
        const std::string word = kindwords(t.kinds);
        lines.add(!t.label.empty() ? t.label : word.empty() ? "Phone" : word, t.value);
    }
    for (const Typed& t : c.emails)
        if (t.value != index)
            lines.add(!t.label.empty() ? t.label : kindwords(t.kinds & (home | work)), t.value);
    for (const std::string& url : c.urls)
        if (url != index) lines.add(url);
    lines.add(c.note);  // a contact without a name has its first line as the index line
    if (lines.text().empty()) return std::nullopt;
    card.text = cardbytes(lines.text(), card.replaced);
    card.text += "\r\n";
    card.cut = cuttofit(card.text);
    return card;
}

}  // namespace

// Taken by value: cardtakenfrom() moves texts out of its argument, and here that is the copy, not
// the caller's contact.
std::optional<ComposedCard> cardofcontact(Contact c) {
    return cardtakenfrom(c);
}

ImportResult importresult(ContactResult&& r) {
    if (auto* broken = std::get_if<BrokenContact>(&r)) return std::move(*broken);
    // The contact is the caller's to throw away: no copy of it to take the card from.
    if (std::optional<ComposedCard> card = cardtakenfrom(std::get<Contact>(r)))
        return std::move(*card);
    return BrokenContact{{}, "it holds no text a card could show"};  // nor any name
}

}  // namespace contacts
