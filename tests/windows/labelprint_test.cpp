// Envelopes and labels printed from the label and envelope window through the real printer to a
// PDF file, read back with pdftotext: where the texts land, in which font size, what a selection
// prints, printing twice, and a job that cannot start.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "platform/printer.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdftext.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/PrintLab.h"

using testsupport::pointsperpixel;
using testsupport::readpdf;

namespace {

// The settings from lastcardsettings(1) open the program on the first of these cards, so the Adams
// address is the one printed below. Its words must stay different from those of the return
// address, because the checks find a word on the page by its text.
const std::vector<std::string> cards = {card("Adams Family\r\n1 Elm St\r\nSpringfield"),
                                        card("Baker")};

// One point is 300 / 72, about 4.2, of the printer's pixels, so a text may be that far off in x or
// y and still pass.
constexpr double tolerance = 1.0;  // points

// Where a word starts, in the printer's pixels at 300 dots per inch.
void expectat(const testsupport::PdfPage& page, const char* word, double x, double y) {
    // The result is null when the page lacks the word, so it is checked before it is used. A
    // failed check returns from this helper alone: the test is marked failed, but its own code
    // runs on.
    const testsupport::PdfWord* w = page.find(word);
    QVERIFY2(w, word);
    // The expected place comes in pixels and the PDF measures in points, so x is scaled first:
    // 1275 pixels become 306 points, and 1650 pixels down become 396. The message converts the
    // other way, so that it can be compared with the numbers in the test.
    QVERIFY2(
        std::abs(w->xmin - x * pointsperpixel) <= tolerance,
        qPrintable(QString("%1 at x %2, not %3").arg(word).arg(w->xmin / pointsperpixel).arg(x)));
    QVERIFY2(
        std::abs(w->ymin - y * pointsperpixel) <= tolerance,
        qPrintable(QString("%1 at y %2, not %3").arg(word).arg(w->ymin / pointsperpixel).arg(y)));
}

// The fonts a PDF file uses, as pdffonts lists them.
std::string pdffonts(const std::filesystem::path& file) {
    // The quotes hand the path to the shell as one word even when it contains spaces.
    const std::string command = "pdffonts '" + file.string() + "'";
    std::string out;
    // If the command cannot be started the result is an empty string. A caller that wants a font
    // to be absent must therefore also look for one that is present, or an empty list would pass.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Clicks near the left edge, where the mark of a check box or radio button sits. Qt takes clicks
// on the mark and its text but not on the blank space beside them, which the middle of a wide
// control may hit.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

// Replaces the text by keyboard, as a user would: the click gives the box the focus, Ctrl+A and
// Backspace empty it, and the rest is typed at the end of nothing.
void typeinto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

}  // namespace

// The tests share one pattern. The deck and the settings are written before open() reads them, the
// shared printer is pointed at a file in the window's own directory, and inmodal() opens the label
// window from the menu and runs the steps in it. BitBtn3 prints and leaves the window open,
// BitBtn4 closes it, and the PDF is read after that.
class LabelPrintTest : public QObject {
    Q_OBJECT

private slots:
    // Each test leaves no window open.
    void cleanup() { QVERIFY2(openwindows().isEmpty(), qPrintable(openwindows().join(", "))); }

