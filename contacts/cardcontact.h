// From a card to a contact and back. A card is free text whose first line is its index line;
// a contact has fields. Cards are Windows-1252 bytes, contacts UTF-8.
//
// Card to contact: the index line, trimmed, is the full name, and "Last, First" gives the
// family and given names; every number, e-mail and web address on the card is one of the
// contact's; the lines between the index line and the first line holding one of those are its
// postal address, split into street, locality, region and postal code where its last line reads
// "City, ST 12345" or "12345 City" (a country may follow), else kept whole as street and label;
// the note is the whole card.
//
// Contact to card: the index line "Last, First" (else the full name, the organisation, the
// first e-mail address, number or web address), then organisation and title, the addresses as
// lines, each number as "Type<TAB>number", the e-mail and web addresses, and the note; cut to
// what the card editor holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "contacts/contact.h"
#include "deck/cardlength.h"

namespace contacts {

// What the card editor holds, a line break counting two.
inline constexpr std::size_t cardlength = deck::maxcardlength;

Contact contactofcard(std::string_view card);

struct ComposedCard {
    std::string text;      // Windows-1252, ending in CR LF
    bool cut = false;      // longer than a card holds, and cut to fit
    bool replaced = false; // characters the code page lacks became "?"
    bool picture = false;  // the contact had a picture, which a card cannot hold
};

// The card a contact gives: the card it was exported from when it carries one, else one
// composed from its fields. Nothing when it holds no text at all.
std::optional<ComposedCard> cardofcontact(Contact contact);

// A card an import offers, or a contact that gives none.
using ImportResult = std::variant<ComposedCard, BrokenContact>;

// What an import makes of a contact read from a file: the card it gives, or why it gives none.
ImportResult importresult(ContactResult&& contact);

// A card text cut to what the card editor holds, never between CR and LF, ending in CR LF.
// True when it had to be cut.
bool cuttofit(std::string& text);

}  // namespace contacts
