#include "windows/importoffer.h"

#include <algorithm>
#include <variant>

#include "deck/cardtable.h"
#include "deck/codepage.h"
#include "platform/warningbox.h"
#include "windows/Addcard.h"

namespace {

using platform::Buttons;
using platform::warningbox;

QString fromcard(std::string_view bytes) {
    return QString::fromStdU16String(deck::decode1252(bytes));
}

QString counted(int n, const QString& one, const QString& many) {
    return n == 1 ? "1 " + one : QString("%1 %2").arg(n).arg(many);
}

}  // namespace

void offerforreview(QWidget* parent, deck::CardTable& table, TForm7& review,
                    const ImportWords& words, int count,
                    const std::function<cardimport::CardResult(int)>& card) {
    auto items = [&](int n) { return counted(n, words.one, words.many); };
    auto cards = [](int n) { return counted(n, "card", "cards"); };
    const int room = deck::maxcards - table.numcards;
    const int offered = std::min(count, room);
    if (offered < count) {
        warningbox(parent,
                   room == 0 ? QString("The deck already holds %1, as many as it can hold. None "
                                       "of the %2 in the %3 %4 can be imported.")
                                   .arg(cards(table.numcards), items(count), words.filekind,
                                        words.file)
                             : QString("The %1 %2 holds %3, but the deck has room for only %4 "
                                       "more. Only the first %5 will be offered; the last %6 are "
                                       "left out.")
                                   .arg(words.filekind, words.file, items(count), cards(room),
                                        items(room), items(count - room)),
                   Buttons::ok, 0);
    }
    int unreadable = 0, first = 0;
    cardimport::UnreadableCard firstcard;
    for (int k = 1; k <= offered; ++k) {
        const cardimport::CardResult result = card(k);
        if (const auto* imported = std::get_if<cardimport::ImportedCard>(&result)) {
            review.review(*imported, k, offered);
        } else if (unreadable++ == 0) {
            first = k;
            firstcard = std::get<cardimport::UnreadableCard>(result);
        }
    }
    if (unreadable == 0) return;
    const QString line = firstcard.indexline.empty()
                             ? QString()
                             : QString(", \"%1\"").arg(fromcard(firstcard.indexline));
    const QString named =
        QString("%1 %2%3: %4").arg(words.one).arg(first).arg(line, firstcard.reason.c_str());
    warningbox(parent,
               unreadable == 1
                   ? QString("One %1 in the %2 %3 could not be read and was not imported: %4.")
                         .arg(words.one, words.filekind, words.file, named)
                   : QString("%1 in the %2 %3 could not be read and were not imported. The first "
                             "was %4.")
                         .arg(items(unreadable), words.filekind, words.file, named),
               Buttons::ok, 0);
}