    void envelopewithreturnaddress() {
        CardWindow w;
        w.writedeck(cards);
        // Two of the four lines are empty; the word count at the end shows that they add nothing
        // to the page.
        w.writeini(lastcardsettings(1) +
                   "[Return Address]\nLine 1=Ann Lee\nLine 2=22 Oak Lane\nLine 3=\nLine 4=\n");
        w.open();
        const auto pdf = w.dir() / "envelope.pdf";
        testsupport::printtopdf(pdf);
        QVERIFY(w.inmodal<TForm3>('P', 'P', [](TForm3& l) {
            // Turns the return address on. Without this click the address in the settings stays
            // off the paper, as the next test shows.
            click(l.CheckBox1);
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            QTest::mouseClick(l.BitBtn4, Qt::LeftButton);
        }));
        QVERIFY(w.boxes().empty());
        const auto printed = readpdf(pdf);
        QCOMPARE(printed.pages.size(), std::size_t{1});
        QCOMPARE(printed.title, "Vellumar Envelope");
        const auto& page = printed.pages[0];
        // Letter at 300 dpi, 2550 x 3300: the return address a quarter inch in, the address in
        // the bottom-right quarter.
        expectat(page, "Ann", 75, 75);
        expectat(page, "Adams", 1275, 1650);
        // The return address at 10 points, one line below the other; the address at 14.
        const auto* ann = page.find("Ann");
        const auto* oak = page.find("Oak");
        const auto* adams = page.find("Adams");
        const auto* elm = page.find("Elm");
        QVERIFY(oak && elm);
        // The distance between the tops of two neighbouring lines stands for the font size, at
        // about 1.15 times the points: 11.5 for 10 points and 16.1 for 14. The two accepted ranges
        // do not overlap, so swapped sizes would fail.
        const double small = oak->ymin - ann->ymin, large = elm->ymin - adams->ymin;
        QVERIFY2(small > 9 && small < 13, qPrintable(QString::number(small)));
        QVERIFY2(large > 13 && large < 18, qPrintable(QString::number(large)));
        QVERIFY(page.find("Springfield"));
        // The words of the five printed lines in order: Ann Lee, 22 Oak Lane, Adams Family, 1 Elm
        // St, Springfield. The sum of 11 also rules out stray or doubled text.
        QCOMPARE(page.words.size(), std::size_t{2 + 3 + 2 + 3 + 1});
    }

