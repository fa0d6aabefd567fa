// Contact files speak UTF-8 and cards Windows-1252: the conversions between them, and the
// guess at what an imported file is written in.
#pragma once

#include <string>
#include <string_view>

namespace contacts {

bool isutf8(std::string_view bytes);

// Whether every byte is ASCII: the same text in UTF-8, in Windows-1252 and in Latin-1.
bool isascii(std::string_view bytes);

// Card bytes as UTF-8; every byte has its character, so nothing is lost.
std::string utf8of1252(std::string_view bytes);
void appendutf8of1252(std::string& out, std::string_view bytes);

// UTF-8 as card bytes. A character the code page lacks, and a byte that is no UTF-8, becomes
// `replacement` (one per character); `replaced` is set when that happened.
std::string cp1252ofutf8(std::string_view utf8, bool& replaced, char replacement = '?');

// A file's bytes without a UTF-8 byte order mark, or, for UTF-16 with its byte order mark,
// converted to UTF-8 in `converted`.
std::string_view unicodebytes(std::string_view file, std::string& converted);

// A whole file's text as UTF-8: as unicodebytes() gives it, and when that is no UTF-8, taken as
// Windows-1252, which older programs write.
std::string filetext(std::string_view file);

// Bytes in a named character set as UTF-8. Unknown sets, and bytes that are not what their
// set says, are read as UTF-8 where they are valid UTF-8 and as Windows-1252 where not.
std::string textincharset(std::string_view bytes, std::string_view charset);

}  // namespace contacts
