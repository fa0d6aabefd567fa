// Contacts files as a whole: which reader a file needs, the cards an import offers, and the
// bytes of an export of the deck in each of its types.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "contacts/cardcontact.h"
#include "contacts/contact.h"

namespace deck {
class CardTable;
}

namespace contacts {

// The largest contacts file an import reads; address books with photos of every contact are
// large, but not this large.
inline constexpr std::size_t maxfilesize = 256u << 20;

// A whole contacts file, or why it cannot be read.
struct FileBytes {
    bool ok = false;
    bool missing = false;  // there is no file of that name
    std::string_view bytes;  // the file's, which `held` holds
    std::string reason;
    std::unique_ptr<char[]> held;
};

// Reads the file `name` (as given, relative to the current directory): a regular file only, of
// at most maxfilesize bytes. A large file is read in pieces side by side.
FileBytes readcontactsfile(const std::string& name);

// The contacts of a vCard file (by its text, or a name ending in .vcf or .vcard) or of a CSV
// file, each as the card it gives; or why the file is no contacts file.
std::variant<std::vector<ImportResult>, std::string> importcards(std::string_view file,
                                                                 std::string_view name);

enum class ExportType { vcard30, vcard40, csv };

// The type a file name's ending asks for: .csv is CSV, .vcf and .vcard are vCard of the
// `vcard` version; nothing for any other ending.
std::optional<ExportType> typeofname(std::string_view name, ExportType vcard = ExportType::vcard30);

// The name of an export: a file name with no ending at all gets the ending of `chosen`.
std::string exportname(std::string name, ExportType chosen);

// The type an export is written in: the name's ending where it names one (a vCard file in
// the version chosen), the chosen type otherwise.
ExportType exporttype(std::string_view name, ExportType chosen);

// Every card of the deck, in its order, as a file of that type.
std::string exportbytes(const deck::CardTable& table, ExportType type);

}  // namespace contacts
