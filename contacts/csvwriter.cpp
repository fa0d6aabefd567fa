/*
 * Turns cards into one CSV text in two passes. The first makes a contact of every card and notes
 * the largest number of phones, e-mails and web addresses found on one card. The second writes a
 * header of that width and then a row for each card, so that all rows have the same number of
 * fields. A Row adds its fields to the shared output and ends its line when it goes out of scope.
 */
#include "contacts/csvwriter.h"

#include <algorithm>

#include "contacts/cardcontact.h"
#include "contacts/cardscan.h"
#include "contacts/charset.h"
#include "contacts/contact.h"
#include "contacts/utf8.h"

namespace contacts {

namespace {

// One row: fields parted by commas, each quoted when it holds a comma, a quote or a line break.
class Row {
public:
    explicit Row(std::string& out) : out_(out) {}
    // The line break comes from the destructor, so one row must go out of scope before the next
    // one writes a field; the header has a block of its own for this.
    ~Row() { out_ += "\r\n"; }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    void field(std::string_view text) {
        if (!first_) out_ += ',';
        first_ = false;
        if (CharSet<",\"\r\n">::find(text) == std::string_view::npos) {
            out_.append(text);
            return;
        }
        out_ += '"';
        for (const char c : text) {
            // A quote inside a quoted field is doubled: a"b comes out as "a""b".
            if (c == '"') out_ += '"';
            out_ += c;
        }
        out_ += '"';
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

std::string csvofcards(const std::vector<std::string_view>& cards) {
    std::vector<Contact> contacts;
    contacts.reserve(cards.size());
    std::size_t phones = 0, emails = 0, urls = 0;
    for (std::string_view card : cards) {
        contacts.push_back(contactofcard(card));
        phones = std::max(phones, contacts.back().phones.size());
        emails = std::max(emails, contacts.back().emails.size());
        urls = std::max(urls, contacts.back().urls.size());
    }
    std::string out = "\xEF\xBB\xBF";
    out.reserve(cards.size() * 1200);
    {
        Row header(out);
        for (const char* name : {"Name", "Given Name", "Family Name"}) header.field(name);
        for (std::size_t k = 1; k <= phones; ++k) {
            header.field("Phone " + std::to_string(k) + " - Type");
            header.field("Phone " + std::to_string(k) + " - Value");
        }
        for (std::size_t k = 1; k <= emails; ++k) {
            header.field("E-mail " + std::to_string(k) + " - Type");
            header.field("E-mail " + std::to_string(k) + " - Value");
        }
        for (std::size_t k = 1; k <= urls; ++k)
            header.field("Website " + std::to_string(k) + " - Value");
        for (const char* name : {"Address 1 - Street", "Address 1 - City", "Address 1 - Region",
                                 "Address 1 - Postal Code", "Address 1 - Country"})
            header.field(name);
        header.field(cardcolumn);
    }
    // Stands in for the address of a contact that has none, so that its five columns are still
    // written.
    static const Address none;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Contact& c = contacts[i];
        Row row(out);
        row.field(c.fn);
        row.field(c.given);
        row.field(c.family);
        // Missing phones are written as empty fields, which keeps the later columns under their
        // names: with `phones` at 3 and one number here, two empty pairs follow.
        for (std::size_t k = 0; k < phones; ++k) {
            row.field(k < c.phones.size() ? kindwords(c.phones[k].kinds, "Mobile") : "");
            row.field(k < c.phones.size() ? c.phones[k].value : "");
        }
        for (std::size_t k = 0; k < emails; ++k) {
            row.field(k < c.emails.size() ? kindwords(c.emails[k].kinds, "Mobile") : "");
            row.field(k < c.emails.size() ? c.emails[k].value : "");
        }
        for (std::size_t k = 0; k < urls; ++k) row.field(k < c.urls.size() ? c.urls[k] : "");
        // Only the first address has columns; the others are found in the card column alone.
        const Address& a = c.addresses.empty() ? none : c.addresses.front();
        for (const std::string* part : {&a.street, &a.locality, &a.region, &a.postalcode, &a.country})
            row.field(*part);
        row.field(utf8of1252(cards[i]));
    }
    return out;
}

}  // namespace contacts
