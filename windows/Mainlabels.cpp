// The card window's commands that open the label and envelope window and the return address
// window.
#include <QTextCursor>

#include "platform/cardeditor.h"
#include "windows/Main.h"
#include "windows/PrintLab.h"
#include "windows/Retnaddr.h"

void TForm1::openlabelwindow(print::Stock stock, bool withcard) {
    TForm3& window = labelwindow();
    window.selectstock(stock);
    QString text;
    if (withcard) {
        // What the editor shows now, typing not yet stored included.
        const QTextCursor cursor = Memo1->textCursor();
        text = cursor.hasSelection() ? cursor.selectedText() : Memo1->toPlainText();
    }
    window.setaddress(text);
    window.exec();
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
    returnaddresswindow().exec();
}
