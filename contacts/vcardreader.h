// Reads vCard files of versions 2.1, 3.0 and 4.0, one or many contacts in a file, as real
// programs write them: folded lines (a blank or a tab starts a continuation), quoted-printable
// values and the character sets of 2.1, the escapes of 3.0 and 4.0 ("\n", "\,", "\;"), grouped
// properties ("item1.TEL" and the label "item1.X-ABLabel" gives it), "TEL;VALUE=uri:tel:...",
// names in any case, CR LF or LF, a byte order mark, UTF-16. Pictures and properties a card has
// no use for are passed over.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "contacts/cardcontact.h"
#include "contacts/contact.h"

namespace contacts {

// Every contact of the file in its order, or why the file is no vCard file. A contact that
// cannot be read is given as broken, saying what and on which line; the others are read all
// the same. A contact that carries the card it was exported from keeps that card only while
// its fields are still the ones the card gives.
std::variant<std::vector<ContactResult>, std::string> readvcards(std::string_view file);

// The same, each contact made the card it gives as soon as it is read (importresult()), so that
// a large file's contacts are never all held at once.
std::variant<std::vector<ImportResult>, std::string> vcardcards(std::string_view file);

// Whether a file's text begins like a vCard file (its first line that is not blank).
bool looksvcard(std::string_view file);

}  // namespace contacts
