// Arbitrary bytes as a deck file: the loader must never read outside them, and the table it
// fills keeps its invariants and writes back to a file that loads as the same deck.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "deck/cardorder.h"
#include "deck/deckfile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read beyond the input is a heap overflow.
    std::shared_ptr<char[]> block(new char[size]);
    std::memcpy(block.get(), data, size);
    const std::string_view bytes(block.get(), size);

    deck::CardTable table;
    const deck::LoadReport report = deck::loaddeck(table, block, bytes);
    check(report.present);
    check(table.numcards >= 0 && table.numcards <= deck::maxcards);
    check(table.numcards == 0 || table.iscard(table.curcard));
    check(report.leftout == 0 || table.numcards == deck::maxcards);
    for (int k = 1; k <= table.numcards; ++k) {
        const std::string_view card = table.card(k);
        check(card.find('\0') == std::string_view::npos);
        check(card.data() >= block.get() && card.data() + card.size() <= block.get() + size);
        if (k > 1) check(deck::comparecards(table.card(k - 1), card) <= 0);
    }

    const auto written = std::make_shared<std::string>(deck::deckbytes(table));
    deck::CardTable again;
    const deck::LoadReport second = deck::loaddeck(again, written, *written);
    check(second.damage.empty() && second.leftout == 0);
    check(again.numcards == table.numcards);
    for (int k = 1; k <= table.numcards; ++k)
        check(deck::comparecards(again.card(k), table.card(k)) == 0);
    return 0;
}
