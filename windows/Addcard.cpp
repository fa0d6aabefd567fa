#include "windows/Addcard.h"

#include <QLabel>
#include <QPushButton>
#include <limits>
#include <string_view>

#include "deck/cardtable.h"
#include "import/cardfile.h"
#include "platform/cardeditor.h"
#include "platform/dialogform.h"
#include "platform/warningbox.h"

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
    BitBtn1->setGeometry(320, 12, 117, 30);
    BitBtn1->setDefault(true);
    BitBtn2 = platform::glyphbutton(this, "BitBtn2", "A&bort", platform::Glyph::abort);
    BitBtn2->setGeometry(320, 50, 117, 30);

    Notes = new QLabel(this);
    Notes->setObjectName("Notes");
    Notes->setGeometry(320, 94, 120, 167);
    Notes->setWordWrap(true);
    Notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Memo1->setAccessibleName("Card to import");
    setTabOrder(Memo1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm7::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm7::review(const cardimport::ImportedCard& card, int k, int offered) {
    Memo1->setcardtext(card.text);
    QStringList notes{QString("Card %1 of %2.").arg(k).arg(offered)};
    if (card.picturedropped) notes << "The picture on this card was not imported, only its text.";
    if (card.cut) notes << "This card was longer than a card can hold and was cut to fit.";
    Notes->setText(notes.join("\n\n"));
    Memo1->setFocus();
    exec();
}

void TForm7::BitBtn1Click() {
    std::string text = Memo1->cardtext();
    // A card as the card window stores it: what its editor holds, and a closing line end.
    std::string_view held = text;
    if (held.ends_with("\r\n")) held.remove_suffix(2);
    if (held.size() > platform::CardEditor::maxlength) {
        platform::warningbox(
            this,
            QString("This card is %1 characters long, and a card holds at most %2 (a line break "
                    "counts as two). Shorten it before you add it, or choose Abort to leave it "
                    "out.")
                .arg(held.size())
                .arg(platform::CardEditor::maxlength),
            platform::Buttons::ok, 0);
        return;
    }
    table_.cards[0] = deck::CardText(std::move(text));
    table_.insertcard();
    table_.deckchanged = true;
    accept();
}
