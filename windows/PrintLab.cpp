#include "windows/PrintLab.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>

#include "deck/codepage.h"
#include "platform/accessibility.h"
#include "platform/dialogform.h"
#include "platform/fontdialog.h"
#include "platform/printer.h"
#include "platform/printjob.h"
#include "platform/warningbox.h"
#include "windows/Main.h"

namespace {

// The font every showing starts with.
QFont startfont() {
    QFont f("Arial");
    f.setPointSize(14);
    return f;
}

// A selection's line breaks (U+2029, and U+2028 from Shift+Enter) as the LF a box holds.
QString withlf(QString text) {
    return text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

// A text from a box as the printer takes it: Windows-1252 with CR LF line breaks.
std::string printedtext(const QString& text) {
    return deck::encode1252(withlf(text).replace(u'\n', QStringLiteral("\r\n")).toStdU16String());
}

}  // namespace

TForm3::TForm3(const std::array<std::string, 4>& returnaddress, QWidget* parent)
    : QDialog(parent), returnaddress_(returnaddress), font_(startfont()) {
    setObjectName("Form3");
    setWindowTitle("Print Label or Envelope");
    platform::dialogframe(*this);
    setFixedSize(427, 233);
    buildcontrols();
    connecthandlers();
}

void TForm3::buildcontrols() {
    setFont(platform::windowfont("MS Sans Serif", 11));
    const QFont controlfont = platform::windowfont("Arial", 11);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 16, 217, 169);
    Memo1->setFont(platform::windowfont("Arial", 12));
    // Tab goes on to the next control; Ctrl+Tab puts a TAB into the address.
    Memo1->setTabChangesFocus(true);
    Memo1->installEventFilter(this);
    QPalette black = Memo1->palette();
    black.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(black);

    GroupBox1 = new QGroupBox("Label or Envelope", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(232, 8, 193, 105);
    auto control = [&](auto* c, const char* name, int x, int y, int width, int height) {
        c->setObjectName(name);
        c->setFont(controlfont);
        c->setGeometry(x, y, width, height);
        return c;
    };
    // Each choice has its access key: the last digit tells the two sheets apart.
    RadioButton1 =
        control(new QRadioButton("&Envelope", GroupBox1), "RadioButton1", 16, 24, 70, 17);
    RadioButton2 = control(new QRadioButton("1\" x 2.63\" (Avery 526&0)", GroupBox1),
                           "RadioButton2", 16, 48, 170, 17);
    RadioButton3 = control(new QRadioButton("1.33\" x 4\" (Avery 526&2)", GroupBox1),
                           "RadioButton3", 16, 72, 170, 17);
    CheckBox1 = control(new QCheckBox("Re&turn Address", GroupBox1), "CheckBox1", 88, 24, 101, 17);

    GroupBox2 = new QGroupBox("Label", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(232, 120, 193, 65);
    Label1 = control(new QLabel("&Row", GroupBox2), "Label1", 16, 24, 28, 16);
    Edit1 = control(new QLineEdit("1", GroupBox2), "Edit1", 48, 20, 33, 22);
    ScrollBar1 = control(new QScrollBar(Qt::Horizontal, GroupBox2), "ScrollBar1", 43, 45, 41, 13);
    Label2 = control(new QLabel("C&olumn", GroupBox2), "Label2", 96, 24, 40, 16);
    Edit2 = control(new QLineEdit("1", GroupBox2), "Edit2", 136, 20, 33, 22);
    ScrollBar2 = control(new QScrollBar(Qt::Horizontal, GroupBox2), "ScrollBar2", 132, 45, 41, 13);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    // The keys step a scroll bar from its box (Up and Down), so the bars take no Tab stop.
    for (QScrollBar* s : {ScrollBar1, ScrollBar2}) {
        s->setRange(0, 100);
        s->setValue(0);
        s->setFocusPolicy(Qt::NoFocus);
    }
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    auto button = [&](const char* name, const char* caption, int x) {
        auto* b = control(new QPushButton(caption, this), name, x, 200, 75, 25);
        b->setAutoDefault(false);  // Enter in a box does not print
        return b;
    };
    BitBtn1 = button("BitBtn1", "&Font", 44);
    BitBtn2 = button("BitBtn2", "&Setup", 132);
    BitBtn3 = button("BitBtn3", "&Print", 220);
    BitBtn4 = button("BitBtn4", "&Cancel", 308);

    FontDialog1 = new platform::FontDialog(this);
    FontDialog1->setObjectName("FontDialog1");
    FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
    platform::enterpressesfocusedbutton(*this);
    platform::helpkey(this, 19);

    // What a screen reader calls the fields: the address box has no label, and the row's and
    // column's field and arrows stand beside theirs.
    Memo1->setAccessibleName("Address");
    Edit1->setAccessibleName("Row");
    ScrollBar1->setAccessibleName("Row");
    Edit2->setAccessibleName("Column");
    ScrollBar2->setAccessibleName("Column");
    platform::namefontdialog(*FontDialog1);
}

void TForm3::connecthandlers() {
    // A button runs its click handler when it turns checked, by the user or by an opener; one
    // that is checked already does nothing.
    auto onchecked = [&](QRadioButton* b, void (TForm3::*handler)()) {
        connect(b, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on) (this->*handler)();
        });
    };
    onchecked(RadioButton1, &TForm3::RadioButton1Click);
    onchecked(RadioButton2, &TForm3::RadioButton2Click);
    onchecked(RadioButton3, &TForm3::RadioButton3Click);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm3::ScrollBar1Change);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, &TForm3::ScrollBar2Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm3::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm3::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm3::BitBtn4Click);
}

