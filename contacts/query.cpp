#include "contacts/query.h"

#include <algorithm>
#include <array>

#include "contacts/cardscan.h"
#include "contacts/utf8.h"
#include "deck/cardtable.h"

namespace contacts {

namespace {

// Each card byte in lower case: the ASCII letters, the accented capitals from 0xC0 to 0xDE
// (not the multiplication sign), and Š, Œ, Ž, Ÿ.
const std::array<char, 256>& lowercase() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            unsigned l = b;
            if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) l = b + 0x20;
            if (b == 0x8A || b == 0x8C || b == 0x8E) l = b + 0x10;
            if (b == 0x9F) l = 0xFF;
            t[b] = static_cast<char>(l);
        }
        return t;
    }();
    return table;
}

std::string lowered(std::string_view s) {
    const auto& lower = lowercase();
    std::string out(s);
    for (char& c : out) c = lower[static_cast<unsigned char>(c)];
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The words before an address on its line, without the punctuation between them and it or an
// item before them: "mail" of "555-1234, mail jane@example.com", "work" of "(work)".
std::string_view labelwords(std::string_view s) {
    const auto word = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
    };
    while (!s.empty() && !word(s.front())) s.remove_prefix(1);
    while (!s.empty() && !word(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<QueryAddress> queryaddresses(const deck::CardTable& table, std::string_view text) {
    bool replaced = false;
    const std::string wanted = lowered(cp1252ofutf8(text, replaced));
    std::vector<QueryAddress> found;
    if (replaced || wanted.empty()) return found;
    for (int k = 1; k <= table.numcards; ++k) {
        const std::string_view card = table.card(k);
        if (lowered(card).find(wanted) == std::string::npos) continue;
        const std::vector<std::string_view> lines = cardlines(card);
        const std::string name = utf8of1252(trimmed(lines.empty() ? card : lines.front()));
        for (std::size_t l = 0; l < lines.size(); ++l)
            for (const CardItem& item : itemsonline(lines[l]))
                if (item.what == CardItem::email)
                    found.push_back({utf8of1252(item.text), name,
                                     l == 0 ? std::string() : utf8of1252(labelwords(item.label))});
    }
    return found;
}

}  // namespace contacts
