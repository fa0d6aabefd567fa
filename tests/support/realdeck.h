// A deck as people keep one: names as "Last, First" and otherwise, companies, addresses of
// several countries, numbers in many styles, e-mail and web addresses, notes, accented letters
// and the other characters of Windows-1252, cards that came from a Cardfile file, cards of the
// same text, and a card as long as the editor allows.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> realisticdeck();

}  // namespace testsupport
