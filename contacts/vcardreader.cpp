#include "contacts/vcardreader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include "contacts/cardcontact.h"
#include "contacts/charset.h"
#include "contacts/sidebyside.h"
#include "contacts/texthash.h"
#include "contacts/utf8.h"
#include "contacts/vcardwriter.h"
#include "deck/cardorder.h"

namespace contacts {

namespace {

constexpr char upper(char c) {
    return static_cast<char>(deck::foldletter(static_cast<unsigned char>(c)));
}

bool same(std::string_view a, std::string_view b) {  // ASCII case not counting
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // as most files write the names they know
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool startsnocase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && same(s.substr(0, prefix.size()), prefix);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The bytes of s from `begin` to `end`, which lie within it: substr() without its check, for
// the many lines and names cut out of a file.
std::string_view slice(std::string_view s, std::size_t begin, std::size_t end) {
    return std::string_view(s.data() + begin, end - begin);
}

// Whether a line holds nothing but blanks and tabs, told at once for the many that start with
// something else.
bool isblankline(std::string_view line) {
    return line.empty() || ((line.front() == ' ' || line.front() == '\t') && trimmed(line).empty());
}

// The physical lines of the file, numbered from 1, each without its line end: CR LF, LF or CR.
class PhysicalLines {
public:
    // The lines from `from` on, the first of them numbered `number` + 1.
    explicit PhysicalLines(std::string_view text, std::size_t from = 0, int number = 0)
        : text_(text), ends_(text), pos_(from), number_(number) {}

    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const std::size_t end = endofline(pos_);
        line = std::string_view(text_.data() + pos_, end - pos_);
        pos_ = end;
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++number_;
        return true;
    }
    // The next line starts with a blank or a tab: it continues this one.
    bool continued() const {
        return pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t');
    }
    bool atend() const { return pos_ >= text_.size(); }
    std::size_t pos() const { return pos_; }  // where the next line starts
    int number() const { return number_; }
    // Passes over the `count` lines up to `to`, where a line starts.
    void skipto(std::size_t to, int count) {
        pos_ = to;
        number_ += count;
    }

private:
    std::size_t endofline(std::size_t from) { return std::min(ends_.next(from), text_.size()); }

    std::string_view text_;
    CharSet<"\r\n">::Scanner ends_;
    std::size_t pos_;
    int number_;
};

// The properties this reader knows, the fields first: the lines an exported vCard hashes.
enum class Name {
    fn, n, org, title, adr, label, tel, email, url, note, ablabel,  // the fields
    begin, end, version, uid, agent, photo, logo, card, other
};

bool isfield(Name name) {
    return name <= Name::ablabel;
}

// Whether a name is the known name `known`, in any case. A name holds only letters, digits, "-"
// and "_", of which the 0x20 bit tells nothing but the case of a letter. Compared a word of
// eight bytes at a time (four for a short name), the last word ending with the name.
bool samename(std::string_view name, std::string_view known) {
    const std::size_t n = name.size();
    if (n != known.size()) return false;
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if ((name[i] | 0x20) != (known[i] | 0x20)) return false;
        return true;
    }
    auto differ = [&]<class Word>(Word, std::size_t at) {
        Word a, b;
        std::memcpy(&a, name.data() + at, sizeof a);
        std::memcpy(&b, known.data() + at, sizeof b);
        constexpr auto cases = static_cast<Word>(0x2020202020202020ull);
        return (a | cases) != (b | cases);
    };
    if (n < 8) return !differ(std::uint32_t{}, 0) && !differ(std::uint32_t{}, n - 4);
    for (std::size_t at = 0; at + 8 < n; at += 8)
        if (differ(std::uint64_t{}, at)) return false;
    return !differ(std::uint64_t{}, n - 8);
}

// A name's length and its first and last letters, in any case, as a slot of the table of known
// names: no two known names share one.
constexpr std::size_t nameslot(std::string_view name) {
    return (name.size() + 7 * static_cast<std::size_t>(name.front() | 0x20) +
            static_cast<std::size_t>(name.back() | 0x20)) % 64;
}

Name nameof(std::string_view name) {
    struct Known {
        std::string_view text;
        Name name;
    };
    static constexpr Known known[] = {
        {"FN", Name::fn},       {"N", Name::n},           {"ORG", Name::org},
        {"TITLE", Name::title}, {"ADR", Name::adr},       {"LABEL", Name::label},
        {"TEL", Name::tel},     {"EMAIL", Name::email},   {"URL", Name::url},
        {"NOTE", Name::note},   {"X-ABLABEL", Name::ablabel}, {"BEGIN", Name::begin},
        {"END", Name::end},     {"VERSION", Name::version}, {"UID", Name::uid}, {"AGENT", Name::agent},
        {"PHOTO", Name::photo}, {"LOGO", Name::logo},     {"X-VELLUMAR-CARD", Name::card}};
    static constexpr auto slots = [] {
        std::array<int, 64> t{};
        t.fill(-1);
        for (std::size_t k = 0; k < std::size(known); ++k) {
            int& slot = t[nameslot(known[k].text)];
            if (slot >= 0) throw "two known names share a slot";
            slot = static_cast<int>(k);
        }
        return t;
    }();
    const int k = slots[nameslot(name)];
    if (k < 0 || !samename(name, known[k].text)) return Name::other;
    return known[k].name;
}

struct Param {
    std::string_view name;   // empty for a bare 2.1 parameter ("TEL;HOME:")
    std::string_view value;  // quotes taken off
};

// [group "."] name *(";" param) ":" value. The parameters are split when first asked for:
// most lines of a file are only hashed, or passed over.
struct Property {
    std::string_view group, name, value;
    std::string_view paramtext;  // the parameters, between the first ";" and the ":"
    Name what = Name::other;     // the name, known
    int line = 0;

