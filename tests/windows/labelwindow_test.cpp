// The label and envelope window: its four openers and the tool button, the stock buttons and the
// row and column boxes, the font, the range warnings, and what carries over between showings.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "platform/cardeditor.h"
#include "platform/printsetupdialog.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/PrintLab.h"

namespace {

// lastcardsettings(1) opens on the first card and lastcardsettings(2) on Baker. The address box
// shows their line breaks as plain \n and adds one at the end.
const std::vector<std::string> cards = {card("Adams\r\n1 Elm St\r\nSpringfield"), card("Baker")};

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

void clickbutton(QPushButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

// One step of a scroll bar to the right, by its arrow.
void stepright(QScrollBar* bar) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
}

// This changes the box alone. The scroll bar beside it keeps its own value, so the two can differ,
// which the test of the ranges depends on.
void typeinto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Three flags instead of one choice, so that a window with no button checked, or with two,
// compares unequal to what a test expects.
struct Stock {
    bool envelope, s5260, s5262;
    bool operator==(const Stock&) const = default;
};

Stock stockof(const TForm3& f) {
    return {f.RadioButton1->isChecked(), f.RadioButton2->isChecked(), f.RadioButton3->isChecked()};
}

}  // namespace

// Most values are copied out of the label window while it is open and compared after inmodal() has
// returned. A check that fails inside the steps leaves just the lambda, while one made afterwards
// ends the test.
class LabelWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each test leaves no window open.
    void cleanup() { QVERIFY2(openwindows().isEmpty(), qPrintable(openwindows().join(", "))); }

    // The item is the key of the menu entry, select says whether the card's second line is
    // selected first, and the last two columns are what the window must show: envelope or 5262,
    // and the text in its box.
    void openers_data() {
        QTest::addColumn<char>("item");
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("envelope");
        QTest::addColumn<QString>("text");
        const QString whole = "Adams\n1 Elm St\nSpringfield\n";  // the card's last line break too
        QTest::newRow("Print Envelope") << 'P' << false << true << whole;
        QTest::newRow("Print Envelope, a selection") << 'P' << true << true << "1 Elm St";
        QTest::newRow("Print Label") << 'L' << false << false << whole;
        QTest::newRow("Print Label, a selection") << 'L' << true << false << "1 Elm St";
        // The last two entries start with an empty box. They are run with a selection in the card,
        // to show that it is not taken over.
        QTest::newRow("Print a Label") << 'B' << true << false << "";
        QTest::newRow("Print an Envelope") << 'E' << true << true << "";
    }

    void openers() {
        QFETCH(char, item);
        QFETCH(bool, select);
        QFETCH(bool, envelope);
        QFETCH(QString, text);
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        // The selection has to exist before the label window opens, since its text is what the
        // window is to receive.
        if (select) {  // the second line of the card
            QTest::keyClick(f.Memo1, Qt::Key_Down);
            QTest::keyClick(f.Memo1, Qt::Key_End, Qt::ShiftModifier);
        }
        QString shown, title;
        // All flags start false, which matches no expected stock, so steps that did not run cannot
        // pass.
        Stock stock{};
        bool focused = false;
        QFont font;
        QVERIFY(w.inmodal<TForm3>('P', item, [&](TForm3& l) {
            title = l.windowTitle();
            shown = l.Memo1->toPlainText();
            stock = stockof(l);
            focused = l.Memo1->hasFocus();
            font = l.printfont();
            clickbutton(l.BitBtn4);
        }));
        QCOMPARE(title, "Print Label or Envelope");
        QCOMPARE(shown, text);
        // The extra parentheses keep the macro from splitting the braces at their commas. 5260 is
        // expected from none of the openers.
        QCOMPARE(stock, (Stock{envelope, false, !envelope}));
        QVERIFY(focused);
        QCOMPARE(font.family(), "Arial");
        QCOMPARE(font.pointSize(), 14);
        // Closing hides the window but the form still has it, which is why its controls can carry
        // over to the next showing.
        QVERIFY(!f.labelwindow().isVisible());
        QVERIFY(w.boxes().empty());
    }

    // The card as the editor shows it, typing not stored yet included; the tool button opens
    // the window on an envelope as Print Envelope does.
    void toolbuttontakesthecardasshown() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(2));
        TForm1& f = w.open();
        // End puts the caret behind "Baker", so the typing joins that line: "Baker & Co". Nothing
        // stores the card before the tool button is pressed.
        QTest::keyClick(f.Memo1, Qt::Key_End);
        QTest::keyClicks(f.Memo1, " & Co");
        QString shown;
        Stock stock{};
        ModalScript window;
        // The steps are set up first because the click on the tool button does not return until
        // the label window is closed.
        window.then<TForm3>([&](TForm3& l) {
            shown = l.Memo1->toPlainText();
            stock = stockof(l);
            l.close();  // the close box
        });
        w.clickbutton(10);
        QVERIFY(window.done());
        QCOMPARE(shown, "Baker & Co\n");
        QCOMPARE(stock, (Stock{true, false, false}));
        QVERIFY(!f.labelwindow().isVisible());
    }

    // The guard of Print Envelope; during entry its menu and button are off as well.
    void printenvelopeduringentryrefuses() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        // This button starts the entry of a new card, the state that the guard is about.
        w.clickbutton(13);
        QVERIFY(!f.SpeedButton[10]->isEnabled() && !f.Print2->menuAction()->isEnabled());
        // The menu entry and the button are off by now, so the handler is called directly; that is
        // the way left to reach its own check.
        f.PrintEnvelope1Click();
        QVERIFY(!f.labelwindow().isVisible());
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.startsWith("You must complete editing the new card"));
        QCOMPARE(boxes[0].helptopic, 17);
    }

    void stocksetsitsrangesandthescrollbarswritetheboxes() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        QVERIFY(w.inmodal<TForm3>('P', 'B', [&](TForm3& l) {  // opens on 5262
            QCOMPARE(l.ScrollBar1->minimum(), 1);
            QCOMPARE(l.ScrollBar1->maximum(), 7);
            QCOMPARE(l.ScrollBar2->maximum(), 2);
            // From 1, six clicks reach row 7 and the last two have no effect.
            for (int i = 0; i < 8; ++i) stepright(l.ScrollBar1);  // stops at 7
            stepright(l.ScrollBar2);
            QCOMPARE(l.Edit1->text(), "7");
            QCOMPARE(l.Edit2->text(), "2");

            // The change of stock widens both ranges and moves both bars back to 1, and the bars
            // write that into the boxes.
            click(l.RadioButton2);  // 5260: the row back to 1
            QCOMPARE(stockof(l), (Stock{false, true, false}));
            QCOMPARE(l.ScrollBar1->maximum(), 10);
            QCOMPARE(l.ScrollBar2->maximum(), 3);
            QCOMPARE(l.Edit1->text(), "1");
            QCOMPARE(l.Edit2->text(), "1");
            QCOMPARE(l.printfont().pointSize(), 10);
            // Nine clicks go from row 1 to row 10; the other three test the end of the range.
            for (int i = 0; i < 12; ++i) stepright(l.ScrollBar1);
            QCOMPARE(l.Edit1->text(), "10");

            // A typed row stays when the scroll bar does not move.
            click(l.RadioButton1);
            // Envelope brings back 14 points and leaves the row bar at 10, from which the next
            // click has to bring it down.
            QCOMPARE(l.printfont().pointSize(), 14);
            click(l.RadioButton3);  // 10 falls to 7, then to 1
            QCOMPARE(l.Edit1->text(), "1");
            // Going by way of Envelope is needed: 5262 is checked already, and a second click on
            // it would run nothing.
            click(l.RadioButton1);
            typeinto(l.Edit1, "7");
            click(l.RadioButton3);  // already at 1: nothing moves
            // The box is written when the bar's value changes. The bar stood at 1 and was set to
            // 1, so the typed 7 is left in place.
            QCOMPARE(l.Edit1->text(), "7");
            QCOMPARE(l.printfont().pointSize(), 14);

            // A button that is checked already runs nothing.
            typeinto(l.Edit2, "2");
            click(l.RadioButton3);
            QCOMPARE(l.Edit2->text(), "2");
            clickbutton(l.BitBtn4);
        }));
    }

    // The values lie just outside the sheets: 11 of 10 rows and 4 of 3 columns on 5260, 8 of 7 and
    // 3 of 2 on 5262, and 0 below the first. Words and empty boxes count as illegal too. The help
    // topic differs by stock, 19 for 5260 and 0 for 5262.
    void rowsandcolumnsoffthesheetarerefused_data() {
        QTest::addColumn<bool>("s5260");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("topic");
        QTest::newRow("5260 row 11") << true << "11"
                                     << "1" << 19;
        QTest::newRow("5260 column 4") << true << "1"
                                       << "4" << 19;
        QTest::newRow("5260 column 0") << true << "1"
                                       << "0" << 19;
        QTest::newRow("5260 no number") << true << "one"
                                        << "1" << 19;
        QTest::newRow("5262 row 8") << false << "8"
                                    << "1" << 0;
        QTest::newRow("5262 column 3") << false << "1"
                                       << "3" << 0;
        QTest::newRow("5262 empty row") << false << ""
                                        << "2" << 0;
    }

    void rowsandcolumnsoffthesheetarerefused() {
        QFETCH(bool, s5260);
        QFETCH(QString, row);
        QFETCH(QString, column);
        QFETCH(int, topic);
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        bool stayed = false;
        QString rowafter;
        QVERIFY(w.inmodal<TForm3>('P', 'B', [&](TForm3& l) {
            // Chosen before typing, as a new stock may reset the boxes and wipe out the value
            // under test.
            if (s5260) click(l.RadioButton2);
            typeinto(l.Edit1, row);
            typeinto(l.Edit2, column);
            clickbutton(l.BitBtn3);
            stayed = l.isVisible();
            rowafter = l.Edit1->text();
            clickbutton(l.BitBtn4);
        }));
        QVERIFY(stayed);
        // The refused text stays as typed; it is neither cleared nor moved to the nearest legal
        // row.
        QCOMPARE(rowafter, row);
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, "Illegal row and/or column selections.");
        QCOMPARE(boxes[0].caption, "Warning");
        QCOMPARE(boxes[0].buttons, platform::Buttons::ok);
        QCOMPARE(boxes[0].helptopic, topic);
    }

    // The font dialog's name and style show in the address box, whose own size stays; OK takes
    // the font for printing, Cancel keeps the one before.
    void fontshowsitsnameandstyleintheaddressbox() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        QFont afterok, aftercancel, boxafterok, boxaftercancel;
        // The size of the address box in pixels, which has to hold while the printing font goes to
        // 20 points.
        const int boxsize = 12;
        QVERIFY(w.inmodal<TForm3>('P', 'E', [&](TForm3& l) {
            ModalScript boldserif;
            boldserif.then<QFontDialog>([](QFontDialog& d) {
                QFont bold("Liberation Serif");
                bold.setPointSize(20);
                bold.setBold(true);
                d.setCurrentFont(bold);
                auto* buttons = d.findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            clickbutton(l.BitBtn1);
            QVERIFY(boldserif.done());
            afterok = l.printfont();
            boxafterok = l.Memo1->font();
            ModalScript mono;
            mono.then<QFontDialog>([](QFontDialog& d) {
                // A different font is set before Cancel is pressed, so that a window which took it
                // over regardless would be caught below.
                d.setCurrentFont(QFont("Liberation Mono"));
                auto* buttons = d.findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            });
            clickbutton(l.BitBtn1);
            QVERIFY(mono.done());
            aftercancel = l.printfont();
            boxaftercancel = l.Memo1->font();
            clickbutton(l.BitBtn4);
        }));
        QCOMPARE(afterok.family(), "Liberation Serif");
        QCOMPARE(afterok.pointSize(), 20);
        QCOMPARE(boxafterok.family(), "Liberation Serif");
        QVERIFY(boxafterok.bold());
        // Qt gives -1 here for a font sized in points, so this also shows that the box is still
        // sized in pixels.
        QCOMPARE(boxafterok.pixelSize(), boxsize);
        QCOMPARE(aftercancel, afterok);
        QCOMPARE(boxaftercancel.family(), "Liberation Serif");

        // The next showing starts again from Arial 14; the box keeps its bold.
        QFont font, box;
        QVERIFY(w.inmodal<TForm3>('P', 'E', [&](TForm3& l) {
            font = l.printfont();
            box = l.Memo1->font();
            clickbutton(l.BitBtn4);
        }));
        QCOMPARE(font.family(), "Arial");
        QCOMPARE(font.pointSize(), 14);
        QVERIFY(!font.bold());
        // Family and weight part ways on a new showing: the box returns to Arial but stays bold,
        // while the printing font is regular again.
        QCOMPARE(box.family(), "Arial");
        QVERIFY(box.bold());
    }

    void setupopenstheprintersetupoverthewindow() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        // Stays null unless the setup dialog opens, so the comparison at the end fails if it did
        // not.
        QWidget* over = nullptr;
        bool stayed = false;
        QVERIFY(w.inmodal<TForm3>('P', 'E', [&](TForm3& l) {
            ModalScript setup;
            setup.then<platform::PrintSetupDialog>(
                [&](platform::PrintSetupDialog& d) { over = d.parentWidget(); });
            clickbutton(l.BitBtn2);
            QVERIFY(setup.done());
            stayed = l.isVisible();
            clickbutton(l.BitBtn4);
        }));
        QCOMPARE(over, &w.form().labelwindow());
        QVERIFY(stayed);
    }

    void controlscarryovertothenextshowing() {
        CardWindow w;
        w.writedeck(cards);
        w.writeini(lastcardsettings(1));
        w.open();
        QVERIFY(w.inmodal<TForm3>('P', 'B', [&](TForm3& l) {
            // The stock comes first; chosen after the two steps, it would put row and column back
            // to 1.
            click(l.RadioButton2);
            click(l.CheckBox1);
            stepright(l.ScrollBar1);
            stepright(l.ScrollBar2);
            clickbutton(l.BitBtn4);
        }));
        // Print an Envelope empties the box and checks Envelope; the rest stays.
        QVERIFY(w.inmodal<TForm3>('P', 'E', [&](TForm3& l) {
            QVERIFY(l.CheckBox1->isChecked());
            QCOMPARE(l.Edit1->text(), "2");
            QCOMPARE(l.Edit2->text(), "2");
            // Checking Envelope leaves the ranges of the last label stock in force, here the ten
            // rows of 5260.
            QCOMPARE(l.ScrollBar1->maximum(), 10);
            QCOMPARE(stockof(l), (Stock{true, false, false}));
            clickbutton(l.BitBtn4);
        }));
    }
};

QTEST_MAIN(LabelWindowTest)
#include "labelwindow_test.moc"
