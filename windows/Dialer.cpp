#include "windows/Dialer.h"
#include "platform/pictures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "deck/codepage.h"
#include "modem/commands.h"
#include "modem/teladdress.h"
#include "platform/dialogform.h"
#include "platform/oneline.h"
#include "platform/phone.h"
#include "platform/warningbox.h"

namespace {

using platform::Buttons;
using platform::warningbox;

constexpr int helptopic = 20;

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* icon,
                    QRect place) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setIcon(platform::picture(icon));
    b->setAutoDefault(false);
    b->setGeometry(place);
    return b;
}

void colourtext(QWidget* w, QColor colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

}  // namespace

TForm12::TForm12(const std::string& commport, const deck::DialThrough& dialthrough, QWidget* parent)
    : QDialog(parent), commport_(commport), dialthrough_(dialthrough) {
    setObjectName("Form12");
    platform::dialogframe(*this);
    setWindowTitle("Dialer");
    setFixedSize(designwidth, designheight);
    colourtext(this, Qt::black);

    Label2 = new QLabel("Label2", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 8, designwidth - 16, 20);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setTextFormat(Qt::PlainText);  // a card's line, never markup
    colourtext(Label2, Qt::blue);

    Label1 = new QLabel("Number to Dial:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 36, 265, 18);

    Edit1 = new QLineEdit("Edit1", this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(16, 56, 265, 26);
    Edit1->setMaxLength(static_cast<int>(modem::maxnumber));
    // It follows "ATM1D" in one command line: a line break would end the command early and
    // hand the rest to the modem as a command of its own.
    Edit1->setValidator(new platform::OneLineValidator(Edit1));
    Label1->setBuddy(Edit1);

    Memo1 = new QPlainTextEdit("Memo1", this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(16, 92, 265, 84);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QPalette message = Memo1->palette();
    message.setColor(QPalette::Base, message.color(QPalette::Button));
    message.setColor(QPalette::Text, Qt::blue);
    Memo1->setPalette(message);
    Memo1->setAccessibleName("What to do next");

    BitBtn1 = button(this, "BitBtn1", "&Dial", "dial", {16, 188, 81, 30});
    BitBtn2 = button(this, "BitBtn2", "&Talk", "hang-up", {108, 188, 81, 30});
    BitBtn3 = button(this, "BitBtn3", "E&xit", "exit", {200, 188, 81, 30});

    // A command held up by the line's flow control waits up to its time: the window goes on
    // painting and the program hears its signals meanwhile, but takes no clicks or keys.
    line_.setwaiting([] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });

    connect(BitBtn1, &QPushButton::clicked, this, &TForm12::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm12::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm12::BitBtn3Click);
    platform::enterpressesfocusedbutton(*this);
    platform::helpkey(this, helptopic);
}

void TForm12::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    platform::centreonscreen(*this);
    fitcardline();
    FormActivate();
}

// A first line wider than the window keeps its beginning, which names the card, and ends in an
// ellipsis; the whole line is its tooltip.
void TForm12::fitcardline() {
    const QString line = Label2->text();
    const QString fitted =
        Label2->fontMetrics().elidedText(line, Qt::ElideRight, Label2->contentsRect().width());
    Label2->setToolTip(fitted == line ? QString() : line);
    Label2->setText(fitted);
}

void TForm12::FormActivate() {
    line_.activate();
}

void TForm12::BitBtn1Click() {
    if (dialthrough_ == deck::DialThrough::phone) {
        dialphone();
        return;
    }
    Memo1->setPlainText(
        "After number is dialed pick up the phone and click Talk button to hang up the computer.");
    const std::string number = deck::encode1252(Edit1->text().toStdU16String());
    switch (line_.dial(commport_, number)) {
        case modem::DialResult::dialled:
            return;
        case modem::DialResult::notopened:
            warningbox(this,
                       QString("Error opening communications device\n\n%1: %2")
                           .arg(QString::fromStdString(line_.device()),
                                QString::fromStdString(line_.failure())),
                       Buttons::ok, helptopic);
            break;
        case modem::DialResult::writefailed:
            warningbox(this, "Error writing to  communications device", Buttons::ok, helptopic);
            break;
    }
    close();
}

// A number the phone cannot take stays in the window to be put right; without a phone
// application there is nothing to dial through, and the window closes as a port that does not
// open closes it.
void TForm12::dialphone() {
    const std::optional<std::string> address =
        modem::teladdress(deck::encode1252(Edit1->text().toStdU16String()));
    if (!address) {
        warningbox(this,
                   "This number cannot go to a phone: it may hold only digits, * and #, or a "
                   "leading + and digits, with blanks, -, ., ( and ) between them.",
                   Buttons::ok, helptopic);
        return;
    }
    if (!platform::phoneapplicationexists()) {
        warningbox(this, platform::nophoneapplication, Buttons::ok, helptopic);
        close();
        return;
    }
    platform::handtophone(*address, this, [this](const QString& why) {
        // Told over the card window when the dialer was left meanwhile.
        QWidget* over = isVisible() ? this : parentWidget();
        if (isVisible()) Memo1->setPlainText("The number did not reach your phone application.");
        warningbox(over,
                   "The phone application could not take the number: " + why +
                       "\n\nCheck the program that handles tel: addresses, or dial through "
                       "the modem: Dial, Modem Setup.",
                   Buttons::ok, helptopic);
    });
    Memo1->setPlainText(
        "The number has gone to your phone application: take the call there. Click Exit to "
        "leave this dialog.");
}

void TForm12::BitBtn2Click() {
    if (dialthrough_ == deck::DialThrough::phone)
        close();  // the phone holds the call; there is no line to hang up
    else
        hangup();
}

void TForm12::hangup() {
    Memo1->setPlainText("Click on Exit button to leave this dialog.");
    line_.talk();
}

void TForm12::BitBtn3Click() {
    close();
}

void TForm12::FormClose() {
    if (line_.offhook()) hangup();
    line_.close();
}

void TForm12::done(int result) {
    // The close box while a command waits for the line: the window closes once it is through.
    if (line_.busy()) {
        QTimer::singleShot(50, this, [this, result] { done(result); });
        return;
    }
    FormClose();
    QDialog::done(result);
}

void TForm12::hangupforending() {
    line_.close(std::chrono::milliseconds(300));
}