    std::string_view param(std::string_view which) const {
        for (const Param& p : params())
            if (same(p.name, which)) return p.value;
        return {};
    }
    bool bare(std::string_view which) const {
        for (const Param& p : params())
            if (p.name.empty() && same(p.value, which)) return true;
        return false;
    }

    // The transfer encoding of the value, as the parameters give it.
    enum class Encoding { none, quotedprintable, base64 };
    Encoding encoding() const {
        if (!hasparams) return Encoding::none;
        const std::string_view e = param("ENCODING");
        if (same(e, "QUOTED-PRINTABLE") || bare("QUOTED-PRINTABLE"))
            return Encoding::quotedprintable;
        if (same(e, "B") || same(e, "BASE64") || bare("BASE64")) return Encoding::base64;
        return Encoding::none;
    }
    bool quotedprintable() const { return encoding() == Encoding::quotedprintable; }

    std::span<const Param> params() const {
        if (!split) splitparams();
        return std::span(params_.data(), nparams_);
    }

    bool hasparams = false;  // a ";" follows the name

    // Nothing known yet but the line it stands on.
    void clear() {
        group = name = value = paramtext = {};
        what = Name::other;
        hasparams = split = false;
        nparams_ = 0;
    }

private:
    void splitparams() const;

    mutable bool split = false;
    mutable std::array<Param, 12> params_;
    mutable std::size_t nparams_ = 0;
};

void Property::splitparams() const {
    split = true;
    nparams_ = 0;
    if (!hasparams) return;
    const std::string_view text = paramtext;
    for (std::size_t i = 0;; ++i) {
        const std::size_t begin = i;
        std::size_t equals = std::string_view::npos;
        bool quoted = false;
        // To the next ";" that no quotes hold, a quote or an "=" at a time.
        for (; (i = std::min(CharSet<";\"=">::find(text, i), text.size())) < text.size(); ++i) {
            if (text[i] == '"')
                quoted = !quoted;
            else if (text[i] == '=' && equals == std::string_view::npos && !quoted)
                equals = i;
            else if (text[i] == ';' && !quoted)
                break;
        }
        Param param;
        if (equals == std::string_view::npos) {
            param.value = trimmed(text.substr(begin, i - begin));
        } else {
            param.name = trimmed(text.substr(begin, equals - begin));
            param.value = trimmed(text.substr(equals + 1, i - equals - 1));
        }
        if (param.value.size() >= 2 && param.value.front() == '"' && param.value.back() == '"')
            param.value = param.value.substr(1, param.value.size() - 2);
        if (nparams_ < params_.size()) params_[nparams_++] = param;
        if (i >= text.size()) return;
    }
}

bool isnamechar(char c) {
    static constexpr auto table = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                             (c >= '0' && c <= '9') || c == '-' || c == '_';
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

// The property a line holds; false when it holds none (no ":" after a name and parameters).
bool parseproperty(std::string_view line, Property& p) {
    p.clear();
    std::size_t i = 0;
    auto name = [&] {
        const std::size_t begin = i;
        while (i < line.size() && isnamechar(line[i])) ++i;
        return slice(line, begin, i);
    };
    p.name = name();
    if (i < line.size() && line[i] == '.') {
        ++i;
        p.group = p.name;
        p.name = name();
    }
    if (p.name.empty() || i >= line.size()) return false;
    p.what = nameof(p.name);
    if (line[i] == ';') {
        // The parameters end at the first ":" that no quotes hold.
        const std::size_t begin = ++i;
        bool quoted = false;
        for (;; ++i) {
            i = CharSet<":\"">::find(line, i);
            if (i == std::string_view::npos) return false;
            if (line[i] == '"')
                quoted = !quoted;
            else if (!quoted)
                break;
        }
        p.hasparams = true;
        p.paramtext = slice(line, begin, i);
    }
    if (line[i] != ':') return false;
    p.value = slice(line, i + 1, line.size());
    return true;
}

// The properties of a file, a line at a time: a physical line with its continuations, and a
// quoted-printable value with the lines its soft line breaks join. Blank lines are passed over.
class LogicalLines {
public:
    // The lines from `from` on, the first of them numbered `number` + 1.
    explicit LogicalLines(std::string_view text, std::size_t from = 0, int number = 0)
        : lines_(text, from, number) {}

    // The next line, and in p what it holds; parsed is false for a line that is no property.
    // False at the end of the text.
    bool next(std::string_view& line, Property& p, bool& parsed);
    // Where the line given last starts in the text.
    std::size_t start() const { return start_; }
    // Where the next line starts, and the number of the line given last.
    std::size_t pos() const { return lines_.pos(); }
    int number() const { return lines_.number(); }
    // Passes over the `count` lines up to `to`, where a line starts.
    void skipto(std::size_t to, int count) { lines_.skipto(to, count); }

private:
    PhysicalLines lines_;
    std::string joined_;  // a line with its continuations
    std::size_t start_ = 0;
};

bool LogicalLines::next(std::string_view& line, Property& p, bool& parsed) {
    std::string_view physical;
    do {
        start_ = lines_.pos();
        if (!lines_.next(physical)) return false;
        line = physical;
        p.line = lines_.number();
        if (lines_.continued()) {
            joined_.assign(physical);
            while (lines_.continued() && lines_.next(physical))
                joined_.append(slice(physical, 1, physical.size()));
            line = joined_;
        }
    } while (isblankline(line));
    parsed = parseproperty(line, p);
    // A quoted-printable value that ends in "=" goes on in the next line, folded or not.
    if (parsed && line.ends_with('=') && !lines_.atend() && p.quotedprintable()) {
        if (line.data() != joined_.data()) joined_.assign(line);
        while (joined_.ends_with('=') && lines_.next(physical)) {
            joined_.pop_back();
            joined_.append(physical);
            while (lines_.continued() && lines_.next(physical))
                joined_.append(slice(physical, 1, physical.size()));
        }
        line = joined_;
        parseproperty(line, p);  // what it held pointed into the line before it grew
    }
    return true;
}

int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Each `marker` and two hex digits as the byte they give: "=C3=BC" in quoted-printable, "%2B"
// in a URI. A marker without them stays as it is.
std::string hexdecoded(std::string_view s, char marker) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == marker && i + 2 < s.size() && hexdigit(s[i + 1]) >= 0 &&
            hexdigit(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexdigit(s[i + 1]) * 16 + hexdigit(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::optional<std::string> base64(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 3 / 4);
    unsigned bits = 0;
    int count = 0;
    bool padded = false;
    for (char c : s) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') { padded = true; continue; }
        else if (c == ' ' || c == '\t') continue;
        else return std::nullopt;
        if (padded) return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            out.push_back(static_cast<char>(bits >> 16));
            out.push_back(static_cast<char>(bits >> 8));
            out.push_back(static_cast<char>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1) return std::nullopt;
    if (count == 2) out.push_back(static_cast<char>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<char>(bits >> 10));
        out.push_back(static_cast<char>(bits >> 2));
    }
    return out;
}

// Line breaks as one LF each.
void normalisebreaks(std::string& s) {
    if (s.find('\r') == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') {
            out.push_back(s[i]);
            continue;
        }
        out.push_back('\n');
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    }
    s = std::move(out);
}

enum class Escapes { none, structure, text, exact };

// The byte an escape of `escapes` makes of the byte after its backslash, or 0 when it is none.
constexpr char escapedbyrule(char c, Escapes escapes) {
    if (escapes == Escapes::none) return 0;
    if (c == ';') return ';';
    if (escapes == Escapes::structure) return 0;
    if (c == ',' || c == '\\' || c == ':') return c;
    if (c == 'n' || c == 'N') return '\n';
    if (c == 'r' && escapes == Escapes::exact) return '\r';
    return 0;
}

// The same, looked up in a table made of the rules when compiling.
char escaped(char c, Escapes escapes) {
    static constexpr auto tables = [] {
        std::array<std::array<char, 256>, 4> t{};
        for (const Escapes e : {Escapes::none, Escapes::structure, Escapes::text, Escapes::exact})
            for (int b = 0; b < 256; ++b)
                t[static_cast<std::size_t>(e)][static_cast<std::size_t>(b)] =
                    escapedbyrule(static_cast<char>(b), e);
        return t;
    }();
    return tables[static_cast<std::size_t>(escapes)][static_cast<unsigned char>(c)];
}

// The value with its escapes undone. With `ends`, each ";" that no backslash escapes ends a
// component, and `ends` gets where each component ends in the text given back.
std::string unescapedtext(std::string_view s, Escapes escapes,
                          std::vector<std::size_t>* ends = nullptr) {
    std::string out(s.size(), '\0');  // room for all of it: undoing an escape only ever shortens
    char* const begin = out.data();
    auto special = [&](std::size_t at, char*& to) {
        if (s[at] == ';') {
            ends->push_back(static_cast<std::size_t>(to - begin));
            return at + 1;
        }
        const char c = at + 1 < s.size() ? escaped(s[at + 1], escapes) : 0;
        *to++ = c ? c : '\\';
        return at + (c ? 2 : 1);
    };
    const char* const limit = begin + out.size();
    char* const end = ends ? CharSet<"\\;">::copyexcept(s, begin, limit, special)
                           : CharSet<"\\">::copyexcept(s, begin, limit, special);
    out.resize(static_cast<std::size_t>(end - begin));
    if (ends) ends->push_back(out.size());
    return out;
}

// The value's components, split at each ";" that no backslash escapes (one component for a
// value with no structure), with the escapes undone.
std::vector<std::string> unescaped(std::string_view s, Escapes escapes, bool split) {
    std::vector<std::string> parts;
    if (!split) {
        parts.push_back(unescapedtext(s, escapes));
        return parts;
    }
    std::vector<std::size_t> ends;
    const std::string all = unescapedtext(s, escapes, &ends);
    parts.reserve(ends.size());
    std::size_t from = 0;
    for (const std::size_t end : ends) {
        parts.emplace_back(all, from, end - from);
        from = end;
    }
    return parts;
}

// The card of an X-VELLUMAR-CARD value, its escapes undone in the same pass: a line break is
// CR LF, and the two private-use characters stand for a CR and an LF alone. (Files of the first
// exports wrote CR as "\r", which comes back as it was, with the LF after it.)
std::string cardbytes(std::string_view value) {
    // Made in room on the stack, which holds any card this program writes, then copied at its
    // size: an import holds thousands of cards, which take half the memory so, and come back
    // to the heap sooner.
    const std::size_t room = 2 * value.size();  // for a CR before every LF
    char local[4096];
    std::string large(room <= sizeof local ? 0 : room, '\0');
    char* const begin = large.empty() ? local : large.data();
    const char* lonecr = nullptr;  // the CR the last U+E00D gave, which no LF after it joins
    auto linebreak = [&](char*& to) {
        if (to == begin || to[-1] != '\r' || to - 1 == lonecr) *to++ = '\r';
        *to++ = '\n';
    };
    char* const end = CharSet<"\\\n\xEE">::copyexcept(
        value, begin, begin + room, [&](std::size_t at, char*& to) {
            switch (value[at]) {
                case '\\': {
                    const char c = at + 1 < value.size() ? escaped(value[at + 1], Escapes::exact) : 0;
                    if (c == '\n')
                        linebreak(to);
                    else
                        *to++ = c ? c : '\\';
                    return at + (c ? 2 : 1);
                }
                case '\n':
                    linebreak(to);
                    return at + 1;
                default: {
                    const std::string_view here = value.substr(at, 3);
                    if (here == "\xEE\x80\x8D") {
                        lonecr = to;
                        *to++ = '\r';
                        return at + 3;
                    }
                    if (here == "\xEE\x80\x8A") {
                        *to++ = '\n';
                        return at + 3;
                    }
                    *to++ = value[at];
                    return at + 1;
                }
            }
        });
    return std::string(begin, end);
}

// The kinds the TYPE parameters give, in every way the versions write them.
unsigned kindsof(const Property& p) {
    unsigned kinds = 0;
    auto take = [&](std::string_view token) {
        token = trimmed(token);
        if (same(token, "HOME")) kinds |= home;
        else if (same(token, "WORK")) kinds |= work;
        else if (same(token, "CELL") || same(token, "MOBILE")) kinds |= cell;
        else if (same(token, "FAX")) kinds |= fax;
        else if (same(token, "PAGER")) kinds |= pager;
    };
    for (const Param& param : p.params()) {
        if (!param.name.empty() && !same(param.name, "TYPE")) continue;
        std::string_view list = param.value;
        for (std::size_t comma; (comma = list.find(',')) != std::string_view::npos;) {
            take(list.substr(0, comma));
            list.remove_prefix(comma + 1);
        }
        take(list);
    }
    return kinds;
}

// RFC 6868 in 4.0 parameter values: ^n a line break, ^' a quote, ^^ a caret.
std::string paramtext(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '^' && i + 1 < s.size() && std::strchr("n'^", s[i + 1])) {
            out.push_back(s[i + 1] == 'n' ? '\n' : s[i + 1] == '\'' ? '"' : '^');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// "tel:+1-555-0103;ext=5" as a number: "+1-555-0103 ext. 5".
std::string telnumber(std::string_view uri) {
    uri.remove_prefix(4);
    std::string out = hexdecoded(uri.substr(0, uri.find(';')), '%');
    for (std::size_t semi = uri.find(';'); semi != std::string_view::npos;
         semi = uri.find(';', semi + 1)) {
        const std::string_view param = uri.substr(semi + 1, uri.find(';', semi + 1) - semi - 1);
        if (startsnocase(param, "ext=")) out.append(" ext. ").append(param.substr(4));
    }
    return out;
}

// Apple's own labels come as "_$!<Mobile>!$_".
std::string ablabel(std::string label) {
    if (label.starts_with("_$!<") && label.ends_with(">!$_")) label = label.substr(4, label.size() - 8);
    return label;
}

std::string joinnonempty(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += between;
        out += p;
    }
    return out;
}

// One contact as its properties come. Its fields are read when it is finished, and only when
// the card it carries cannot stand for them: a vCard this program wrote, unchanged, carries the
// hash of its field lines, and gives its card at once.
// Where a contact's field lines start in the file, to read them when its card cannot stand for
// them: one of these serves the contacts of a file one after the other, so that its room is
// made once.
struct FieldLines {
    struct Start {
        std::size_t offset;
        int number;
    };
    std::string_view text;  // the whole file's
    std::vector<Start> starts;
};

// What a reading makes of each contact: the whole contact, or only the card it gives, which has
// no use for its UID, nor for its name once its card stands for its fields.
enum class Making { contacts, cards };

class ContactBuilder {
public:
    ContactBuilder(int firstline, FieldLines& fieldlines, Making making)
        : firstline_(firstline), fieldlines_(fieldlines), making_(making) {
        fieldlines_.starts.clear();
    }

