#include "windows/Mscard.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <variant>

#include "deck/cardtable.h"
#include "deck/codepage.h"
#include "import/cardfile.h"
#include "platform/warningbox.h"
#include "windows/Addcard.h"

namespace {

using platform::Buttons;
using platform::warningbox;

QString fromcard(std::string_view bytes) {
    return QString::fromStdU16String(deck::decode1252(bytes));
}

QString cards(int n) {
    return n == 1 ? QString("1 card") : QString("%1 cards").arg(n);
}

}  // namespace

// What became of the cards offered: the first that could not be read and how many there were,
// and how an Add All or a Stop ended the import.
struct TForm6::Offered {
    int unreadablecount = 0;
    int firstunreadable = 0;
    cardimport::UnreadableCard card;
    int addedbyall = 0;  // cards Add All added, the one shown included
    int cutbyall = 0;    // of them, cards cut to fit
    int stoppedat = 0;   // the card shown at Stop
    int leftout = 0;     // the cards Stop left out

    void unreadable(int k, cardimport::CardResult& result) {
        if (unreadablecount++ > 0) return;
        firstunreadable = k;
        card = std::get<cardimport::UnreadableCard>(std::move(result));
    }
};

TForm6::TForm6(deck::CardTable& table, TForm7& review, std::function<void()> savedeck,
               QWidget* parent)
    : platform::DialogForm(parent, "Form6", "Microsoft Card File Convert", QSize(427, 98)),
      table_(table),
      review_(review),
      savedeck_(std::move(savedeck)) {
    Label1 = new QLabel("Name of Card File:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 10, 395, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(16, 32, 395, 24);
    Label1->setBuddy(Edit1);

    BitBtn1 = platform::glyphbutton(this, "BitBtn1", "OK", platform::Glyph::ok);
    BitBtn1->setGeometry(226, 63, 90, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = platform::glyphbutton(this, "BitBtn2", "Abort", platform::Glyph::abort);
    BitBtn2->setGeometry(321, 63, 90, 28);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm6::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    platform::helpkey(this, platform::importtopic);
}

// Each import starts in the name box, the name typed last selected, so that typing replaces it.
void TForm6::showEvent(QShowEvent* e) {
    platform::DialogForm::showEvent(e);
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm6::BitBtn1Click() {
    getcardfile();
    accept();
}

void TForm6::getcardfile() {
    const QString name = Edit1->text();
    Offered o;
    {
        cardimport::OpenedFile file = cardimport::openfile(QFile::encodeName(name).toStdString());
        if (!file.source) {
            QString text = "Invalid filename";
            if (!file.missing) text += QString("\n\n%1: %2").arg(name, file.reason.c_str());
            warningbox(this, text, Buttons::ok, 0);
            return;
        }
        auto opened = cardimport::CardfileReader::open(std::move(file.source));
        if (const auto* problem = std::get_if<std::string>(&opened)) {
            warningbox(this,
                       QString("The card file %1 cannot be read: %2. No card was imported.")
                           .arg(name, problem->c_str()),
                       Buttons::ok, 0);
            return;
        }
        o = offercards(std::get<cardimport::CardfileReader>(opened));
    }  // the file is closed here
    // The cards are on disk before anything more is said.
    if (table_.deckchanged) savedeck_();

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
        told << QString("Stop left out %1 of the card file %2, from card %3 on.")
                    .arg(cards(o.leftout), name)
                    .arg(o.stoppedat);
    }
    if (o.unreadablecount > 0) {
        const QString line = o.card.indexline.empty()
                                 ? QString()
                                 : QString(", \"%1\"").arg(fromcard(o.card.indexline));
        const QString first =
            QString("card %1%2: %3").arg(o.firstunreadable).arg(line, o.card.reason.c_str());
        told << (o.unreadablecount == 1
                     ? QString("One card in the card file %1 could not be read and was not "
                               "imported: %2.")
                           .arg(name, first)
                     : QString("%1 in the card file %2 could not be read and were not imported. "
                               "The first was %3.")
                           .arg(cards(o.unreadablecount), name, first));
    }
    if (!told.isEmpty()) warningbox(this, told.join("\n\n"), Buttons::ok, 0);
}

// Offers the cards in index order, as many as the deck has room for; the user hears first
// of any that are left out.
TForm6::Offered TForm6::offercards(cardimport::CardfileReader& reader) {
    const int count = reader.count();
    const int room = deck::maxcards - table_.numcards;
    const int offered = std::min(count, room);
    if (offered < count) {
        const QString name = Edit1->text();
        warningbox(this,
                   room == 0 ? QString("The deck already holds %1, as many as it can hold. None "
                                       "of the %2 in the card file %3 can be imported.")
                                   .arg(cards(table_.numcards), cards(count), name)
                             : QString("The card file %1 holds %2, but the deck has room for "
                                       "only %3 more. Only the first %3 will be offered; the "
                                       "last %4 are left out.")
                                   .arg(name, cards(count), cards(room), cards(count - room)),
                   Buttons::ok, 0);
    }
    Offered o;
    for (int k = 1; k <= offered; ++k) {
        cardimport::CardResult result = reader.card(k);
        const auto* card = std::get_if<cardimport::ImportedCard>(&result);
        if (!card) {
            o.unreadable(k, result);
            continue;
        }
        const TForm7::Review r = review_.review(*card, k, offered);
        if (r.how == TForm7::Reviewed::stop) {
            o.stoppedat = k;
            o.leftout = offered - k + 1;
            break;
        }
        if (r.how == TForm7::Reviewed::addall) {
            o.addedbyall = 1;  // the card shown, which Add All has added
            o.cutbyall = r.cut ? 1 : 0;
            addrest(reader, k + 1, offered, o);
            break;
        }
    }
    return o;
}

// Add All: the cards from `from` on join the deck as they were composed, each cut to a card
// already where it was longer.
void TForm6::addrest(cardimport::CardfileReader& reader, int from, int offered, Offered& o) {
    std::vector<deck::CardText> rest;
    for (int k = from; k <= offered; ++k) {
        cardimport::CardResult result = reader.card(k);
        if (auto* card = std::get_if<cardimport::ImportedCard>(&result)) {
            o.cutbyall += card->cut ? 1 : 0;
            rest.emplace_back(std::move(card->text));
        } else {
            o.unreadable(k, result);
        }
    }
    o.addedbyall += static_cast<int>(rest.size());
    if (rest.empty()) return;
    table_.insertall(std::move(rest));
    table_.deckchanged = true;
}
