#include "windows/importoffer.h"

#include <QStringList>
#include <algorithm>
#include <variant>
#include <vector>

#include "deck/cardtable.h"
#include "deck/codepage.h"
#include "deck/deckfile.h"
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

// What became of the cards offered: the first that could not be read and how many there were,
// and how an Add All or a Stop ended the import.
struct Offered {
    int unreadable = 0;
    int firstunreadable = 0;
    cardimport::UnreadableCard firstcard;
    int addedbyall = 0;  // cards Add All added, the one shown included
    int cutbyall = 0;    // of them, cards cut to fit
    int stoppedat = 0;   // the card shown at Stop
    int leftout = 0;     // the cards Stop left out

    void cannotread(int k, cardimport::CardResult& result) {
        if (unreadable++ > 0) return;
        firstunreadable = k;
        firstcard = std::get<cardimport::UnreadableCard>(std::move(result));
    }
};

// Add All: the cards from `from` on join the deck as they were composed, each cut to a card
// already where it was longer.
void addrest(deck::CardTable& table, int from, int offered,
             const std::function<cardimport::CardResult(int)>& card, Offered& o) {
    std::vector<deck::CardText> rest;
    for (int k = from; k <= offered; ++k) {
        cardimport::CardResult result = card(k);
        if (auto* imported = std::get_if<cardimport::ImportedCard>(&result)) {
            o.cutbyall += imported->cut ? 1 : 0;
            rest.emplace_back(std::move(imported->text));
        } else {
            o.cannotread(k, result);
        }
    }
    o.addedbyall += static_cast<int>(rest.size());
    if (rest.empty()) return;
    table.insertall(std::move(rest));
    table.deckchanged = true;
}

// The entries offered: every one where the deck has room for them all; otherwise as many as
// hold the cards it has room for, since an entry that cannot be read takes no room.
int offeredentries(int count, int room, const std::function<cardimport::CardResult(int)>& card) {
    if (count <= room) return count;
    if (room <= 0) return 0;
    int readable = 0;
    for (int k = 1; k <= count; ++k)
        if (std::holds_alternative<cardimport::ImportedCard>(card(k)) && ++readable == room)
            return k;
    return count;
}

}  // namespace

void offerforreview(QWidget* parent, deck::CardTable& table, TForm7& review,
                    const ImportWords& words, int count,
                    const std::function<cardimport::CardResult(int)>& card,
                    const std::function<void()>& savedeck) {
    auto items = [&](int n) { return counted(n, words.one, words.many); };
    auto cards = [](int n) { return counted(n, "card", "cards"); };
    // "the first card", "the first 3 cards"
    auto some = [&](int n) { return n == 1 ? words.one : items(n); };
    const int room = deck::maxcards - table.numcards;
    const int offered = offeredentries(count, room, card);
    if (offered < count) {
        warningbox(parent,
                   room == 0
                       ? QString("The deck already holds %1, as many as it can hold. None "
                                 "of the %2 in the %3 %4 can be imported.")
                             .arg(cards(table.numcards), items(count), words.filekind, words.file)
                       : QString("The %1 %2 holds %3, but the deck has room for only %4 "
                                 "more. Only the first %5 will be offered; the last %6 %7 "
                                 "left out.")
                             .arg(words.filekind, words.file, items(count), cards(room), some(room),
                                  some(count - offered), count - offered == 1 ? "is" : "are"),
                   Buttons::ok, 0);
    }
    Offered o;
    for (int k = 1; k <= offered; ++k) {
        cardimport::CardResult result = card(k);
        const auto* imported = std::get_if<cardimport::ImportedCard>(&result);
        if (!imported) {
            o.cannotread(k, result);
            continue;
        }
        const TForm7::Review r = review.review(*imported, k, offered);
        if (r.how == TForm7::Reviewed::stop) {
            o.stoppedat = k;
            o.leftout = offered - k + 1;
            break;
        }
        if (r.how == TForm7::Reviewed::addall) {
            o.addedbyall = 1;  // the card shown, which Add All has added
            o.cutbyall = r.cut ? 1 : 0;
            addrest(table, k + 1, offered, card, o);
            break;
        }
    }
    // The cards are on disk before anything more is said. Many new cards are laid out together
    // first, so that the saves after this one write them from there.
    if (table.deckchanged) {
        deck::packcards(table);
        savedeck();
    }

    QStringList told;
    if (o.addedbyall > 0) {
        QString text = QString("Add All added %1 to the deck.").arg(cards(o.addedbyall));
        if (o.cutbyall == 1)
            text += " 1 of them was longer than a card holds and was cut to fit.";
        else if (o.cutbyall > 1)
            text += QString(" %1 of them were longer than a card holds and were cut to fit.")
                        .arg(o.cutbyall);
        told << text;
    }
    if (o.leftout > 0) {
        told << QString("Stop left out %1 of the %2 %3, from %4 %5 on.")
                    .arg(items(o.leftout), words.filekind, words.file, words.one)
                    .arg(o.stoppedat);
    }
    if (o.unreadable > 0) {
        const QString line = o.firstcard.indexline.empty()
                                 ? QString()
                                 : QString(", \"%1\"").arg(fromcard(o.firstcard.indexline));
        const QString named = QString("%1 %2%3: %4")
                                  .arg(words.one)
                                  .arg(o.firstunreadable)
                                  .arg(line, o.firstcard.reason.c_str());
        told << (o.unreadable == 1
                     ? QString("One %1 in the %2 %3 could not be read and was not imported: %4.")
                           .arg(words.one, words.filekind, words.file, named)
                     : QString("%1 in the %2 %3 could not be read and were not imported. The "
                               "first was %4.")
                           .arg(items(o.unreadable), words.filekind, words.file, named));
    }
    if (!told.isEmpty()) warningbox(parent, told.join("\n\n"), Buttons::ok, 0);
}