bool TForm3::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    if (watched == Memo1 && key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
        Memo1->insertPlainText(QStringLiteral("\t"));
        return true;
    }
    QScrollBar* bar = watched == Edit1 ? ScrollBar1 : watched == Edit2 ? ScrollBar2 : nullptr;
    if (bar && key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        bar->triggerAction(key->key() == Qt::Key_Up ? QAbstractSlider::SliderSingleStepAdd
                                                    : QAbstractSlider::SliderSingleStepSub);
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TForm3::selectstock(print::Stock stock) {
    switch (stock) {
        case print::Stock::envelope:
            RadioButton1->setChecked(true);
            break;
        case print::Stock::avery5260:
            RadioButton2->setChecked(true);
            break;
        case print::Stock::avery5262:
            RadioButton3->setChecked(true);
            break;
    }
}

void TForm3::setaddress(const QString& text) {
    Memo1->setPlainText(withlf(text));
}

// Each showing; the focus coming back from the font or setup dialog or a warning is not one, or
// the font just chosen would be undone.
void TForm3::showEvent(QShowEvent* e) {
    platform::centreonscreen(*this);
    FormActivate();
    QDialog::showEvent(e);
}

void TForm3::FormActivate() {
    font_ = startfont();
    QFont boxfont = Memo1->font();
    boxfont.setFamily("Arial");
    Memo1->setFont(boxfont);
    Memo1->setFocus();
}

void TForm3::RadioButton1Click() {
    font_.setPointSize(14);
}

void TForm3::RadioButton2Click() {
    setsheet(10, 3);
    font_.setPointSize(10);
}

void TForm3::RadioButton3Click() {
    setsheet(7, 2);
    font_.setPointSize(14);
}

// One step at a time: each moves a position outside the new range into it, and writes the row
// or column box only when the position moves.
void TForm3::setsheet(int rows, int columns) {
    for (auto [bar, count] : {std::pair{ScrollBar1, rows}, std::pair{ScrollBar2, columns}}) {
        bar->setMinimum(1);
        bar->setMaximum(count);
        bar->setValue(1);
    }
}

void TForm3::ScrollBar1Change(int position) {
    Edit1->setText(QString::number(position));
}

void TForm3::ScrollBar2Change(int position) {
    Edit2->setText(QString::number(position));
}

// OK or Cancel, the address box shows the print font's name and style (its own size stays);
// the printer takes the name and size.
void TForm3::BitBtn1Click() {
    if (const std::optional<QFont> chosen = FontDialog1->choose(font_)) font_ = *chosen;
    QFont boxfont = Memo1->font();
    boxfont.setFamily(font_.family());
    boxfont.setBold(font_.bold());
    boxfont.setItalic(font_.italic());
    boxfont.setUnderline(font_.underline());
    boxfont.setStrikeOut(font_.strikeOut());
    Memo1->setFont(boxfont);
}

void TForm3::BitBtn4Click() {
    reject();
}

void TForm3::BitBtn3Click() {
    if (RadioButton1->isChecked())
        printenvelope();
    else if (RadioButton2->isChecked())
        printlabel(print::Stock::avery5260, 19);
    else if (RadioButton3->isChecked())
        printlabel(print::Stock::avery5262, 0);
}

// The selection alone, or the whole text, which leaves the caret at the start.
std::string TForm3::addresstext() {
    QTextCursor cursor = Memo1->textCursor();
    if (cursor.hasSelection()) return printedtext(cursor.selectedText());
    cursor.setPosition(0);
    Memo1->setTextCursor(cursor);
    return printedtext(Memo1->toPlainText());
}

// The print font's name and size; its style never reaches the printer.
print::Font TForm3::printerfont() const {
    return {font_.family().toStdString(), font_.pointSize()};
}

void TForm3::printenvelope() {
    const std::string address = addresstext();
    const bool withreturn = CheckBox1->isChecked();
    printpage("Vellumar Envelope", [&](print::Canvas& canvas) {
        print::printenvelope(canvas, printerfont(), address,
                             withreturn ? &returnaddress_ : nullptr);
    });
}

void TForm3::printlabel(print::Stock stock, int helptopic) {
    const int column = print::boxnumber(Edit2->text().toStdString());
    const int row = print::boxnumber(Edit1->text().toStdString());
    if (!print::onsheet(stock, row, column)) {
        platform::warningbox(this, "Illegal row and/or column selections.", platform::Buttons::ok,
                             helptopic);
        return;
    }
    const std::string address = addresstext();
    printpage("Vellumar Label", [&](print::Canvas& canvas) {
        print::printlabel(canvas, stock, row, column, printerfont(), address);
    });
}

void TForm3::BitBtn2Click() {
    platform::runprintersetup(this);
}

// One job of one page. What the printer refuses is told, and the window stays open.
void TForm3::printpage(const QString& jobname, const std::function<void(print::Canvas&)>& draw) {
    try {
        platform::PrintJob job(jobname, this, homedir);
        draw(job.canvas());
        job.end();
    } catch (const platform::PrintCancelled&) {
    } catch (const platform::PrintError& e) {
        platform::errorbox(this, e.message());
    }
}
