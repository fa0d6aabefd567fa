/*
 * Reads the text of a CSV address book and hands over one contact per row that holds something. A
 * cursor cuts the text into records; the first record is turned once into a list of columns, and
 * each later record is read field by field against that list, matched by position. Types and
 * address parts that stand in separate columns are brought together through a group name the
 * columns share. A card carried in a column of its own is checked last, against the contact the
 * other columns gave. The header must be taken from the cursor before the rows, as both come from
 * the same forward pass.
 */
#include "contacts/csvreader.h"

#include <algorithm>
#include <map>
#include <optional>

#include "contacts/cardcontact.h"
#include "contacts/cardscan.h"
#include "contacts/csvwriter.h"
#include "contacts/utf8.h"

namespace contacts {

namespace {

// ---------------------------------------------------------------------------------------------
// Records

struct Record {
    // Holds at least one field once a record was read: a blank line gives a single empty one.
    std::vector<std::string> fields;
    int line = 0;           // where it starts
    bool unclosed = false;  // a quoted field runs to the end of the file
};

// A forward cursor over the text, which it only views, so the text must outlive it. The position
// stands at the start of a record between calls, and the line number moves along with it.
class Records {
public:
    Records(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

    // Clears and refills r, so one Record can serve for all rows. The text `a,"b ""c""",` gives
    // three fields: a, then b "c", then an empty one, because a delimiter opens another field even
    // when nothing follows it. False means that no text was left, not that a record was bad.
    bool next(Record& r) {
        r.fields.clear();
        r.unclosed = false;
        if (pos_ >= text_.size()) return false;
        r.line = line_;
        for (;;) {
            r.fields.emplace_back();
            std::string& field = r.fields.back();
            // A quote opens a quoted field only as the field's first byte; further on, as in `5"
            // nail`, it is kept as text.
            if (pos_ < text_.size() && text_[pos_] == '"') {
                ++pos_;
                if (!quoted(field)) {
                    // The fields read so far stay in r for the caller to name the contact by. The
                    // position is now at the end of the text, so the next call returns false.
                    r.unclosed = true;
                    return true;
                }
            }
            // An unquoted field, or what follows a closing quote, up to the delimiter.
            while (pos_ < text_.size() && text_[pos_] != delimiter_ && text_[pos_] != '\r' &&
                   text_[pos_] != '\n')
                field += text_[pos_++];
            if (pos_ < text_.size() && text_[pos_] == delimiter_) {
                ++pos_;
                continue;
            }
            endline();
            return true;
        }
    }

private:
    // The rest of a quoted field; false when the file ends inside it.
    bool quoted(std::string& field) {
        // Starts just behind the opening quote and stops just behind the closing one. A quote
        // followed at once by another stands for one quote character: the bytes `a""b"` append a,
        // then a quote, then b, and end there.
        for (;;) {
            const std::size_t quote = text_.find('"', pos_);
            if (quote == std::string_view::npos) {
                field.append(text_.substr(pos_));
                // Line breaks inside quotes belong to the field but still move the line number, or
                // the records after it would be reported too far up in the file.
                countlines(text_.substr(pos_));
                pos_ = text_.size();
                return false;
            }
            field.append(text_.substr(pos_, quote - pos_));
            countlines(text_.substr(pos_, quote - pos_));
            pos_ = quote + 1;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                field += '"';
                ++pos_;
                continue;
            }
            return true;
        }
    }
    // Counting LF alone makes a CR LF one line.
    void countlines(std::string_view s) {
        line_ += static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }
    // CR is tried before LF so that the pair is passed as one line end, while either alone is one
    // too. At the end of the text nothing is skipped.
    void endline() {
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++line_;
    }

