// The card list, Form2: the index line of every card; choosing a line, by mouse or by the arrow
// keys, shows that card in the card window while the list keeps the focus.
//
//   Label1        "List of All Cards"
//   ListBox1      one line per card, in deck order; filled at each opening, emptied at close
//   SpeedButton1  the door: back to the card window, as Enter or a double click on a line
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QToolButton;
class QWindow;
class TForm1;

class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(TForm1& main);  // a window of the card window

    void ListBox1Click();
    void FormDeactivate();  // another window of the program became active
    void SpeedButton1Click();

    QLabel* Label1;
    QListWidget* ListBox1;
    QToolButton* SpeedButton1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void focuswindowchanged(QWindow* now);

    TForm1& main_;
    bool placed_ = false;
    bool active_ = false;  // the list was the last of the program's windows to have the focus
};
