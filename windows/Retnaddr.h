// The return address window, Form5: the four lines that an envelope can carry at its top left.
//
//   Memo1         the instructions, fixed
//   Memo2         the return address being edited; a line the box wraps counts as two
//   SpeedButton1  Exit: keeps the first four lines shown and writes them to the settings file;
//                 Tab from the lines reaches it, Enter or Space presses it, and Alt+X presses it
//                 from anywhere in the window
//
// Closing the window with its close box keeps the lines as they were; the next showing reloads
// them. Escape closes nothing, so that no key drops what was typed.
#pragma once

#include <array>
#include <string>

#include "platform/dialogform.h"

class QPlainTextEdit;
class QToolButton;

class TForm5 : public platform::DialogForm {
    Q_OBJECT

public:
    // The lines are the program's, in Windows-1252; the window edits them in place and writes
    // them to the settings file at settingspath.
    TForm5(std::array<std::string, 4>& returnaddress, std::string settingspath,
           QWidget* parent = nullptr);

    void FormActivate();
    void SpeedButton1Click();

    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QToolButton* SpeedButton1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::array<std::string, 4>& returnaddress_;
    std::string settingspath_;
};
