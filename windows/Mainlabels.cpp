// The card window's commands that open the label and envelope window and the return address
// window.
#include <QTextCursor>

#include "deck/settings.h"
#include "platform/cardeditor.h"
#include "windows/Main.h"
#include "windows/PrintLab.h"
#include "windows/Retnaddr.h"

// Created at the first use and kept, so that each window keeps its state between showings.
TForm3& TForm1::labelwindow() {
    if (!Form3) Form3 = new TForm3(returnaddress, this);
    return *Form3;
}

void TForm1::openlabelwindow(print::Stock stock, bool withcard) {
    TForm3& form = labelwindow();
    form.selectstock(stock);
    QString text;
    if (withcard) {
        // What the editor shows now, typing not yet stored included.
        const QTextCursor cursor = Memo1->textCursor();
        text = cursor.hasSelection() ? cursor.selectedText() : Memo1->toPlainText();
    }
    form.setaddress(text);
    form.exec();
}

void TForm1::PrintEnvelope1Click() {
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    openlabelwindow(print::Stock::envelope, true);
}

void TForm1::PrintLabel1Click() {
    openlabelwindow(print::Stock::avery5262, true);
}

void TForm1::PrintaLabel1Click() {
    openlabelwindow(print::Stock::avery5262, false);
}

void TForm1::PrintanEnvelope1Click() {
    openlabelwindow(print::Stock::envelope, false);
}

void TForm1::ReturnAddress1Click() {
    if (!Form5) Form5 = new TForm5(returnaddress, deck::settingspath(homedir), this);
    Form5->exec();
}