    int firstline() const { return firstline_; }
    const std::string& name() const { return contact_.fn; }

    // A property of the contact, which starts at `start` in the file.
    void add(const Property& p, std::size_t start);
    // After its card, which ends where the next line starts at `from`: where the field lines
    // that follow it end, at its END:VCARD, and how many they are, when they are the very lines
    // written with that card, as its hash says. They need not be read then; the name is taken
    // from the first.
    struct Written {
        std::size_t end;
        int lines;
    };
    std::optional<Written> writtenfields(std::size_t from, int number);
    ContactResult finish();

private:
    // False, with the reason, when the property's value cannot be read.
    bool take(const Property& p, std::string& problem);
    std::optional<std::string_view> decoded(const Property& p, std::string& buffer,
                                            std::string& problem) const;
    std::vector<std::string> values(const Property& p, bool split, std::string& problem,
                                    bool& ok) const;

    int firstline_;
    FieldLines& fieldlines_;
    Making making_;
    bool version21_ = false;
    Contact contact_;          // its card in card bytes, while one can be had
    std::optional<std::uint64_t> fieldshash_;  // as X-VELLUMAR-CARD gives it
    std::uint64_t cardvalue_ = 0;
    bool written_ = false;     // its fields are those written with its card
    std::string problem_;     // a value that could not be read
    std::map<std::string, std::string, std::less<>> grouplabels_;
    std::vector<std::string> phonegroups_, emailgroups_;
};

// The value's bytes as UTF-8 text, its transfer encoding and character set undone: the value
// itself where that leaves it as it is, else in `buffer`.
std::optional<std::string_view> ContactBuilder::decoded(const Property& p, std::string& buffer,
                                                        std::string& problem) const {
    std::string_view bytes = p.value;
    const Property::Encoding encoding = p.encoding();
    if (encoding == Property::Encoding::quotedprintable) {
        buffer = hexdecoded(p.value, '=');
        bytes = buffer;
    } else if (encoding == Property::Encoding::base64) {
        std::optional<std::string> b = base64(p.value);
        if (!b) {
            problem = "line " + std::to_string(p.line) + ": the base64 value of " +
                      std::string(p.name) + " cannot be decoded";
            return std::nullopt;
        }
        buffer = std::move(*b);
        bytes = buffer;
    }
    if (isascii(bytes)) return bytes;  // the same in every character set
    buffer = textincharset(bytes, p.param("CHARSET"));
    return std::string_view(buffer);
}

std::vector<std::string> ContactBuilder::values(const Property& p, bool split,
                                                std::string& problem, bool& ok) const {
    std::string buffer;
    const std::optional<std::string_view> text = decoded(p, buffer, problem);
    ok = text.has_value();
    if (!ok) return {};
    Escapes escapes = version21_ ? (split ? Escapes::structure : Escapes::none) : Escapes::text;
    std::vector<std::string> parts = unescaped(*text, escapes, split);
    for (std::string& part : parts) normalisebreaks(part);
    return parts;
}

bool ContactBuilder::take(const Property& p, std::string& problem) {
    switch (p.what) {
        case Name::version:
            version21_ = trimmed(p.value) == "2.1";
            return true;
        case Name::uid:
            if (making_ == Making::contacts) contact_.uid = std::string(trimmed(p.value));
            return true;
        case Name::photo:
        case Name::logo:
            contact_.picture = true;
            return true;
        case Name::card: {
            // The card's own bytes: CR and LF each as written, nothing but the escapes undone.
            std::string buffer;
            const std::optional<std::string_view> text = decoded(p, buffer, problem);
            if (!text) return false;
            std::string card = cardbytes(*text);
            bool replaced = false;
            // A value taken as it stands is ASCII (decoded() saw to that), and so is its card.
            if (text->data() != p.value.data() && !isascii(card)) card = cp1252ofutf8(card, replaced);
            if (replaced || card.find('\0') != std::string::npos)
                contact_.card.reset();  // no card of the code page
            else
                contact_.card = std::move(card);
            return true;
        }
        case Name::begin:
        case Name::end:
        case Name::agent:
        case Name::other:
            return true;
        default:
            break;
    }
    const bool structured = p.what == Name::n || p.what == Name::adr || p.what == Name::org;
    bool ok = true;
    std::vector<std::string> v = values(p, structured, problem, ok);
    if (!ok) return false;
    auto part = [&](std::size_t k) { return k < v.size() ? std::move(v[k]) : std::string(); };
    switch (p.what) {
        case Name::fn:
            contact_.fn = std::string(trimmed(v[0]));
            break;
        case Name::n:
            contact_.family = part(0);
            contact_.given = part(1);
            contact_.additional = part(2);
            contact_.prefix = part(3);
            contact_.suffix = part(4);
            break;
        case Name::org:
            contact_.org = joinnonempty(v, ", ");
            break;
        case Name::title:
            contact_.title = part(0);
            break;
        case Name::adr: {
            Address a;
            a.kinds = kindsof(p) & (home | work);
            a.pobox = part(0);
            a.extended = part(1);
            a.street = part(2);
            a.locality = part(3);
            a.region = part(4);
            a.postalcode = part(5);
            a.country = part(6);
            a.label = paramtext(p.param("LABEL"));
            normalisebreaks(a.label);
            contact_.addresses.push_back(std::move(a));
            break;
        }
        case Name::label: {
            // 2.1 and 3.0 give an address's label as a property of its own, after the address.
            const unsigned kinds = kindsof(p) & (home | work);
            Address* target = nullptr;
            for (Address& a : contact_.addresses)
                if (a.label.empty() && a.kinds == kinds) target = &a;
            if (!target) {
                contact_.addresses.emplace_back();
                target = &contact_.addresses.back();
                target->kinds = kinds;
            }
            target->label = part(0);
            break;
        }
        case Name::tel: {
            std::string number = part(0);
            if (startsnocase(number, "tel:")) number = telnumber(number);
            contact_.phones.push_back({std::string(trimmed(number)), kindsof(p), {}});
            phonegroups_.emplace_back(p.group);
            break;
        }
        case Name::email: {
            std::string address(trimmed(part(0)));
            if (startsnocase(address, "mailto:")) address.erase(0, 7);
            contact_.emails.push_back({std::move(address), kindsof(p) & (home | work), {}});
            emailgroups_.emplace_back(p.group);
            break;
        }
        case Name::url:
            contact_.urls.emplace_back(trimmed(part(0)));
            break;
        case Name::note:
            if (!contact_.note.empty()) contact_.note += '\n';
            contact_.note += part(0);
            break;
        case Name::ablabel:
            if (!p.group.empty()) grouplabels_[std::string(p.group)] = ablabel(part(0));
            break;
        default:
            break;
    }
    return true;
}

void ContactBuilder::add(const Property& p, std::size_t start) {
    if (p.what == Name::card) {
        fieldshash_ = hashofhex(p.param(fieldsparameter));
        cardvalue_ = laneshash(p.value);
        written_ = false;
        if (problem_.empty()) take(p, problem_);
    } else if (isfield(p.what)) {
        fieldlines_.starts.push_back({start, p.line - 1});
        std::string ignored;
        if (p.what == Name::fn && contact_.fn.empty()) take(p, ignored);  // to name it by
    } else if (problem_.empty()) {
        take(p, problem_);  // the version, a picture
    }
}

std::optional<ContactBuilder::Written> ContactBuilder::writtenfields(std::size_t from,
                                                                    int number) {
    // Field lines before the card, or its card not to be had, and the fields decide.
    if (!contact_.card || !problem_.empty() || !fieldlines_.starts.empty() ||
        !fieldshash_ || from == 0 || fieldlines_.text[from - 1] != '\n')
        return std::nullopt;
    const std::string_view text = fieldlines_.text;
    // The lines to the first that reads END:VCARD, each ending in LF as written.
    constexpr std::string_view endline = "END:VCARD\r\n";
    Written written{from, 0};
    CharSet<"\n">::Scanner lfs(text);  // the lines are short: a window holds several of them
    while (!slice(text, written.end, text.size()).starts_with(endline)) {
        const std::size_t lf = lfs.next(written.end);
        if (lf == std::string_view::npos) return std::nullopt;
        written.end = lf + 1;
        ++written.lines;
    }
    // The END:VCARD line stands alone: no line continues it.
    const std::size_t after = written.end + endline.size();
    if (after < text.size() && (text[after] == ' ' || text[after] == '\t')) return std::nullopt;
    if (fieldshash(slice(text, from, written.end), cardvalue_) != *fieldshash_)
        return std::nullopt;
    written_ = true;
    if (making_ == Making::cards) return written;
    LogicalLines first(text, from, number);
    std::string_view line;
    Property p;
    bool parsed;
    std::string ignored;
    if (first.next(line, p, parsed) && parsed && p.what == Name::fn) take(p, ignored);
    return written;
}

ContactResult ContactBuilder::finish() {
    if (!problem_.empty()) return BrokenContact{contact_.fn, problem_};
    if (contact_.card && written_) return std::move(contact_);
    std::optional<std::string> card = std::move(contact_.card);
    contact_.card.reset();
    for (const FieldLines::Start& start : fieldlines_.starts) {
        LogicalLines again(fieldlines_.text, start.offset, start.number);
        std::string_view line;
        Property p;
        bool parsed;
        again.next(line, p, parsed);
        std::string problem;
        if (!take(p, problem)) return BrokenContact{contact_.fn, problem};
    }
    auto label = [&](std::vector<Typed>& items, const std::vector<std::string>& groups) {
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (groups[k].empty()) continue;
            const auto found = grouplabels_.find(groups[k]);
            if (found != grouplabels_.end()) items[k].label = found->second;
        }
    };
    label(contact_.phones, phonegroups_);
    label(contact_.emails, emailgroups_);
    if (card) {
        // The card counts while the fields are those it gives; when another program has
        // changed them, they win.
        Contact fromcard = contactofcard(*card);
        fromcard.picture = contact_.picture;
        fromcard.uid = contact_.uid;
        if (fromcard == contact_) contact_.card = std::move(card);
    }
    return std::move(contact_);
}

