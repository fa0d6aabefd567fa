// The address a number goes to the desktop's phone application as: a tel: URI (RFC 3966), for
// the telephone programs that take such links to place the call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modem {

// "tel:" and the number as typed, with its digits, "*" and "#" and a leading "+" kept, each run of
// blanks and visual separators ("-", ".", "(", ")") between them written as one "-", and none at
// either end: "+1 (555) 718 3030" is "tel:+1-555-718-3030". "#" is written "%23", since a bare one
// would begin the URI's fragment. Nothing for a number with any other character (letters, the
// modem's "," and "W"), with no digit, or with "*" or "#" after a "+", which only a local number
// may hold.
std::optional<std::string> teladdress(std::string_view number);

}  // namespace modem
