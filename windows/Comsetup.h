// The modem setup, Form13: the user names the modem's port; OK stores the name and tests it.
//
//   Label1     what to enter
//   ComboBox1  the port: COM1 to COM4 and the USB modems plugged in to pick, or any name or
//              device path typed in
//   BitBtn1    OK (Enter): stores the name, then tests the port and closes if it opens
//   BitBtn2    Abort: closes, keeping what the last OK stored
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

class TForm13 : public QDialog {
    Q_OBJECT

public:
    // OK sets `commport`, the port the dialer opens.
    explicit TForm13(std::string& commport, QWidget* parent = nullptr);

    static constexpr int designwidth = 309;
    static constexpr int designheight = 103;

    void BitBtn1Click();  // OK
    void BitBtn2Click();  // Abort

    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::string& commport_;
};
