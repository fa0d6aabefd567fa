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

// The first card that could not be read, and how many there were.
struct TForm6::Skipped {
    int count = 0;
    int first = 0;
    cardimport::UnreadableCard card;
};

TForm6::TForm6(deck::CardTable& table, TForm7& review, QWidget* parent)
    : platform::DialogForm(parent, "Form6", "Microsoft Card File Convert", QSize(427, 98)),
      table_(table),
      review_(review) {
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
    Skipped skipped;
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
        skipped = offercards(std::get<cardimport::CardfileReader>(opened));
    }  // the file is closed here
    if (skipped.count == 0) return;
    const QString line = skipped.card.indexline.empty()
                             ? QString()
                             : QString(", \"%1\"").arg(fromcard(skipped.card.indexline));
    const QString first =
        QString("card %1%2: %3").arg(skipped.first).arg(line, skipped.card.reason.c_str());
    warningbox(this,
               skipped.count == 1
                   ? QString("One card in the card file %1 could not be read and was not "
                             "imported: %2.")
                         .arg(name, first)
                   : QString("%1 in the card file %2 could not be read and were not imported. "
                             "The first was %3.")
                         .arg(cards(skipped.count), name, first),
               Buttons::ok, 0);
}

// Offers the cards in index order, as many as the deck has room for; the user hears first
// of any that are left out.
TForm6::Skipped TForm6::offercards(cardimport::CardfileReader& reader) {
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
    Skipped skipped;
    for (int k = 1; k <= offered; ++k) {
        const cardimport::CardResult result = reader.card(k);
        if (const auto* card = std::get_if<cardimport::ImportedCard>(&result)) {
            review_.review(*card, k, offered);
        } else if (skipped.count++ == 0) {
            skipped.first = k;
            skipped.card = std::get<cardimport::UnreadableCard>(result);
        }
    }
    return skipped;
}