bool isbeginvcard(const Property& p) {
    return p.what == Name::begin && same(trimmed(p.value), "VCARD");
}
bool isendvcard(const Property& p) {
    return p.what == Name::end && same(trimmed(p.value), "VCARD");
}

std::string linesword(int line) {
    return "line " + std::to_string(line);
}

// What reading the contacts of a part of a file found, besides the contacts.
struct PartRead {
    bool anyvcard = false;
    bool anybroken = false;  // a contact could not be read
    bool open = false;       // a contact had not ended where the part ends
};

// The contacts of the text from `from` on, each given to `each`, as if the text began there.
PartRead readpart(std::string_view text, std::size_t from, Making making,
                  const std::function<void(ContactResult&&)>& each) {
    FieldLines fieldlines{text, {}};
    LogicalLines lines(text, from);
    std::optional<ContactBuilder> current;
    std::string problem;  // the first problem of the current contact
    PartRead read;
    int nested = 0;            // inside a vCard within a vCard (2.1 AGENT), passed over
    bool agentwaits = false;   // an empty AGENT property: a vCard of its own follows

    auto broken = [&](std::string reason) {
        each(BrokenContact{current->name(), std::move(reason)});
        read.anybroken = true;
        current.reset();
        problem.clear();
    };

    Property p;
    std::string_view line;
    bool parsed;
    while (lines.next(line, p, parsed)) {
        const int number = p.line;
        if (!current) {
            if (parsed && isbeginvcard(p)) {
                read.anyvcard = true;
                current.emplace(number, fieldlines, making);
            }
            continue;  // what stands between contacts is no business of ours
        }
        if (nested > 0) {
            if (parsed && isbeginvcard(p)) ++nested;
            if (parsed && isendvcard(p)) --nested;
            continue;
        }
        if (parsed && isbeginvcard(p)) {
            if (agentwaits) {
                nested = 1;
                agentwaits = false;
                continue;
            }
            broken("the vCard from " + linesword(current->firstline()) +
                   " has no END:VCARD before " + linesword(number));
            current.emplace(number, fieldlines, making);
            continue;
        }
        agentwaits = parsed && p.what == Name::agent && trimmed(p.value).empty();
        if (parsed && isendvcard(p)) {
            if (!problem.empty())
                broken(problem);
            else
                each(current->finish());
            current.reset();
            continue;
        }
        if (!problem.empty()) {
            if (parsed && p.what == Name::fn) current->add(p, lines.start());  // to name it by
            continue;
        }
        if (!parsed) {
            problem = linesword(number) + " is no vCard property (it has no \":\" after a name)";
            continue;
        }
        current->add(p, lines.start());
        if (p.what == Name::card)
            if (const auto written = current->writtenfields(lines.pos(), lines.number()))
                lines.skipto(written->end, written->lines);
    }
    if (current) {
        read.open = true;
        broken("the vCard from " + linesword(current->firstline()) +
               " has no END:VCARD before the end of the file");
    }
    return read;
}

