// The dialer, Form12: dials the number selected on the card through the modem, and hangs the
// modem up once the user has picked up the handset.
//
//   Label2   the card's first line
//   Edit1    the number, which the user may change before dialling
//   Memo1    what to do next
//   BitBtn1  Dial: opens the port (unless open) and sends the dial command
//   BitBtn2  Talk: sends the hang-up command; the call goes on through the handset
//   BitBtn3  Exit
//
// The port stays open from Dial until the window closes; closing hangs up a modem that is
// still off hook.
#pragma once

#include <QDialog>
#include <string>

#include "modem/dialline.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm12 : public QDialog {
    Q_OBJECT

public:
    // The port is named by `commport` at each Dial.
    explicit TForm12(const std::string& commport, QWidget* parent = nullptr);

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

    const std::string& commport_;
    modem::DialLine line_;  // commhandle and offhook
};