    // The settings hold a return address but the check box is left alone. The address must keep
    // the place it has when both are printed.
    void envelopewithoutreturnaddress() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1) + "[Return Address]\nLine 1=Ann Lee\n");
        w.open();
        const auto pdf = w.dir() / "envelope.pdf";
        testsupport::printtopdf(pdf);
        QVERIFY(w.inmodal<TForm3>('P', 'P', [](TForm3& l) {
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            QTest::mouseClick(l.BitBtn4, Qt::LeftButton);
        }));
        // The page is copied because readpdf's result is gone at the end of this statement; a
        // reference into it would dangle. at() throws if the file has no page.
        const auto page = readpdf(pdf).pages.at(0);
        QVERIFY(!page.find("Ann"));
        expectat(page, "Adams", 1275, 1650);
    }

    // A bold font shows bold in the address box and prints regular, at its size.
    void aboldfontprintsregular() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        const auto pdf = w.dir() / "envelope.pdf";
        testsupport::printtopdf(pdf);
        QVERIFY(w.inmodal<TForm3>('P', 'P', [](TForm3& l) {
            // The script has to be waiting before BitBtn1 is clicked, since that click does not
            // return until the font dialog is closed. done() then tells whether the step really
            // ran.
            ModalScript font;
            font.then<QFontDialog>([](QFontDialog& d) {
                QFont bold("Liberation Serif");
                bold.setPointSize(20);
                bold.setBold(true);
                d.setCurrentFont(bold);
                auto* buttons = d.findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            QTest::mouseClick(l.BitBtn1, Qt::LeftButton);
            QVERIFY(font.done() && l.Memo1->font().bold());
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            QTest::mouseClick(l.BitBtn4, Qt::LeftButton);
        }));
        const std::string fonts = pdffonts(pdf);
        // The family is looked for first, so that an empty font list cannot satisfy the check for
        // no bold below.
        QVERIFY2(fonts.find("LiberationSerif") != std::string::npos, fonts.c_str());
        QVERIFY2(fonts.find("Bold") == std::string::npos, fonts.c_str());
        const auto page = readpdf(pdf).pages.at(0);
        const double pitch = page.find("Elm")->ymin - page.find("Adams")->ymin;
        // At 20 points the lines should lie about 23 points apart. The window's starting size of
        // 14 would give about 16 and fail, so this shows that the dialog's size reached the paper.
        QVERIFY2(std::abs(pitch - 20 * 1.15) < 2, qPrintable(QString::number(pitch)));
    }

    // The font dialog opens on the font the window prints with, as the desktop draws it, and
    // OK without a change prints exactly as before.
    void fontdialogkeepsthefontitopenson() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        const auto before = w.dir() / "before.pdf", after = w.dir() / "after.pdf";
        QString shownfamily;
        int shownsize = 0;
        QFont kept;
        QVERIFY(w.inmodal<TForm3>('P', 'P', [&](TForm3& l) {
            // Both files are printed in one showing, one on each side of the font dialog, because
            // a new showing would set the font anew.
            testsupport::printtopdf(before);
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            ModalScript font;
            font.then<QFontDialog>([&](QFontDialog& d) {
                shownfamily = d.currentFont().family();
                shownsize = d.currentFont().pointSize();
                auto* buttons = d.findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            QTest::mouseClick(l.BitBtn1, Qt::LeftButton);
            QVERIFY(font.done());
            // Taken after OK: the dialog displayed a substitute family, and the window must still
            // hold the name it had before, not the substitute's.
            kept = l.printfont();
            testsupport::printtopdf(after);
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            QTest::mouseClick(l.BitBtn4, Qt::LeftButton);
        }));
        QCOMPARE(shownfamily, "Liberation Sans");  // Arial's widths, drawn for Arial here
        QCOMPARE(shownsize, 14);
        QCOMPARE(kept.family(), "Arial");
        QCOMPARE(kept.pointSize(), 14);
        const std::string fonts = pdffonts(after);
        QVERIFY2(fonts.find("LiberationSans") != std::string::npos &&
                     fonts.find("DejaVu") == std::string::npos,
                 fonts.c_str());
        const auto first = readpdf(before).pages.at(0), second = readpdf(after).pages.at(0);
        // The counts must agree before the loop, which indexes both lists by the length of the
        // first. A mismatch ends the test here.
        QCOMPARE(second.words.size(), first.words.size());
        for (std::size_t i = 0; i < first.words.size(); ++i) {
            QCOMPARE(second.words[i].text, first.words[i].text);
            // The right edge of a word moves with the widths of its letters, so a change of font
            // or size shows up here even where the text is the same.
            QCOMPARE(second.words[i].xmax, first.words[i].xmax);
        }
    }

    // The rows take the first and the last label of each sheet. Between them 5260 spans nine steps
    // of 300 pixels down, (2910 - 210) / 9, and two of 849 across; 5262 spans six of 399 down and
    // one of 1275 across.
    void onelabelofeachstock_data() {
        QTest::addColumn<bool>("s5260");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("points");
        // The sheet measured from the middle of the page, (1275, 1650).
        QTest::newRow("5260, row 1, column 1") << true << "1"
                                               << "1" << 120 << 210 << 10;
        QTest::newRow("5260, row 10, column 3") << true << "10"
                                                << "3" << 1818 << 2910 << 10;
        QTest::newRow("5262, row 1, column 1") << false << "1"
                                               << "1" << 94 << 308 << 14;
        QTest::newRow("5262, row 7, column 2") << false << "7"
                                               << "2" << 1369 << 2702 << 14;
    }

    void onelabelofeachstock() {
        QFETCH(bool, s5260);
        QFETCH(QString, row);
        QFETCH(QString, column);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, points);
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        const auto pdf = w.dir() / "label.pdf";
        testsupport::printtopdf(pdf);
        QVERIFY(w.inmodal<TForm3>('P', 'L', [&](TForm3& l) {
            // Print Label opens on 5262, so that stock needs no click. The stock is chosen before
            // the boxes are filled because choosing one can put row and column back to 1.
            if (s5260) click(l.RadioButton2);
            typeinto(l.Edit1, row);
            typeinto(l.Edit2, column);
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            QTest::mouseClick(l.BitBtn4, Qt::LeftButton);
        }));
        QVERIFY(w.boxes().empty());
        const auto printed = readpdf(pdf);
        QCOMPARE(printed.pages.size(), std::size_t{1});
        QCOMPARE(printed.title, "Vellumar Label");
        const auto& page = printed.pages[0];
        expectat(page, "Adams", x, y);
        const double pitch = page.find("Elm")->ymin - page.find("Adams")->ymin;
        // With 1.5 points of play, 10 points accepts 10 to 13 and 14 points accepts 14.6 to 17.6,
        // so neither size passes for the other.
        QVERIFY2(std::abs(pitch - points * 1.15) < 1.5, qPrintable(QString::number(pitch)));
        QVERIFY(page.find("Springfield"));
    }

    // A selection prints alone, and Print prints again each time it is pressed.
    void selectionprintsaloneandprintrepeats() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        const auto first = w.dir() / "first.pdf", second = w.dir() / "second.pdf";
        testsupport::printtopdf(first);
        bool stayed = false;
        int caret = -1;
        QVERIFY(w.inmodal<TForm3>('P', 'P', [&](TForm3& l) {
            // Down and Shift+End select the whole second line, without its line break.
            QTest::keyClick(l.Memo1, Qt::Key_Down);
            QTest::keyClick(l.Memo1, Qt::Key_End, Qt::ShiftModifier);
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            stayed = l.isVisible();
            // The printer keeps its file name between jobs, so it is changed here or the second
            // print would replace the first file.
            platform::Printer().setOutputFileName(QString::fromStdString(second.string()));
            QTest::keyClick(l.Memo1, Qt::Key_Right);  // nothing selected: the whole text
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            // The caret was beyond the first line before this print, at 13 or more, so a 0 can
            // come only from the print itself.
            caret = l.Memo1->textCursor().position();
            QTest::mouseClick(l.BitBtn4, Qt::LeftButton);
        }));
        QVERIFY(stayed);
        QCOMPARE(caret, 0);  // taking the whole text puts the caret at its start
        const auto selected = readpdf(first).pages.at(0);
        QCOMPARE(selected.text(), "1 Elm St");
        // The selected line moves up to where the address starts; it does not keep the place it
        // has as the second line.
        expectat(selected, "1", 1275, 1650);
        QCOMPARE(readpdf(second).pages.at(0).text(), "Adams Family 1 Elm St Springfield");
    }

    // A print dialog that is cancelled leaves its copies in the printer; a label is one copy.
    void alabelisonecopy() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        const auto pdf = w.dir() / "label.pdf";
        testsupport::printtopdf(pdf);
        // Set on the shared printer before the window opens, to stand for what a cancelled dialog
        // leaves. The count is read back right after printing and must have been put to 1 by the
        // label job.
        platform::Printer().setCopyCount(3);
        int copies = 0;
        QVERIFY(w.inmodal<TForm3>('P', 'L', [&](TForm3& l) {
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            copies = platform::Printer().copyCount();
            QTest::mouseClick(l.BitBtn4, Qt::LeftButton);
        }));
        QCOMPARE(copies, 1);
        QCOMPARE(readpdf(pdf).pages.size(), std::size_t{1});
    }

    void ajobthatcannotstartistold() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        // The directory "missing" is not created, so the file cannot be opened for writing.
        const auto pdf = w.dir() / "missing" / "label.pdf";
        testsupport::printtopdf(pdf);
        bool stayed = false;
        QVERIFY(w.inmodal<TForm3>('P', 'L', [&](TForm3& l) {
            QTest::mouseClick(l.BitBtn3, Qt::LeftButton);
            stayed = l.isVisible();
            QTest::mouseClick(l.BitBtn4, Qt::LeftButton);
        }));
        QVERIFY(stayed);
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].error);
        // The message must name the file that failed, and the window must still be open after it
        // so that the user can try again.
        QVERIFY2(boxes[0].text.contains(QString::fromStdString(pdf.string())),
                 qPrintable(boxes[0].text));
        QVERIFY(!std::filesystem::exists(pdf));
    }
};

// QTEST_MAIN supplies main() with the QApplication that widgets need. The class is declared in
// this source file, so the moc output has to be included after it.
QTEST_MAIN(LabelPrintTest)
#include "labelprint_test.moc"
