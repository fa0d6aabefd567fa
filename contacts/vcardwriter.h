// Writes cards as vCards of version 3.0 or 4.0: UTF-8, CR LF, lines folded at 75 bytes. Each
// vCard holds the fields the card gives, the whole card as its NOTE for the programs that show
// it, and the card itself, byte for byte, as X-VELLUMAR-CARD, which brings it back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace contacts {

enum class VcardVersion { v30, v40 };

// The parameter of X-VELLUMAR-CARD that holds the hash of the vCard's field lines, which follow
// it up to END:VCARD, and of the card's value (fieldshash()).
inline constexpr std::string_view fieldsparameter = "X-VELLUMAR-FIELDS";

// The UID of a card: a UUID made from its text, so that an unchanged card keeps it; the n-th
// card of the same text (n from 1) gets one of its own.
std::string carduid(std::string_view card, int occurrence = 1);

// Appends the vCard of one card.
void appendvcard(std::string& out, std::string_view card, VcardVersion version,
                 std::string_view uid);

}  // namespace contacts
