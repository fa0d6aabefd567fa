// Reads contacts from CSV files as mail programs, web mail and spreadsheets write them: RFC
// 4180 (quoted fields with commas, quotes and line breaks), commas, semicolons or tabs between
// fields, UTF-8 with or without a byte order mark, UTF-16, or Windows-1252 when the bytes are
// no UTF-8. The first row names the columns, in any order; the names of the common exports
// are known ("First Name", "Family Name", "Mobile Phone", "E-mail 2 Address", "Home Street",
// "Phone 1 - Type" and "Phone 1 - Value", ...), and other columns are passed over.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "contacts/contact.h"

namespace contacts {

// Gives `each` every row's contact in the file's order (rows with nothing in a known column left
// out), one at a time, so that a file of many rows is never held as contacts all at once; or
// says why the file is no contacts list, before giving any. A row that cannot be read is given
// as broken.
std::optional<std::string> readcsv(std::string_view file,
                                   const std::function<void(ContactResult&&)>& each);

}  // namespace contacts
