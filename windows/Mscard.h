// The file-name window, Form6: the Cardfile file to import.
//
//   Label1   "Name of Card File:"
//   Edit1    the file's name as typed, relative to the current folder; kept for the next import
//   BitBtn1  OK: reads the file and offers its cards one by one in the review window, Form7
//   BitBtn2  Abort: closes the window; nothing is read
//
// The deck is saved when an import that added cards ends, as a stored edit is.
#pragma once

#include <functional>

#include "platform/dialogform.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TForm7;

namespace deck {
class CardTable;
}

class TForm6 : public platform::DialogForm {
    Q_OBJECT

public:
    TForm6(deck::CardTable& table, TForm7& review, std::function<void()> savedeck, QWidget* parent);

    void BitBtn1Click();  // OK
    void getcardfile();

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* e) override;

private:
    deck::CardTable& table_;
    TForm7& review_;
    std::function<void()> savedeck_;
};
