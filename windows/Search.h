// The search window, Form4: looks for a text in the stored cards and shows the first card, or
// the next one, that holds it, with the text selected in the card window's editor.
//
//   Label1   "Data to search for:"
//   Edit1    the search text, at most 100 characters; it stays between openings
//   BitBtn1  Find First, the default button: from the first card
//   BitBtn2  Find Next: from the card after the current one, no wrap
//   BitBtn3  Cancel: closes the window
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(TForm1& main);  // a window of the card window, over it

    void BitBtn1Click();  // Find First
    void BitBtn2Click();  // Find Next
    void BitBtn3Click();  // Cancel

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void findfrom(bool next);

    TForm1& main_;
    bool placed_ = false;
};
