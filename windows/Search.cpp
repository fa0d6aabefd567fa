#include "windows/Search.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>

#include "deck/cardsearch.h"
#include "deck/codepage.h"
#include "platform/cardeditor.h"
#include "platform/dialogform.h"
#include "platform/warningbox.h"
#include "windows/Main.h"

namespace {

// The bytes a card holds where it holds the text of the field: accents composed as the card
// editor composes them, and every line break (a text copied from a card has them) a CR LF.
// A character without a byte in the code page, or a NUL, is in no card: there is no text then.
std::optional<std::string> cardbytes(const QString& typed) {
    QString text = typed.normalized(QString::NormalizationForm_C);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar linebreak :
         {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(linebreak, u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    std::string bytes = deck::encode1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), '\0');
    if (bytes.find('\0') != std::string::npos) return std::nullopt;
    return bytes;
}

}  // namespace

TForm4::TForm4(TForm1& main) : QDialog(&main), main_(main) {
    setObjectName("Form4");
    platform::dialogframe(*this);
    // Above every other window, another program's too, while the user goes on working.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle("Search for:");
    setFixedSize(351, 88);
    setFont(platform::windowfont("MS Sans Serif", 11));
    setSizeGripEnabled(false);

    const QFont arial = platform::windowfont("Arial", 11);
    Label1 = new QLabel("Data to search for:", this);
    Label1->setObjectName("Label1");
    Label1->setFont(arial);
    Label1->move(8, 8);
    Label1->adjustSize();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setFont(arial);
    Edit1->setGeometry(16, 24, 321, 21);
    Edit1->setMaxLength(static_cast<int>(deck::maxsearchlength));

    auto button = [this](const char* name, const char* caption, int x) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(x, 56, 75, 25);
        return b;
    };
    BitBtn1 = button("BitBtn1", "&Find First", 48);
    BitBtn2 = button("BitBtn2", "Find &Next", 144);
    BitBtn3 = button("BitBtn3", "&Cancel", 240);
    // Enter is Find First, or the button that has the focus.
    BitBtn1->setDefault(true);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm4::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm4::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm4::BitBtn3Click);
    platform::helpkey(this, 6);
    Edit1->setAccessibleName("Data to search for");  // the label above it
    // F3 is Find Next here as in the card window.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
            &TForm4::BitBtn2Click);
}

// Over the lower part of the card window, where the card window stands when the search window
// is first shown; after that it stays where the user puts it.
void TForm4::showEvent(QShowEvent* e) {
    if (!placed_) {
        placed_ = true;
        const QRect frame = platform::outerframe(main_);
        platform::moveframe(*this, QPoint(frame.left(), frame.top() + frame.height() - 115));
    }
    QDialog::showEvent(e);
}

void TForm4::BitBtn1Click() {
    findfrom(false);
}

void TForm4::BitBtn2Click() {
    findfrom(true);
}

void TForm4::BitBtn3Click() {
    close();
}

void TForm4::findfrom(bool next) {
    deck::CardTable& table = main_.table;
    // Showing the card found would drop the new card's text.
    if (table.curcard == 0) {
        main_.newcarderror();
        return;
    }
    // Typing on the card shown is stored first, as leaving the card stores it; the card may
    // move, and Find Next goes on from where it is now.
    if (main_.Memo1->modified()) main_.textchange();

    const std::optional<std::string> text = cardbytes(Edit1->text());
    const std::optional<deck::Found> hit =
        text ? deck::findcard(table, *text, next ? table.curcard + 1 : 1) : std::nullopt;
    if (!hit) {
        platform::warningbox(this, "The specified string was not found.", platform::Buttons::ok, 6);
        return;
    }
    table.curcard = static_cast<std::int16_t>(hit->card);
    main_.showcard();
    main_.litealpha();
    const std::string_view card = table.card(hit->card);
    QTextCursor c = main_.Memo1->textCursor();
    c.setPosition(static_cast<int>(deck::editoroffset(card, hit->offset)));
    c.setPosition(static_cast<int>(deck::editoroffset(card, hit->offset + text->size())),
                  QTextCursor::KeepAnchor);
    main_.Memo1->setTextCursor(c);
    activatecardwindow(main_);
}
