/*
 * Shows the card list and keeps the card window in step with it: a new current row sets
 * main_.table.curcard and redraws that card. The dialog follows the program's focus changes and
 * closes once the focus has been on the list and moves to another form window. Hiding it empties
 * the list and resets active_, so the next opening starts afresh.
 */
#include "windows/list.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QWindow>

#include "platform/cardeditor.h"
#include "platform/dialogform.h"
#include "platform/formactivation.h"
#include "platform/pictures.h"
#include "platform/warningbox.h"
#include "windows/Main.h"

TForm2::TForm2(TForm1& main) : QDialog(&main), main_(main) {
    setObjectName("Form2");
    platform::dialogframe(*this);
    setWindowTitle("Card List");
    setFixedSize(348, 273);
    setFont(platform::windowfont("MS Sans Serif", 11));
    setSizeGripEnabled(false);

    Label1 = new QLabel("List of All Cards", this);
    Label1->setObjectName("Label1");
    Label1->move(8, 8);
    Label1->adjustSize();

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(10, 28, 297, 241);
    ListBox1->setFont(platform::windowfont("Arial", 11));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(312, 19, 25, 25);
    SpeedButton1->setIcon(platform::picture("exit"));
    SpeedButton1->setIconSize(QSize(18, 18));
    SpeedButton1->setAccessibleName("Back to the card");
    SpeedButton1->setFocusPolicy(Qt::TabFocus);

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm2::ListBox1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    // Enter or a double click on a line goes back to the card with it, as the door does.
    connect(ListBox1, &QListWidget::activated, this, &TForm2::SpeedButton1Click);
    // The signal is the application's, so it tells of focus moving between other windows too.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TForm2::focuswindowchanged);
    platform::enterpressesfocusedbutton(*this);
    platform::helpkey(this, 6);
    ListBox1->setAccessibleName("List of All Cards");  // the label above it
}

void TForm2::showEvent(QShowEvent* e) {
    if (!placed_) {  // centred on the screen the first time
        placed_ = true;
        platform::centreonscreen(*this);
    }
    QDialog::showEvent(e);
}

void TForm2::hideEvent(QHideEvent* e) {
    ListBox1->clear();
    active_ = false;
    QDialog::hideEvent(e);
}

void TForm2::ListBox1Click() {
    const int row = ListBox1->currentRow();
    // The row is -1 when there is no current line, as after clear(); the card shown then stays.
    if (row < 0) return;
    // Rows count from 0 and cards from 1: row 0 is card 1.
    main_.table.curcard = static_cast<std::int16_t>(row + 1);
    main_.showcard();
    main_.litealpha();
}

// Switching to another program leaves the list open; another window of this one closes it, but
// not a popup or a tooltip.
void TForm2::focuswindowchanged(QWindow* now) {
    // A null window means the focus went to another program.
    if (!now || !platform::isformwindow(now)) return;
    if (now == windowHandle()) {
        active_ = true;
    } else if (active_) {
        // Reset before closing, so that a focus change caused by the close does not come here
        // again. Until the list has had the focus, other windows do not close it.
        active_ = false;
        FormDeactivate();
    }
}

void TForm2::FormDeactivate() {
    ListBox1->clear();
    close();
}

void TForm2::SpeedButton1Click() {
    activatecardwindow(main_);
    close();
}
