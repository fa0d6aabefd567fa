// The modem setup, Form13: the user names the modem's port, or dials through the desktop's phone
// instead; OK stores the choice and tests it.
//
//   Label1        what to enter
//   ComboBox1     the port: COM1 to COM4 and the USB modems plugged in to pick, or any name or
//                 device path typed in
//   GroupBox1     Dial through: RadioButton1 the modem on that port, RadioButton2 the desktop's
//                 phone application
//   BitBtn1       OK (Enter): stores both, then tests the port, or that the desktop has a phone
//                 application, and closes if it passes
//   BitBtn2       Abort: closes, keeping what the last OK stored
#pragma once

#include <QDialog>
#include <string>

#include "deck/settings.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TForm13 : public QDialog {
    Q_OBJECT

public:
    // OK sets `commport`, the port the dialer opens, and `dialthrough`, what it dials through.
    TForm13(std::string& commport, deck::DialThrough& dialthrough, QWidget* parent = nullptr);

    static constexpr int designwidth = 309;
    static constexpr int designheight = 103;
    static constexpr int dialthroughheight = 76;  // the choice below the designed window

    void BitBtn1Click();  // OK
    void BitBtn2Click();  // Abort

    // The choice the window opens with.
    void setdialthrough(deck::DialThrough through);

    QLabel* Label1;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void testport();

    std::string& commport_;
    deck::DialThrough& dialthrough_;
};
