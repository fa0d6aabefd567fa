#include "contacts/contactsfile.h"

#include <algorithm>
#include <span>

#include "contacts/csvreader.h"
#include "contacts/csvwriter.h"
#include "contacts/sidebyside.h"
#include "contacts/vcardreader.h"
#include "contacts/vcardwriter.h"
#include "deck/cardorder.h"
#include "deck/cardtable.h"
#include "import/bytesource.h"

namespace contacts {

namespace {

bool endsnocase(std::string_view s, std::string_view ending) {
    // Without this check the subtraction below would wrap round for a name shorter than the
    // ending, and substr would throw.
    if (s.size() < ending.size()) return false;
    s = s.substr(s.size() - ending.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (deck::foldletter(static_cast<unsigned char>(s[i])) !=
            deck::foldletter(static_cast<unsigned char>(ending[i])))
            return false;
    return true;
}

bool isvcardname(std::string_view name) {
    return endsnocase(name, ".vcf") || endsnocase(name, ".vcard");
}

// The vCards of the cards from `first` to `last`, appended to `out`. Cards of the same text
// stand together, among the cards equal to them in the order, and get UIDs of their own.
void appendvcards(std::string& out, const deck::CardTable& table, int first, int last,
                  VcardVersion version) {
    // Cards that compare equal in the order can still differ in their bytes, so each distinct text
    // of the current run has a count of its own: the texts A, B, A in one run get the numbers 1, 1
    // and 2.
    std::vector<std::pair<std::string_view, int>> equal;
    for (int k = first; k <= last; ++k) {
        const std::string_view card = table.card(k);
        // A change in the order ends the run. The same text cannot come again later in a sorted
        // deck, so the list stays short.
        if (k > first && deck::comparecards(card, table.card(k - 1)) != 0) equal.clear();
        auto same = std::find_if(equal.begin(), equal.end(),
                                 [&](const auto& e) { return e.first == card; });
        if (same == equal.end()) same = equal.insert(equal.end(), {card, 0});
        appendvcard(out, card, version, carduid(card, ++same->second));
    }
}

}  // namespace

FileBytes readcontactsfile(const std::string& name) {
    FileBytes file;
    cardimport::OpenedFile opened = cardimport::openfile(name);
    if (!opened.source) {
        file.missing = opened.missing;
        file.reason = opened.reason;
        return file;
    }
    const std::uint64_t size = opened.source->size();
    if (size > maxfilesize) {
        file.reason = "it is too large for a contacts file (" + std::to_string(size) + " bytes)";
        return file;
    }
    // Room that is not filled with zeros first, and pieces read side by side: copying a large
    // file's bytes out of the system's cache takes one thread far longer than several.
    const auto n = static_cast<std::size_t>(size);
    file.held = std::make_unique_for_overwrite<char[]>(n);
    const std::size_t pieces = partsfor(n);
    std::vector<std::string> reasons(pieces);
    // The bounds come from the same formula, so the pieces meet without gap or overlap: 10 bytes
    // in 3 pieces are 0-3, 3-6 and 6-10. Each piece has its own reason string, as they may fail at
    // the same time.
    sidebyside(pieces, [&](std::size_t k) {
        const std::size_t begin = k * n / pieces, end = (k + 1) * n / pieces;
        opened.source->readpiece(begin, std::span(file.held.get() + begin, end - begin), reasons[k]);
    });
    // One failed piece spoils the whole file. The reason given is that of the earliest piece in
    // the file, whichever failed first.
    for (std::string& reason : reasons)
        if (!reason.empty()) {
            file.reason = std::move(reason);
            file.held.reset();
            return file;
        }
    // The view points into the heap block, which stays where it is when the FileBytes is moved.
    file.bytes = std::string_view(file.held.get(), n);
    file.ok = true;
    return file;
}

std::variant<std::vector<ImportResult>, std::string> importcards(std::string_view file,
                                                                 std::string_view name) {
    if (looksvcard(file) || isvcardname(name)) return vcardcards(file);
    // Each row becomes its card as it is read: a contact takes many times the room of a row.
    std::vector<ImportResult> cards;
    if (std::optional<std::string> refused =
            readcsv(file, [&](ContactResult&& r) { cards.push_back(importresult(std::move(r))); })) {
        // A vCard file behind some lines of something else.
        auto vcards = vcardcards(file);
        if (std::holds_alternative<std::vector<ImportResult>>(vcards)) return vcards;
        return std::move(*refused);
    }
    return cards;
}

std::optional<ExportType> typeofname(std::string_view name, ExportType vcard) {
    if (endsnocase(name, ".csv")) return ExportType::csv;
    // The caller may pass csv as its chosen type, which says nothing about a vCard version; 3.0 is
    // taken then.
    if (endsnocase(name, ".vcf") || endsnocase(name, ".vcard"))
        return vcard == ExportType::csv ? ExportType::vcard30 : vcard;
    return std::nullopt;
}

std::string exportname(std::string name, ExportType chosen) {
    const std::size_t slash = name.rfind('/');
    // Only the part behind the last slash is looked at, so a dot in a directory's name does not
    // count: "lists.old/friends" still gets an ending, while "friends.txt" keeps its own and
    // "lists/" stays as it is.
    const std::string_view file =
        std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
    if (!file.empty() && file.find('.') == std::string_view::npos)
        name += chosen == ExportType::csv ? ".csv" : ".vcf";
    return name;
}

ExportType exporttype(std::string_view name, ExportType chosen) {
    return typeofname(name, chosen).value_or(chosen);
}

std::string exportbytes(const deck::CardTable& table, ExportType type) {
    if (type == ExportType::csv) {
        std::vector<std::string_view> cards;
        cards.reserve(static_cast<std::size_t>(table.numcards));
        for (int k = 1; k <= table.numcards; ++k) cards.push_back(table.card(k));
        return csvofcards(cards);
    }
    const VcardVersion version = type == ExportType::vcard40 ? VcardVersion::v40 : VcardVersion::v30;
    std::size_t size = 0;
    for (int k = 1; k <= table.numcards; ++k) size += table.card(k).size();
    // A large deck is written in parts side by side, each from a card unlike the one before it,
    // so that the UIDs of equal cards are numbered as in one pass.
    std::vector<int> firsts{1};
    // The parts are chosen by the expected size of the output, taken as three times the cards'
    // text.
    const std::size_t want = partsfor(size * 3);
    for (std::size_t p = 1; p < want; ++p) {
        // Even shares, moved on where needed: 100 cards in 4 parts would start at 1, 26, 51 and
        // 76, but if cards 24 to 28 are equal, the second part starts at 29. Starting at least one
        // past the previous start keeps each part non-empty.
        int k = std::max(firsts.back() + 1,
                         1 + static_cast<int>(p * static_cast<std::size_t>(table.numcards) / want));
        while (k <= table.numcards && deck::comparecards(table.card(k), table.card(k - 1)) == 0) ++k;
        if (k > table.numcards) break;
        firsts.push_back(k);
    }
    std::vector<std::string> parts(firsts.size());
    sidebyside(firsts.size(), [&](std::size_t p) {
        // In an empty deck the only part runs from 1 to 0, so it writes nothing and the export is
        // empty.
        const int last = p + 1 < firsts.size() ? firsts[p + 1] - 1 : table.numcards;
        std::size_t partsize = 0;
        for (int k = firsts[p]; k <= last; ++k) partsize += table.card(k).size();
        parts[p].reserve(partsize * 3 + static_cast<std::size_t>(last - firsts[p] + 1) * 400);
        appendvcards(parts[p], table, firsts[p], last, version);
    });
    if (parts.size() == 1) return std::move(parts.front());
    std::size_t total = 0;
    for (const std::string& part : parts) total += part.size();
    std::string out;
    out.reserve(total);
    for (const std::string& part : parts) out += part;
    return out;
}

}  // namespace contacts
