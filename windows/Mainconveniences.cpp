// The card window's smaller commands: the search window and the card list, the card font,
// always on top, the help and the about box.
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWindow>
#include <cmath>

#include "platform/accessibility.h"
#include "platform/cardeditor.h"
#include "platform/fontdialog.h"
#include "platform/helpwindow.h"
#include "platform/warningbox.h"
#include "windows/Aboutbox.h"
#include "windows/Main.h"
#include "windows/Search.h"
#include "windows/list.h"

// ---------------------------------------------------------------------------------------------
// Search and card list

void activatecardwindow(TForm1& main) {
    if (QWindow* w = main.windowHandle()) w->requestActivate();
    main.Memo1->setFocus();
}

void TForm1::Search1Click() {
    // The last text, ready to be typed over or searched again.
    TForm4& search = searchwindow();
    search.Edit1->setFocus();
    search.Edit1->selectAll();
    search.show();
    search.raise();
    search.activateWindow();
}

// With a text in the search window, its Find Next; without one, the window, to type it in.
void TForm1::FindNext1Click() {
    TForm4& search = searchwindow();
    if (search.Edit1->text().isEmpty())
        Search1Click();
    else
        search.BitBtn2Click();
}

void TForm1::List1Click() {
    // The list shows the deck as it is, typing on the card shown included.
    if (Memo1->modified()) textchange();
    TForm2& list = cardlist();
    const QSignalBlocker quiet(list.ListBox1);  // filling the list chooses no card
    list.ListBox1->clear();
    QStringList lines;
    lines.reserve(table.numcards);
    for (int k = 1; k <= table.numcards; ++k) lines << firstline(k, true);
    list.ListBox1->addItems(lines);
    list.ListBox1->setCurrentRow(table.curcard - 1);
    list.show();
    list.raise();
    list.activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Card font

namespace {

// The card font a chosen font stands for. The dialog has no colour: the card keeps its own.
deck::CardFont cardfontof(const QFont& f, const deck::CardFont& before, int dpi) {
    deck::CardFont c = before;
    c.name = f.family().toStdString();
    c.pitch = deck::Pitch::fpdefault;  // the family says what it is
    c.size = f.pointSize() > 0 ? f.pointSize()
                               : static_cast<int>(std::lround(f.pixelSize() * 72.0 / dpi));
    c.bold = f.bold();
    c.italic = f.italic();
    c.underline = f.underline();
    c.strikeout = f.strikeOut();
    return c;
}

}  // namespace

void TForm1::Setfont1Click() {
    if (!FontDialog1) {  // made when first asked for: it reads every font family there is
        FontDialog1 = new platform::FontDialog(this);
        FontDialog1->setObjectName("FontDialog1");
        platform::namefontdialog(*FontDialog1);
        platform::helpkey(FontDialog1, 1);  // the card window's page tells of Set Font
    }
    // OK without a change keeps the font as it is named, the desktop's own ("System") too.
    if (const std::optional<QFont> chosen = FontDialog1->choose(Memo1->font());
        chosen && *chosen != Memo1->font()) {
        cardfont = cardfontof(*chosen, cardfont, logicalDpiY());
        applycardfont();
    }
    writeinifile();
}

// ---------------------------------------------------------------------------------------------
// Always on top

namespace {

// The window keeps its place, size and focus: the flag goes to the window system as it is,
// without the new native window that setWindowFlags would make.
void staysontop(QWidget& window, bool on) {
    const Qt::WindowFlags flags = window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    window.overrideWindowFlags(flags);
    if (QWindow* w = window.windowHandle()) w->setFlags(flags);
}

}  // namespace

void TForm1::AlwaysonTop1Click() {
    ontop = !ontop;
    staysontop(*this, ontop);
    // The help is a window of its own: it would open behind a card window that stays on top.
    if (help_) staysontop(*help_, ontop);
    AlwaysonTop1->setText(ontop ? "Resume &Normal Pos." : "&Always on Top");
}

// ---------------------------------------------------------------------------------------------
// Help and about

platform::HelpWindow* TForm1::help() {
    if (!help_) {
        help_ = new platform::HelpWindow;
        help_->setWindowIcon(windowIcon());
        if (ontop) staysontop(*help_, true);
    }
    return help_;
}

void TForm1::Index1Click() {
    help()->showcontents();
}

void TForm1::About1Click() {
    aboutbox().exec();
}
