/*
 * Edits the return address in a box filled from the caller's array of lines. Each showing runs
 * FormActivate, which decodes the lines from Windows-1252 into Memo2. The exit button takes the
 * lines as the box displays them, encodes them back into the same array and writes that to the
 * settings file. The window closes as accepted only after the write succeeds. The array is held by
 * reference, so it must outlive the window.
 */
#include "windows/Retnaddr.h"

#include <QPlainTextEdit>
#include <QToolButton>

#include "deck/codepage.h"
#include "deck/profile.h"
#include "deck/settings.h"
#include "platform/dialogform.h"
#include "platform/displayedlines.h"
#include "platform/pictures.h"
#include "platform/warningbox.h"

TForm5::TForm5(std::array<std::string, 4>& returnaddress, std::string settingspath, QWidget* parent)
    : platform::DialogForm(parent, "Form5", "Enter Return Address", QSize(350, 198)),
      returnaddress_(returnaddress),
      settingspath_(std::move(settingspath)) {
    setFont(platform::windowfont("System", 13));
    const QFont boxfont = platform::windowfont("Arial", 13, true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(32, 24, 265, 57);
    Memo1->setFont(boxfont);
    Memo1->setPlainText(
        "Enter up to four lines of Return Address \n"
        "information. If you enter more than four \n"
        "lines only the first four will be used.");
    Memo1->setEnabled(false);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette instructions = Memo1->palette();
    // A disabled box is drawn with the Disabled colours, so that group is set too; without it the
    // instructions would show in the greyed text colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        instructions.setColor(group, QPalette::Base, instructions.color(QPalette::Button));
        instructions.setColor(group, QPalette::Text, QColor(0, 0, 0x80));  // navy
    }
    Memo1->setPalette(instructions);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName("Memo2");
    Memo2->setGeometry(32, 96, 265, 89);
    Memo2->setFont(boxfont);
    Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this, Tab would type a tab character into the address instead of moving to the
    // button.
    Memo2->setTabChangesFocus(true);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(312, 24, 25, 25);
    SpeedButton1->setIcon(platform::picture("exit"));
    SpeedButton1->setIconSize(QSize(18, 18));
    SpeedButton1->setText("E&xit");  // shown as the picture alone; gives the access key
    SpeedButton1->setToolTip("Exit");
    // A mouse click on the button leaves the focus in the address box.
    SpeedButton1->setFocusPolicy(Qt::TabFocus);

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm5::SpeedButton1Click);
    platform::enterpressesfocusedbutton(*this);
    platform::helpkey(this, platform::returnaddresstopic);
    // The picture button by its hint, the box by what it holds.
    SpeedButton1->setAccessibleName("Exit");
    Memo2->setAccessibleName("Return address");
}

// The window is loaded each time it is shown, not when the focus comes back from a box of its
// own: an error box over it must not undo what the user typed.
void TForm5::showEvent(QShowEvent* e) {
    FormActivate();
    platform::DialogForm::showEvent(e);
}

// Joins the lines with three breaks, so an empty line keeps its place: "A", "", "B", "" gives the
// box four lines, the second and the last empty.
void TForm5::FormActivate() {
    QString text;
    for (std::size_t i = 0; i < returnaddress_.size(); ++i) {
        if (i > 0) text += '\n';
        text += QString::fromStdU16String(deck::decode1252(returnaddress_[i]));
    }
    Memo2->setPlainText(text);
    Memo2->setFocus();
}

// value() gives an empty string past the end of the list, so with two lines displayed the third
// and fourth stored lines become empty. Lines after the fourth are not read.
void TForm5::SpeedButton1Click() {
    const QStringList shown = platform::displayedlines(*Memo2);
    for (std::size_t i = 0; i < returnaddress_.size(); ++i)
        returnaddress_[i] = deck::encode1252(shown.value(int(i)).toStdU16String());
    try {
        deck::writereturnaddress(settingspath_, returnaddress_);
    } catch (const deck::ProfileWriteError& e) {
        // Returning before accept() keeps the window open with the typed text, so that the user
        // can press the button again.
        platform::errorbox(this, e.what());
        return;
    }
    accept();
}
