#include "windows/Addcard.h"

#include <QLabel>
#include <QPushButton>
#include <limits>
#include <string_view>

#include "deck/cardlength.h"
#include "deck/cardtable.h"
#include "import/cardfile.h"
#include "platform/cardeditor.h"
#include "platform/dialogform.h"
#include "platform/warningbox.h"

namespace {

// The results the window closes with, beside Accepted (Add) and Rejected (Abort, close box).
constexpr int addallresult = 2;
constexpr int stopresult = 3;

// A card's length as the card window stores it: what its editor holds, without the closing
// line end.
std::size_t heldlength(std::string_view text) {
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    return text.size();
}

}  // namespace

TForm7::TForm7(deck::CardTable& table, QWidget* parent)
    : platform::DialogForm(parent, "Form7", "Import new card", QSize(448, 273)), table_(table) {
    Memo1 = new platform::CardEditor(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 12, 297, 249);
    Memo1->setFrameShape(QFrame::StyledPanel);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The length is checked when the card is added, so that an over-long text can be mended
    // here by any edit.
    Memo1->setlengthlimit(std::numeric_limits<int>::max());
    Memo1->setFont(platform::windowfont("System", 11));

    BitBtn1 = platform::glyphbutton(this, "BitBtn1", "&Add", platform::Glyph::ok);
    BitBtn1->setGeometry(320, 12, 117, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = platform::glyphbutton(this, "BitBtn2", "A&bort", platform::Glyph::abort);
    BitBtn2->setGeometry(320, 46, 117, 28);
    // The rest of a large file at once, either way.
    BitBtn3 = new QPushButton("Add A&ll", this);
    BitBtn3->setObjectName("BitBtn3");
    BitBtn3->setGeometry(320, 82, 58, 24);
    BitBtn4 = new QPushButton("&Stop", this);
    BitBtn4->setObjectName("BitBtn4");
    BitBtn4->setGeometry(380, 82, 57, 24);

    // Room for the card's number and all three notes.
    Notes = new QLabel(this);
    Notes->setObjectName("Notes");
    Notes->setGeometry(320, 116, 120, 145);
    Notes->setWordWrap(true);
    Notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Memo1->setAccessibleName("Card to import");
    setTabOrder(Memo1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm7::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm7::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { done(stopresult); });
    platform::helpkey(this, platform::importtopic);
}

TForm7::Review TForm7::review(const cardimport::ImportedCard& card, int k, int offered) {
    Memo1->setcardtext(card.text);
    // Which card this is, then a line for each thing that did not come in as it was.
    QStringList notes;
    if (card.picturedropped) notes << "Its picture was not imported.";
    if (card.cut) notes << "It was cut to fit a card.";
    if (card.replaced) notes << "Some characters came in as \"?\".";
    QString text = QString("Card %1 of %2.").arg(k).arg(offered);
    if (!notes.isEmpty()) text += "\n\n" + notes.join("\n");
    Notes->setText(text);
    Memo1->setFocus();
    cut_ = false;
    switch (exec()) {
        case QDialog::Accepted:
            return {Reviewed::added};
        case addallresult:
            return {Reviewed::addall, cut_};
        case stopresult:
            return {Reviewed::stop};
        default:
            return {Reviewed::skipped};
    }
}

void TForm7::BitBtn1Click() {
    std::string text = Memo1->cardtext();
    if (heldlength(text) > deck::maxcardlength) {
        platform::warningbox(
            this,
            QString("This card is %1 characters long, and a card holds at most %2 (a line break "
                    "counts as two). Shorten it before you add it, or choose Abort to leave it "
                    "out.")
                .arg(heldlength(text))
                .arg(deck::maxcardlength),
            platform::Buttons::ok, 0);
        return;
    }
    addcard(std::move(text));
    accept();
}

// The card as it stands, cut where it is longer than a card holds: Add All refuses none.
void TForm7::BitBtn3Click() {
    std::string text = Memo1->cardtext();
    if (heldlength(text) > deck::maxcardlength) text = deck::fittedcard(text, cut_);
    addcard(std::move(text));
    done(addallresult);
}

void TForm7::addcard(std::string text) {
    table_.cards[0] = deck::CardText(std::move(text));
    table_.insertcard();
    table_.deckchanged = true;
}
