// A contact as address books exchange it: names, organisation, postal addresses, numbers,
// e-mail and web addresses and a note. Every text is UTF-8, and a line break inside a text is
// one LF, whatever the file held.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace contacts {

// The kinds a number or an address can be marked with; a set of them is a bit mask.
enum Kind : unsigned {
    home = 1,
    work = 2,
    cell = 4,
    fax = 8,
    pager = 16,
};

// A number or an e-mail address, with its kinds and the label a program gave it ("Studio").
struct Typed {
    std::string value;
    unsigned kinds = 0;
    std::string label;

    bool operator==(const Typed&) const = default;
};

struct Address {
    unsigned kinds = 0;
    std::string pobox, extended, street, locality, region, postalcode, country;
    std::string label;  // the address as lines, where its parts do not say it

    bool operator==(const Address&) const = default;
};

struct Contact {
    std::string fn;  // the full name as shown
    std::string family, given, additional, prefix, suffix;
    std::string org, title;
    std::vector<Address> addresses;
    std::vector<Typed> phones;
    std::vector<Typed> emails;
    std::vector<std::string> urls;
    std::string note;
    // The card this contact was exported from, exactly, with its own line ends.
    std::optional<std::string> card;
    bool picture = false;  // a photo or logo was there and was passed over

    bool operator==(const Contact&) const = default;
};

// A contact that could not be read, named as far as the file names it.
struct BrokenContact {
    std::string name;    // UTF-8; empty when the file gives none
    std::string reason;  // what is wrong, and where
};

using ContactResult = std::variant<Contact, BrokenContact>;

}  // namespace contacts
