// What both contacts readers must hold to, whatever bytes they are given: every card an import
// offers fits the card editor and holds no NUL, every contact that cannot be read says why, and every card
// offered comes back unchanged through an export of the given type.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "contacts/contactsfile.h"
#include "deck/cardtable.h"

namespace fuzzcheck {

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline void checkimport(std::string_view bytes, std::string_view name, contacts::ExportType type) {
    auto read = contacts::importcards(bytes, name);
    if (const auto* refused = std::get_if<std::string>(&read)) {
        check(!refused->empty());
        return;
    }
    for (const contacts::ImportResult& r : std::get<std::vector<contacts::ImportResult>>(read)) {
        if (const auto* broken = std::get_if<contacts::BrokenContact>(&r)) {
            check(!broken->reason.empty());
            continue;
        }
        const std::string& text = std::get<contacts::ComposedCard>(r).text;
        check(text.size() <= contacts::cardlength + 2);  // empty, as an empty card exported
        check(text.find('\0') == std::string::npos);
        deck::CardTable table;
        table.cards[0] = text;
        table.insertcard();
        const std::string out = contacts::exportbytes(table, type);
        auto back = contacts::importcards(out, type == contacts::ExportType::csv ? "x.csv" : "x.vcf");
        const auto& cards = std::get<std::vector<contacts::ImportResult>>(back);
        check(cards.size() == 1);
        check(std::get<contacts::ComposedCard>(cards[0]).text == text);
    }
}

}  // namespace fuzzcheck
