// Writes cards as a CSV file (RFC 4180, UTF-8 with a byte order mark, CR LF): a header row,
// then a row per card with its full, given and family names, each number and e-mail address in
// columns of its own, the web addresses, the address, and the whole card in the last column,
// which brings the card back unchanged. The columns are named as web mail names them
// ("Phone 1 - Type", "Phone 1 - Value").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace contacts {

// The name of the column that holds the card itself.
inline constexpr std::string_view cardcolumn = "Vellumar Card";

std::string csvofcards(const std::vector<std::string_view>& cards);

}  // namespace contacts