// A large file is read in parts side by side. A part starts at a line "BEGIN:VCARD" right
// after a line "END:VCARD", so that nothing before it can change what it holds: no folded or
// quoted-printable line runs on into it.
std::vector<std::size_t> partstarts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    const std::size_t want = partsfor(text.size());
    for (std::size_t k = 1; k < want; ++k) {
        constexpr std::string_view begin = "\nBEGIN:VCARD";
        for (std::size_t at = text.find(begin, std::max(k * text.size() / want, starts.back() + 1));
             at != std::string_view::npos; at = text.find(begin, at + 1)) {
            std::string_view before = text.substr(0, at);
            if (before.ends_with('\r')) before.remove_suffix(1);
            if (before.ends_with("\nEND:VCARD")) {
                starts.push_back(at + 1);
                break;
            }
        }
    }
    return starts;
}

// The contacts of the parts read side by side, each made into what `make` gives of it, in their
// order. False, with nothing given, when the parts cannot stand for the whole file: a contact
// runs on from one part into the next, or a part after the first has a broken contact, whose
// line numbers only a reading from the start can tell.
template <class Result>
bool readparts(std::string_view text, const std::vector<std::size_t>& starts,
               Result (*make)(ContactResult&&), Making making, std::vector<Result>& out,
               bool& anyvcard) {
    const std::size_t n = starts.size();
    std::vector<std::vector<Result>> results(n);
    std::vector<PartRead> reads(n);
    sidebyside(n, [&](std::size_t k) {
        // Its contacts gathered apart from the other parts', whose lists share cache lines
        // with this one's in `results`.
        std::vector<Result> mine;
        const std::size_t end = k + 1 < n ? starts[k + 1] : text.size();
        reads[k] = readpart(text.substr(0, end), starts[k], making,
                            [&](ContactResult&& r) { mine.push_back(make(std::move(r))); });
        results[k] = std::move(mine);
    });
    for (std::size_t k = 0; k < n; ++k)
        if ((k > 0 && reads[k].anybroken) || reads[k].open) return false;
    std::size_t total = 0;
    for (std::size_t k = 0; k < n; ++k) {
        anyvcard = anyvcard || reads[k].anyvcard;
        total += results[k].size();
    }
    out.reserve(total);
    for (std::vector<Result>& part : results)
        for (Result& r : part) out.push_back(std::move(r));
    return true;
}

