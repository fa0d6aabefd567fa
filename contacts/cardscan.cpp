/*
 * Finds the phone numbers, e-mail and web addresses in a line of a card, and cuts a card into
 * lines. The finders run over the line in a fixed order and add offsets to one shared list; the
 * later ones start nothing inside what an earlier one has claimed. The list is then sorted by
 * place, and the words between an item and the one before it give its kinds. Items and lines are
 * views into the text passed in, which has to outlive them.
 */
#include "contacts/cardscan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "contacts/charset.h"
#include "contacts/contact.h"
#include "deck/cardorder.h"

namespace contacts {

namespace {

bool isdigit(char c) {
    return c >= '0' && c <= '9';
}
bool isasciiletter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isalnum(char c) {
    return isdigit(c) || isasciiletter(c);
}
bool isblank(char c) {
    return c == ' ' || c == '\t';
}

bool startswithnocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (deck::foldletter(static_cast<unsigned char>(s[i])) !=
            deck::foldletter(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool samenocase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startswithnocase(a, b);
}

struct Span {
    std::size_t begin, end;
    CardItem::What what;
};

// Web addresses: from "http://", "https://" or "www." at the start of a word to the next blank,
// less the punctuation a sentence puts behind them.
void findweb(std::string_view line, std::vector<Span>& spans) {
    using Starts = CharSet<"hHwW">;
    for (std::size_t i = Starts::find(line); i < line.size(); i = Starts::find(line, i + 1)) {
        // An address must start a word or stand behind "<" or "(", so a "w" inside another word is
        // passed over.
        if (i > 0 && !isblank(line[i - 1]) && line[i - 1] != '<' && line[i - 1] != '(') continue;
        const std::string_view rest = line.substr(i);
        if (!startswithnocase(rest, "http://") && !startswithnocase(rest, "https://") &&
            !startswithnocase(rest, "www."))
            continue;
        std::size_t end = i;
        while (end < line.size() && !isblank(line[end])) ++end;
        while (end > i && std::strchr(".,;:!?)]>'\"", line[end - 1])) --end;
        if (end - i > 4) spans.push_back({i, end, CardItem::web});
        i = end;
    }
}

bool islocalchar(char c) {
    return isalnum(c) || (c && std::strchr(".!#$%&'*+/=?^_`{|}~-", c));
}
bool isdomainchar(char c) {
    return isalnum(c) || c == '-' || c == '.';
}

// Whether pos lies in one of the first `taken` spans: those found before.
bool inside(const std::vector<Span>& spans, std::size_t taken, std::size_t pos) {
    return taken > 0 && std::any_of(spans.begin(), spans.begin() + static_cast<long>(taken),
                                    [&](const Span& s) { return pos >= s.begin && pos < s.end; });
}

// E-mail addresses: a local part, "@", and a domain of at least two labels.
void findemail(std::string_view line, std::vector<Span>& spans) {
    // Counts the web spans alone, as an "@" inside a web address belongs to it. E-mail spans added
    // below are tested separately.
    const std::size_t taken = spans.size();
    for (std::size_t at = line.find('@'); at != std::string_view::npos;
         at = line.find('@', at + 1)) {
        if (inside(spans, taken, at)) continue;
        std::size_t begin = at;
        while (begin > 0 && islocalchar(line[begin - 1])) --begin;
        while (begin < at && line[begin] == '.') ++begin;
        std::size_t end = at + 1;
        while (end < line.size() && isdomainchar(line[end])) ++end;
        while (end > at + 1 && (line[end - 1] == '.' || line[end - 1] == '-')) --end;
        const std::string_view domain = line.substr(at + 1, end - at - 1);
        const std::size_t dot = domain.rfind('.');
        // The last label needs two characters. Dots and hyphens at the end are gone by now, so the
        // full stop of a sentence doesn't spoil the address.
        if (begin == at || dot == std::string_view::npos || dot == 0 ||
            domain.size() - dot - 1 < 2 || domain.find("..") != std::string_view::npos)
            continue;
        // In name@domain@domain the second "@" would take the first domain as its local part; that
        // starts before the last span's end, so it is dropped.
        if (!spans.empty() && spans.back().what == CardItem::email && begin < spans.back().end)
            continue;
        spans.push_back({begin, end, CardItem::email});
        at = end - 1;
    }
}

// The characters that may stand between two groups of digits of a number.
bool isgapchar(char c) {
    return c == ' ' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')';
}

// A gap between digit groups: at most three characters, of which at most one is a mark, and
// no slash with a blank on both sides ("555-0100 / 555-0101" is two numbers).
bool isgap(std::string_view gap) {
    if (gap.empty() || gap.size() > 3) return false;
    // Blanks and parentheses aren't marks: ") " and " - " pass, while "--" has two marks and parts
    // the numbers.
    int marks = 0;
    for (char c : gap) {
        if (!isgapchar(c)) return false;
        if (c == '-' || c == '.' || c == '/') ++marks;
    }
    if (marks > 1) return false;
    return !(gap.size() == 3 && gap[0] == ' ' && gap[1] == '/' && gap[2] == ' ');
}

// The groups must fill s exactly: {5, 4} with "-" fits "62704-1234" but not "62704-12345".
bool matchesdigits(std::string_view s, std::initializer_list<int> groups, char sep) {
    std::size_t pos = 0;
    bool first = true;
    for (int width : groups) {
        if (!first) {
            if (pos >= s.size() || s[pos] != sep) return false;
            ++pos;
        }
        first = false;
        for (int k = 0; k < width; ++k, ++pos)
            if (pos >= s.size() || !isdigit(s[pos])) return false;
    }
    return pos == s.size();
}

constexpr std::size_t npos = std::string_view::npos;

// The first "(" in line[from, to) that is not closed before `to`: the one that opened the
// nesting still open at the end.
std::size_t unclosed(std::string_view line, std::size_t from, std::size_t to) {
    // Offsets count from the start of line. In "(555) 010-0199 (24" the first parenthesis is
    // closed, which resets the result, and the second gives 15. A ")" with none open is ignored.
    std::size_t first = npos;
    int depth = 0;
    for (std::size_t k = from; k < to; ++k) {
        if (line[k] == '(' && depth++ == 0) first = k;
        if (line[k] == ')' && depth > 0 && --depth == 0) first = npos;
    }
    return first;
}

// A date ("12.05.1970", "1970-05-12") or a ZIP+4 code ("62704-1234") looks like a number.
bool isnotanumber(std::string_view s) {
    // These have nine and eight digits, enough to pass for a number by count alone.
    if (matchesdigits(s, {5, 4}, '-') || matchesdigits(s, {4, 2, 2}, '-')) return true;
    for (char sep : {'.', '/'}) {
        if (s.find(sep) == std::string_view::npos) continue;
        for (int day : {1, 2})
            for (int month : {1, 2})
                for (int year : {2, 4})
                    if (matchesdigits(s, {day, month, year}, sep)) return true;
    }
    return false;
}

// An extension behind a number: "x12", " x 12", " ext. 12", " extension 12".
std::size_t extensionend(std::string_view line, std::size_t end) {
    // Returns end itself when there is no extension, which findnumbers() compares with to tell the
    // two cases apart.
    std::size_t i = end;
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t word = 0;
    // Longest first: "ext" tried before "ext." would leave the dot in front of the digits, and no
    // extension would be found.
    static constexpr std::string_view words[] = {"extension", "ext.", "ext", "x"};
    for (const std::string_view w : words)
        if (startswithnocase(line.substr(i), w)) {
            word = w.size();
            break;
        }
    if (word == 0) return end;
    i += word;
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t digits = i;
    while (i < line.size() && isdigit(line[i])) ++i;
    if (i == digits || (i < line.size() && isalnum(line[i]))) return end;
    return i;
}

void findnumbers(std::string_view line, std::vector<Span>& spans) {
    const std::size_t taken = spans.size();
    using Starts = CharSet<"+(", '0', '9'>;
    for (std::size_t i = Starts::find(line); i < line.size(); i = Starts::find(line, i + 1)) {
        const char c = line[i];
        const bool opens = (c == '+' || c == '(') && i + 1 < line.size() && isdigit(line[i + 1]);
        if (!isdigit(c) && !opens) continue;
        // A digit inside a word starts nothing. One behind a "+" is seen only when that "+" was
        // refused, and is refused with it.
        if (i > 0 && (isalnum(line[i - 1]) || line[i - 1] == '+')) continue;
        if (inside(spans, taken, i)) continue;
        // Digit groups and the gaps between them, up to the last digit.
        std::size_t end = i + (opens ? 1 : 0);
        int digits = 0;
        std::size_t j = end;
        for (;;) {
            const std::size_t group = j;
            while (j < line.size() && isdigit(line[j]) && !inside(spans, taken, j)) ++j;
            if (j == group) break;
            digits += static_cast<int>(j - group);
            // end moves only behind a group of digits, so a gap that no further group follows
            // stays out of the number.
            end = j;
            std::size_t gap = j;
            while (gap < line.size() && gap - j < 4 && isgapchar(line[gap])) ++gap;
            if (gap >= line.size() || !isdigit(line[gap]) || !isgap(line.substr(j, gap - j)))
                break;
            j = gap;
        }
        // A parenthesis opened inside the number and not closed ends it: "555-0199 (24 hours)".
        if (end < line.size() && line[end] == ')' && unclosed(line, i, end) != npos) ++end;
        // In "555-0199 (24 hours)" the groups reach to 24, with end 12 and nine digits. The
        // parenthesis at 9 is open, so end goes back to 8 and the digits are counted again: 7. One
        // at i itself is left, since cutting there would leave nothing.
        if (const std::size_t open = unclosed(line, i, end); open != npos && open > i) {
            end = open;
            while (end > i && !isdigit(line[end - 1])) --end;
            digits = static_cast<int>(std::count_if(line.begin() + static_cast<long>(i),
                                                    line.begin() + static_cast<long>(end), isdigit));
        }
        const std::string_view text = line.substr(i, end - i);
        // "62704" has too few digits. A letter right behind the digits rules the number out unless
        // it begins an extension, as in "555-0199x12".
        if (digits >= 7 && digits <= 15 && !isnotanumber(text) &&
            !(end < line.size() && isasciiletter(line[end]) &&
              extensionend(line, end) == end)) {
            spans.push_back({i, extensionend(line, end), CardItem::number});
        }
        // Goes on behind the whole run even when it was refused, so the tail of a date isn't tried
        // as a number.
        i = std::max(i, end);
    }
}

struct KindWord {
    std::string_view word;
    unsigned kinds;
};
// Inside this unnamed namespace the plain name means this table: lookup finds it before the
// function kindwords() of the enclosing namespace.
constexpr std::array<KindWord, 9> kindwords = {{{"home", home},
                                                {"work", work},
                                                {"office", work},
                                                {"business", work},
                                                {"fax", fax},
                                                {"cell", cell},
                                                {"mobile", cell},
                                                {"cellular", cell},
                                                {"pager", pager}}};

unsigned kindofword(std::string_view word) {
    for (const KindWord& k : kindwords)
        if (samenocase(word, k.word)) return k.kinds;
    return 0;
}

// The kinds that the words right before an item give: the last word, when a tab, a colon or
// blanks alone part it from the item, and a kind word before that one ("Home Fax").
unsigned kindsbefore(std::string_view label) {
    // For "Home Fax: " the blank and colon are stripped first, then Fax and Home are read from the
    // end, giving home | fax.
    std::size_t end = label.size();
    const std::size_t separators = end;
    while (end > 0 && (isblank(label[end - 1]) || label[end - 1] == ':')) --end;
    if (end == separators && end > 0) return 0;  // "Home555-0100": the word runs into it
    unsigned kinds = 0;
    for (int words = 0; words < 2 && end > 0; ++words) {
        std::size_t begin = end;
        while (begin > 0 && isasciiletter(label[begin - 1])) --begin;
        const unsigned k = kindofword(label.substr(begin, end - begin));
        // An unknown word ends the search, and so does one that starts behind another mark, as the
        // fax in "e-fax".
        if (k == 0 || (begin > 0 && !isblank(label[begin - 1]) && label[begin - 1] != ':'))
            break;
        kinds |= k;
        end = begin;
        while (end > 0 && isblank(label[end - 1])) --end;
    }
    return kinds;
}

std::string_view trimlabel(std::string_view s) {
    while (!s.empty() && (isblank(s.front()) || s.front() == ':')) s.remove_prefix(1);
    while (!s.empty() && (isblank(s.back()) || s.back() == ':')) s.remove_suffix(1);
    return s;
}

// Every item holds a digit, an "@", a dot or the slash of "http://": most lines of a card that
// hold none are passed at once.
bool mayhaveitems(std::string_view line) {
    return CharSet<"@./", '0', '9'>::find(line) != std::string_view::npos;
}

std::vector<Span> spansofline(std::string_view line) {
    std::vector<Span> spans;
    if (!mayhaveitems(line)) return spans;
    spans.reserve(4);
    // The order counts: digits in web and e-mail addresses must be claimed before findnumbers()
    // looks for digits, and an "@" in a web address before findemail() does.
    findweb(line, spans);
    findemail(line, spans);
    findnumbers(line, spans);
    // itemsonline() takes the text between the end of one span and the start of the next as a
    // label, which needs them in order of place.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    return spans;
}

}  // namespace

std::vector<CardItem> itemsonline(std::string_view line) {
    const std::vector<Span> spans = spansofline(line);
    std::vector<CardItem> items;
    items.reserve(spans.size());
    std::size_t previous = 0;
    for (const Span& s : spans) {
        // In "Home 555-0100 Work 555-0199" the labels are "Home " and " Work ", so each number
        // gets its own kind.
        const std::string_view label = line.substr(previous, s.begin - previous);
        unsigned kinds = kindsbefore(label);
        if (s.what == CardItem::email) kinds &= home | work;
        if (s.what == CardItem::web) kinds = 0;
        items.push_back({s.what, line.substr(s.begin, s.end - s.begin), kinds, trimlabel(label)});
        previous = s.end;
    }
    return items;
}

// The order is fixed: home | fax gives "Home Fax", which kindsbefore() can read back. No kinds
// give an empty text, for which cardtakenfrom() puts "Phone" before a number.
std::string kindwords(unsigned kinds, std::string_view cellword) {
    std::string words;
    auto add = [&](std::string_view w) {
        if (!words.empty()) words += ' ';
        words.append(w);
    };
    if (kinds & home) add("Home");
    if (kinds & work) add("Work");
    if (kinds & cell) add(cellword);
    if (kinds & fax) add("Fax");
    if (kinds & pager) add("Pager");
    return words;
}

// Unlike kindsbefore(), takes kind words anywhere in the text and skips the others: "Home/Office
// fax" gives home | work | fax.
unsigned kindsinwords(std::string_view words) {
    unsigned kinds = 0;
    for (std::size_t i = 0; i < words.size();) {
        while (i < words.size() && !isasciiletter(words[i])) ++i;
        const std::size_t begin = i;
        while (i < words.size() && isasciiletter(words[i])) ++i;
        kinds |= kindofword(words.substr(begin, i - begin));
    }
    return kinds;
}

bool hasitems(std::string_view line) {
    return !spansofline(line).empty();
}

std::vector<std::string_view> cardlines(std::string_view card) {
    std::vector<std::string_view> lines;
    lines.reserve(16);
    std::size_t start = 0;
    for (std::size_t i; (i = CharSet<"\r\n">::find(card, start)) != std::string_view::npos;) {
        lines.push_back(card.substr(start, i - start));
        // CR LF is one break, and so is a CR or LF alone: "a", CR LF, CR LF, "b" gives "a", an
        // empty line and "b".
        start = i + (card[i] == '\r' && i + 1 < card.size() && card[i + 1] == '\n' ? 2 : 1);
    }
    // A card that ends in a break gets no empty line behind it, and an empty card has no lines at
    // all, which contactofcard() tests for.
    if (start < card.size()) lines.push_back(card.substr(start));
    return lines;
}

}  // namespace contacts
