// The label and envelope window, Form3: one address printed on an envelope, with the return
// address at its top left if asked, or on one label of an Avery 5260 or 5262 sheet.
//
//   Memo1         the address to print; a selection in it prints alone; Tab leaves it, Ctrl+Tab
//                 types a TAB
//   GroupBox1     the stock: RadioButton1 envelope, RadioButton2 Avery 5260, RadioButton3
//                 Avery 5262; CheckBox1 prints the return address on an envelope
//   GroupBox2     the label's place on the sheet: Edit1 row (1 at the top), Edit2 column (1 at
//                 the left); ScrollBar1 and ScrollBar2 only write into them, and Up and Down in
//                 a box step its bar
//   BitBtn1       Font: the print font, whose name and size print (always regular)
//   BitBtn2       Setup: the printer setup
//   BitBtn3       Print: prints and stays open
//   BitBtn4       Cancel: closes the window
//
// The window keeps its state from one showing to the next; each showing resets the print font.
#pragma once

#include <QDialog>
#include <QFont>
#include <array>
#include <functional>
#include <string>

#include "print/labels.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace platform {
class FontDialog;
}
namespace print {
class Canvas;
}

class TForm3 : public QDialog {
    Q_OBJECT

public:
    // The return address is the program's four lines, read when an envelope prints.
    explicit TForm3(const std::array<std::string, 4>& returnaddress, QWidget* parent = nullptr);

    // What an opener does before it shows the window: checks the stock's button (whose click
    // handler runs if it was not checked) and puts the text into the address box.
    void selectstock(print::Stock stock);
    void setaddress(const QString& text);

    // The print font: the font the font dialog holds.
    const QFont& printfont() const { return font_; }

    void FormActivate();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void ScrollBar1Change(int position);
    void ScrollBar2Change(int position);
    void BitBtn1Click();  // Font
    void BitBtn2Click();  // Setup
    void BitBtn3Click();  // Print
    void BitBtn4Click();  // Cancel

    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QCheckBox* CheckBox1;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLineEdit* Edit1;
    QScrollBar* ScrollBar1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QScrollBar* ScrollBar2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    platform::FontDialog* FontDialog1;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildcontrols();
    void connecthandlers();
    void setsheet(int rows, int columns);
    std::string addresstext();
    print::Font printerfont() const;
    void printenvelope();
    void printlabel(print::Stock stock, int helptopic);
    void printpage(const QString& jobname, const std::function<void(print::Canvas&)>& draw);

    const std::array<std::string, 4>& returnaddress_;
    QFont font_;
};