// Every contact of the file made into what `make` gives of it, or why the file is no vCard file.
template <class Result>
std::variant<std::vector<Result>, std::string> readall(std::string_view file,
                                                       Result (*make)(ContactResult&&),
                                                       Making making) {
    std::string converted;
    const std::string_view text = unicodebytes(file, converted);
    const std::vector<std::size_t> starts = partstarts(text);
    std::vector<Result> out;
    bool anyvcard = false;
    if (starts.size() < 2 || !readparts(text, starts, make, making, out, anyvcard)) {
        const auto each = [&](ContactResult&& r) { out.push_back(make(std::move(r))); };
        anyvcard = readpart(text, 0, making, each).anyvcard;
    }
    if (!anyvcard) return std::string("it holds no vCard: no line reads BEGIN:VCARD");
    return out;
}

ContactResult asread(ContactResult&& r) {
    return std::move(r);
}

}  // namespace

bool looksvcard(std::string_view file) {
    std::string converted;
    std::string_view text = unicodebytes(file, converted);
    PhysicalLines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        line = trimmed(line);
        if (line.empty()) continue;
        return same(line, "BEGIN:VCARD");
    }
    return false;
}

std::variant<std::vector<ContactResult>, std::string> readvcards(std::string_view file) {
    return readall(file, asread, Making::contacts);
}

std::variant<std::vector<ImportResult>, std::string> vcardcards(std::string_view file) {
    return readall(file, importresult, Making::cards);
}

}  // namespace contacts
