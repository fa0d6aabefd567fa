// The card window's dialling commands: the modem setup, and dialling the selected number.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/cardeditor.h"
#include "platform/oneline.h"
#include "platform/warningbox.h"
#include "windows/Comsetup.h"
#include "windows/Dialer.h"
#include "windows/Main.h"

namespace {

// A selection of the card as the card counts it, a line break being CR LF.
QString selectedcardtext(const platform::CardEditor& editor) {
    QString text = editor.textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

}  // namespace

void TForm1::ModemSetup1Click() {
    TForm13& setup = modemsetup();
    setup.ComboBox1->setEditText(QString::fromStdString(commport));
    setup.setdialthrough(dialthrough);
    setup.exec();
}

void TForm1::DialPhone1Click() {
    if (!Memo1->textCursor().hasSelection()) {
        platform::warningbox(this, "Use the cursor to highlight the number you wish to dial.",
                             platform::Buttons::ok, 20);
        return;
    }
    // The index line doubles each "&" for the tabs; this label shows its text as it is.
    TForm12& dialing = dialer();
    dialing.Label2->setText(firstline(table.curcard, true).replace("&&", "&"));
    // The field is one line and takes as much as fits a dial command.
    dialing.Edit1->setText(platform::oneline(selectedcardtext(*Memo1).left(127)));
    dialing.Memo1->setPlainText("Check the number to be dialed and click the Dial button.");
    dialing.exec();
}