    std::string_view text_;
    char delimiter_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// The delimiter of the first line: the most frequent of comma, semicolon and tab outside
// quotes (spreadsheets in many countries write semicolons).
char delimiterof(std::string_view text) {
    // On equal counts the comma wins over both others and the semicolon over the tab; a line with
    // none of them, such as a list of one column, gets the comma. For `Name;Phone;"a,b,c"` the
    // counts are 0, 2 and 0, so the semicolon is taken.
    int counts[3] = {};
    bool quoted = false;
    for (const char c : text) {
        // A doubled quote flips this twice and so changes nothing. The test for a line end comes
        // after the skip, so a break inside a quoted column name does not end the first line.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        if (c == ',') ++counts[0];
        if (c == ';') ++counts[1];
        if (c == '\t') ++counts[2];
    }
    if (counts[1] > counts[0] && counts[1] >= counts[2]) return ';';
    if (counts[2] > counts[0] && counts[2] > counts[1]) return '\t';
    return ',';
}

// ---------------------------------------------------------------------------------------------
// Columns

enum class Role {
    // The column is passed over in every row; a header whose columns are all of this role is
    // refused.
    none,
    fullname,
    given,
    family,
    additional,
    prefix,
    suffix,
    titleorprefix,  // "Title": a job title, or "Mr." where the file has job titles or suffixes
    org,
    department,
    title,
    note,
    phone,
    email,
    web,
    address,
    card,
    pairtype,  // "Phone 1 - Type": the type of the values of its group
};

// `formatted` is a whole address in one field and ends up in Address::label, not in one of the
// parts.
enum class Part { street, locality, region, postalcode, country, pobox, extended, formatted };

// What a column's name says about its fields. As built by default it has no role and is passed
// over. Columns with the same group fill one address, or give a value and its type.
struct Column {
    Role role = Role::none;
    unsigned kinds = 0;
    std::string group;  // of an address, or of a pair ("phone1")
    Part part = Part::street;
};

// A column name reduced to its ASCII letters and digits, in lower case: "E-mail 2 Address" is
// "email2address".
std::string keyof(std::string_view name) {
    // Bytes outside ASCII are dropped as well, so a name without any ASCII letter or digit gives
    // an empty key, which matches no column.
    std::string key;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') key += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key += c;
    }
    return key;
}

bool startswith(std::string_view s, std::string_view p) {
    return s.starts_with(p);
}
bool contains(std::string_view s, std::string_view p) {
    return s.find(p) != std::string_view::npos;
}

// Makes "homephone2" and "homephone" the same name. The result is a view into the key, which must
// stay alive.
std::string_view withoutdigits(std::string_view key) {
    while (!key.empty() && key.back() >= '0' && key.back() <= '9') key.remove_suffix(1);
    return key;
}

// Home and work count only at the start of the key, the device words anywhere in it. "businessfax"
// gives work and fax, 2 + 8 = 10.
unsigned kindsofprefix(std::string_view key) {
    unsigned kinds = 0;
    if (startswith(key, "home") || startswith(key, "personal")) kinds |= home;
    if (startswith(key, "business") || startswith(key, "work") || startswith(key, "office") ||
        startswith(key, "company"))
        kinds |= work;
    if (contains(key, "mobile") || contains(key, "cell")) kinds |= cell;
    if (contains(key, "fax")) kinds |= fax;
    if (contains(key, "pager")) kinds |= pager;
    return kinds;
}

struct Named {
    const char* key;
    Role role;
    unsigned kinds;
};
// Matched against the whole key, unlike the endings that columnof tries later. So "home" alone is
// a telephone number here, while "homecity" is left for the address rules.
constexpr Named namedcolumns[] = {
    {"name", Role::fullname, 0},         {"displayname", Role::fullname, 0},
    {"fullname", Role::fullname, 0},     {"formattedname", Role::fullname, 0},
    {"firstname", Role::given, 0},       {"givenname", Role::given, 0},
    {"first", Role::given, 0},           {"given", Role::given, 0},
    {"lastname", Role::family, 0},       {"familyname", Role::family, 0},
    {"surname", Role::family, 0},        {"last", Role::family, 0},
    {"middlename", Role::additional, 0}, {"additionalname", Role::additional, 0},
    {"middle", Role::additional, 0},     {"nameprefix", Role::prefix, 0},
    {"prefix", Role::prefix, 0},         {"namesuffix", Role::suffix, 0},
    {"suffix", Role::suffix, 0},         {"title", Role::titleorprefix, 0},
    {"company", Role::org, 0},           {"organization", Role::org, 0},
    {"organisation", Role::org, 0},      {"organizationname", Role::org, 0},
    {"companyname", Role::org, 0},       {"department", Role::department, 0},
    {"organizationdepartment", Role::department, 0},
    {"jobtitle", Role::title, 0},        {"organizationtitle", Role::title, 0},
    {"notes", Role::note, 0},            {"note", Role::note, 0},
    {"comments", Role::note, 0},         {"mobile", Role::phone, cell},
    {"cell", Role::phone, cell},         {"mobilenumber", Role::phone, cell},
    {"cellularnumber", Role::phone, cell},
    {"pager", Role::phone, pager},       {"pagernumber", Role::phone, pager},
    {"fax", Role::phone, fax},           {"faxnumber", Role::phone, fax},
    {"home", Role::phone, home},         {"work", Role::phone, work},
    {"homepage", Role::web, 0},          {"url", Role::web, 0},
};

struct AddressWord {
    const char* word;
    Part part;
};
// Compared with what remains of a key once its group is taken off, again as a whole word.
// "address" by itself counts as the street.
constexpr AddressWord addresswords[] = {
    {"street", Part::street},         {"streetaddress", Part::street},
    {"address", Part::street},        {"city", Part::locality},
    {"locality", Part::locality},     {"town", Part::locality},
    {"state", Part::region},          {"region", Part::region},
    {"province", Part::region},       {"postalcode", Part::postalcode},
    {"zipcode", Part::postalcode},    {"zip", Part::postalcode},
    {"postcode", Part::postalcode},   {"country", Part::country},
    {"countryregion", Part::country}, {"pobox", Part::pobox},
    {"extendedaddress", Part::extended}, {"formatted", Part::formatted},
};

std::optional<Part> addresspart(std::string_view word) {
    for (const AddressWord& a : addresswords)
        if (word == a.word) return a.part;
    return std::nullopt;
}

// "phone1value", "address2city", "email1type": web mail's numbered groups.
std::optional<Column> paircolumn(std::string_view key) {
    // For "phone1value" the digits end at 6, so the group is "phone1" and the attribute "value";
    // "phone1type" has the same group, which is how contactofrow finds the type for the value. A
    // key with no digit right behind the word is left to the other rules.
    for (const char* kind : {"phone", "email", "address", "website", "organization"}) {
        if (!startswith(key, kind)) continue;
        std::size_t i = std::string_view(kind).size();
        const std::size_t digits = i;
        while (i < key.size() && key[i] >= '0' && key[i] <= '9') ++i;
        if (i == digits) continue;
        const std::string_view group = key.substr(0, i);
        const std::string_view attribute = key.substr(i);
        Column c;
        c.group = std::string(group);
        const std::string_view k = kind;
        if (attribute == "type" || attribute == "label") {
            c.role = Role::pairtype;
        } else if (k == "organization") {
            c.role = attribute == "name"         ? Role::org
                     : attribute == "title"      ? Role::title
                     : attribute == "department" ? Role::department
                                                 : Role::none;
        } else if (k == "address") {
            const std::optional<Part> part = addresspart(attribute);
            if (!part) return Column{};
            c.role = Role::address;
            c.part = *part;
        } else if (attribute == "value") {
            c.role = k == "phone" ? Role::phone : k == "email" ? Role::email : Role::web;
        }
        return c;
    }
    return std::nullopt;
}

// The first rule that matches decides, so exact names stand before endings. "Home Phone 2" becomes
// "homephone2", is no exact name, loses its digit and matches the ending "phone", with the kind
// home.
Column columnof(std::string_view name) {
    const std::string key = keyof(name);
    Column c;
    // The writer's own name for the card column goes through keyof too, so that case and
    // punctuation do not matter on either side.
    if (key == keyof(cardcolumn)) {
        c.role = Role::card;
        return c;
    }
    if (std::optional<Column> pair = paircolumn(key)) return *pair;
    for (const Named& n : namedcolumns)
        if (key == n.key) return {n.role, n.kinds, {}, Part::street};
    const std::string_view bare = withoutdigits(key);
    // "E-mail Display Name" and "E-mail Type" ("SMTP") name no address.
    if (contains(key, "email") && !contains(key, "displayname") && !bare.ends_with("type"))
        return {Role::email, kindsofprefix(key) & (home | work), {}, {}};
    if (contains(key, "email")) return c;
    if (bare.ends_with("phone") || bare.ends_with("telephone") || bare.ends_with("phonenumber") ||
        bare.ends_with("fax"))
        return {Role::phone, kindsofprefix(key), {}, Part::street};
    if (contains(key, "webpage") || contains(key, "website") || contains(key, "webaddress"))
        return {Role::web, 0, {}, Part::street};
    // Addresses: "Home Street 2", "Business City", "Work ZipCode", "Home Address", "Country".
    for (const char* group : {"home", "business", "work", "other", "postal", "mailing", ""}) {
        // The empty group stands last and takes the whole word. "Postal Code" needs it: the group
        // "postal" leaves "code", which is no part, and the loop goes on until "" finds
        // "postalcode".
        if (!startswith(bare, group)) continue;
        const std::optional<Part> part = addresspart(bare.substr(std::string_view(group).size()));
        if (!part || *part == Part::formatted) continue;
        c.role = Role::address;
        c.part = *part;
        // Business and work columns share one group, so they fill one address even when a file
        // mixes the two words.
        c.group = std::string(group) == "business" ? "work" : group;
        c.kinds = kindsofprefix(c.group) & (home | work);
        return c;
    }
    return c;
}

// The result has one entry per header field, in the same order, as rows are matched to it by
// index.
std::vector<Column> columnsof(const std::vector<std::string>& header) {
    std::vector<Column> columns;
    for (const std::string& name : header) columns.push_back(columnof(name));
    // Needs every column known, hence the second pass: "Title" beside "Suffix" is taken as "Mr.",
    // while in a file with just "Name" and "Title" it is a job title.
    const bool namedtitles = std::any_of(columns.begin(), columns.end(), [](const Column& c) {
        return c.role == Role::title || c.role == Role::suffix;
    });
    for (Column& c : columns)
        if (c.role == Role::titleorprefix) c.role = namedtitles ? Role::prefix : Role::title;
    return columns;
}

// ---------------------------------------------------------------------------------------------
// Rows

// Web mail puts several values in one field: "555-0100 ::: 555-0101".
std::vector<std::string_view> values(std::string_view field) {
    // Gives at least one value, an empty one for an empty field. In "555-0100 ::: 555-0101" the
    // separator is found at 8, and 8 + 5 = 13 bytes are dropped to reach the second number. The
    // views point into the field.
    std::vector<std::string_view> out;
    for (std::size_t sep; (sep = field.find(" ::: ")) != std::string_view::npos;) {
        out.push_back(field.substr(0, sep));
        field.remove_prefix(sep + 5);
    }
    out.push_back(field);
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A type written by web mail: kind words ("* Home", "Work Fax"), or a label of the user's own.
void applytype(std::string_view type, Typed& t) {
    // Replaces the kinds the column gave. "* Work Fax" gives work and fax and no label; "Studio"
    // holds no kind word and becomes the label; "Other" gives neither, as it tells nothing about
    // the value.
    type = trimmed(type);
    if (type.starts_with("* ")) type = trimmed(type.substr(2));
    t.kinds = kindsinwords(type);
    const std::string key = keyof(type);
    if (t.kinds == 0 && !type.empty() && key != "other" && key != "main" && key != "primary")
        t.label = std::string(type);
}

// The separator is written only between two texts that both hold something, so an empty part
// leaves no stray comma or line break.
void appendline(std::string& to, std::string_view line, const char* between) {
    if (line.empty()) return;
    if (!to.empty()) to += between;
    to.append(line);
}

// Line breaks inside a field as one LF each.
std::string lf(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            // The LF of a CR LF is skipped, as its CR has already written one; a lone CR still
            // gives a break.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// What the columns of this writer carry of a contact, as the reader takes a field (its
// blanks around it dropped): the card counts only while those are as the card gives them.
Contact csvfields(const Contact& c) {
    // Only the members copied below are compared by settlecard: a difference in the note or an
    // address's kinds, say, does not cost the contact its card. Labels are left empty for the same
    // reason.
    auto field = [](const std::string& s) { return std::string(trimmed(s)); };
    Contact kept;
    kept.fn = field(c.fn);
    kept.given = field(c.given);
    kept.family = field(c.family);
    for (const Typed& t : c.phones) kept.phones.push_back({field(t.value), t.kinds, {}});
    for (const Typed& t : c.emails) kept.emails.push_back({field(t.value), t.kinds, {}});
    for (const std::string& url : c.urls) kept.urls.push_back(field(url));
    for (const Address& a : c.addresses) {
        Address parts;
        parts.street = field(a.street);
        parts.locality = field(a.locality);
        parts.region = field(a.region);
        parts.postalcode = field(a.postalcode);
        parts.country = field(a.country);
        // An address with none of these parts is left out, since a row with those fields empty
        // makes no address either.
        if (parts != Address{}) kept.addresses.push_back(std::move(parts));
    }
    return kept;
}

// The contact of a row; nothing when no known column holds anything.
std::optional<Contact> contactofrow(const std::vector<Column>& columns, const Record& r) {
    // A row may be shorter or longer than the header: absent fields count as empty, and surplus
    // ones are passed over.
    Contact c;
    std::string department;
    bool any = false;
    std::map<std::string, std::string, std::less<>> types;  // of the pairs' groups
    // Types are gathered in a pass of their own, so a type column may stand before or behind the
    // values it belongs to.
    for (std::size_t k = 0; k < columns.size() && k < r.fields.size(); ++k)
        if (columns[k].role == Role::pairtype) types[columns[k].group] = r.fields[k];
    std::vector<std::pair<std::string, Address>> addresses;
    // Finds the group's address or starts it, so addresses come in the order of their first filled
    // column, and the kinds are set just once. The reference holds only until another address is
    // added, so it is used at once and not kept.
    auto addressof = [&](const std::string& group, unsigned kinds) -> Address& {
        for (auto& [g, a] : addresses)
            if (g == group) return a;
        addresses.emplace_back(group, Address{});
        addresses.back().second.kinds = kinds;
        return addresses.back().second;
    };
    for (std::size_t k = 0; k < columns.size() && k < r.fields.size(); ++k) {
        const Column& col = columns[k];
        if (col.role == Role::none || col.role == Role::pairtype) continue;
        if (col.role == Role::card) {  // the card's own bytes, line ends and all
            // Neither trimmed nor given LF line ends, as the card is meant to come back byte for
            // byte.
            if (!r.fields[k].empty()) {
                c.card = r.fields[k];
                any = true;
            }
            continue;
        }
        const std::string text = lf(trimmed(r.fields[k]));
        // An empty field neither clears a value an earlier column gave nor makes the row count as
        // a contact. Where two filled columns share a role, the later one replaces the earlier,
        // except for notes and streets, which are joined as lines.
        if (text.empty()) continue;
        any = true;
        switch (col.role) {
            case Role::fullname: c.fn = text; break;
            case Role::given: c.given = text; break;
            case Role::family: c.family = text; break;
            case Role::additional: c.additional = text; break;
            case Role::prefix: c.prefix = text; break;
            case Role::suffix: c.suffix = text; break;
            case Role::org: c.org = text; break;
            case Role::department: department = text; break;
            case Role::title: c.title = text; break;
            case Role::note: appendline(c.note, text, "\n"); break;
            case Role::phone:
            case Role::email:
            case Role::web:
                for (std::string_view v : values(text)) {
                    if (trimmed(v).empty()) continue;
                    if (col.role == Role::web) {
                        c.urls.emplace_back(trimmed(v));
                        continue;
                    }
                    Typed t{std::string(trimmed(v)), col.kinds, {}};
                    // Columns outside a numbered group have an empty group, which is never a key
                    // of `types`, so they keep the kinds from their name.
                    if (const auto type = types.find(col.group); type != types.end())
                        applytype(type->second, t);
                    // A type such as "Mobile" says nothing of use about an e-mail address, so just
                    // home and work are let through.
                    if (col.role == Role::email) t.kinds &= home | work;
                    (col.role == Role::phone ? c.phones : c.emails).push_back(std::move(t));
                }
                break;
            case Role::address: {
                unsigned kinds = col.kinds;
                if (const auto type = types.find(col.group); type != types.end())
                    kinds = kindsinwords(type->second) & (home | work);
                Address& a = addressof(col.group, kinds);
                switch (col.part) {
                    case Part::street: appendline(a.street, text, "\n"); break;
                    case Part::locality: a.locality = text; break;
                    case Part::region: a.region = text; break;
                    case Part::postalcode: a.postalcode = text; break;
                    case Part::country: a.country = text; break;
                    case Part::pobox: a.pobox = text; break;
                    case Part::extended: a.extended = text; break;
                    case Part::formatted: a.label = text; break;
                }
                break;
            }
            default: break;
        }
    }
    if (!any) return std::nullopt;
    // Done after the loop because the organisation's column may stand behind the department's.
    // "Library" and "Maps" give "Library, Maps"; a department without an organisation stands
    // alone.
    if (!department.empty()) appendline(c.org, department, ", ");
    for (auto& [group, a] : addresses) c.addresses.push_back(std::move(a));
    return c;
}

// A card carried in its column counts while the other columns are as the card gives them.
void settlecard(Contact& c) {
    // Once a card was carried, the contact keeps it only by passing every test below. If a number
    // was changed in a spreadsheet from 555-0100 to 555-0199 but the card still has the old one,
    // the two sides differ, the card is dropped and the columns' values stand.
    if (!c.card) return;
    bool replaced = false;
    std::string card = cp1252ofutf8(*c.card, replaced);
    // Taken off first, so that each early return leaves the contact without a card.
    c.card.reset();
    if (replaced || card.find('\0') != std::string::npos) return;
    if (csvfields(contactofcard(card)) == csvfields(c)) c.card = std::move(card);
}

}  // namespace

// A returned text means refusal, and then `each` was not called; importcards relies on that when
// it goes on to try the file as vCards. Nothing returned means the rows were handed over, even if
// the last one was broken.
std::optional<std::string> readcsv(std::string_view file,
                                   const std::function<void(ContactResult&&)>& each) {
    // The cursor views this string, so it must live until the last row is read.
    const std::string text = filetext(file);
    // Past this test the text is not empty, so reading the header below cannot fail and its result
    // needs no look.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "it is empty";
    Records records(text, delimiterof(text));
    Record header;
    records.next(header);
    const std::vector<Column> columns = columnsof(header.fields);
    if (std::all_of(columns.begin(), columns.end(),
                    [](const Column& c) { return c.role == Role::none; }))
        return "it is no contacts list: its first line names no column that an address book has "
               "(such as \"First Name\", \"Phone\" or \"E-mail Address\")";
    // Counts records with the header as row 1, blank ones included. It differs from the line
    // number as soon as a quoted field holds a line break, which is why the message gives both.
    int row = 1;
    for (Record r; records.next(r);) {
        ++row;
        std::optional<Contact> c = contactofrow(columns, r);
        // Tested before the check for an empty row, so that an unclosed quote is reported even
        // when nothing in the row could be read. The contact built from the fields so far serves
        // only for its name: the full name, or else the family name.
        if (r.unclosed) {
            each(BrokenContact{
                c ? (c->fn.empty() ? c->family : c->fn) : std::string(),
                "row " + std::to_string(row) + ", from line " + std::to_string(r.line) +
                    ", has a quoted field that is not closed before the end of the file"});
            // The open field has taken in the rest of the file, so there are no more rows.
            break;
        }
        if (!c) continue;
        settlecard(*c);
        each(std::move(*c));
    }
    return std::nullopt;
}

}  // namespace contacts
