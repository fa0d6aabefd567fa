// The dialer, Form12: dials the number selected on the card through the modem, and hangs the
// modem up once the user has picked up the handset; or hands the number to the desktop's phone
// application, which places the call.
//
//   Label2   the card's first line
//   Edit1    the number, which the user may change before dialling
//   Memo1    what to do next
//   BitBtn1  Dial: opens the port (unless open) and sends the dial command; or hands the number
//            to the phone as a tel: address
//   BitBtn2  Talk: sends the hang-up command; the call goes on through the handset. With the
//            phone, it closes the window
//   BitBtn3  Exit
//
// The port stays open from Dial until the window closes; closing hangs up a modem that is
// still off hook.
#pragma once

#include <QDialog>
#include <string>

#include "deck/settings.h"
#include "modem/dialline.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm12 : public QDialog {
    Q_OBJECT

public:
    // The port is named by `commport`, and the way of dialling by `dialthrough`, at each Dial.
    TForm12(const std::string& commport, const deck::DialThrough& dialthrough,
            QWidget* parent = nullptr);

    static constexpr int designwidth = 297;
    static constexpr int designheight = 228;

    void BitBtn1Click();  // Dial
    void BitBtn2Click();  // Talk
    void BitBtn3Click();  // Exit
    void FormActivate();
    void FormClose();

    // Every way of closing the window (Exit, the close box, Escape, an error) comes here.
    void done(int result) override;

    const modem::DialLine& line() const { return line_; }

    // The program ends: a modem off hook is hung up and the port let go at once, whatever
    // command is under way.
    void hangupforending();

    QLabel* Label2;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fitcardline();
    void dialphone();
    void hangup();  // Talk's steps with the modem

    const std::string& commport_;
    const deck::DialThrough& dialthrough_;
    modem::DialLine line_;  // commhandle and offhook
};
