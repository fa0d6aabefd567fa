// Every window by the keyboard alone, its keys pressed as the desktop delivers them to the window
// that has the focus: Tab and Shift+Tab reach every control and never type a TAB, access keys,
// Enter and Escape do what each window says, and F1 opens the window's own help.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QGroupBox>
#include <QMap>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "platform/helpwindow.h"
#include "platform/printsetupdialog.h"
#include "tests/support/cardfilebytes.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdftext.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/Aboutbox.h"
#include "windows/Addcard.h"
#include "windows/Comsetup.h"
#include "windows/Dialer.h"
#include "windows/Mscard.h"
#include "windows/PrintLab.h"
#include "windows/Retnaddr.h"
#include "windows/Search.h"
#include "windows/Syncsetup.h"
#include "windows/list.h"

namespace {

// A key as the desktop delivers it: to the window that has the focus, which gives it to its
// focused control, its shortcuts first.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QWindow* window = focus ? focus->window()->windowHandle() : QGuiApplication::focusWindow();
    QTest::keyClick(window, key, modifiers);
    QCoreApplication::processEvents();
}

QString focusname() {
    const QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString("(none)");
}

// The controls Tab (or Shift+Tab) visits from the focus until it is back where it started.
QStringList tabchain(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QStringList chain;
    const QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 30; ++i) {
        chain << focusname();
        press(Qt::Key_Tab, modifiers);
        if (QApplication::focusWidget() == start) return chain;
    }
    return chain << "(never back)";
}

// What every text control of a window holds, by name.
QStringList texts(const QWidget& window) {
    QStringList all;
    for (const auto* e : window.findChildren<QLineEdit*>())
        all << e->objectName() + "=" + e->text();
    for (const auto* e : window.findChildren<QPlainTextEdit*>())
        all << e->objectName() + "=" + e->toPlainText();
    return all;
}

enum class Window {
    card,
    search,
    list,
    label,
    returnaddress,
    about,
    filename,
    review,
    dialer,
    modemsetup,
    printsetup,
    syncsetup,
    font,
    help
};

const std::vector<std::string> threecards = {card("Adams\r\n1 Elm St\r\n555 0100"), card("Baker"),
                                             card("Clark")};

using Step = std::function<void(QWidget&)>;

template <class Form>
bool modal(CardWindow& w, char menu, char item, const Step& step) {
    return w.inmodal<Form>(menu, item, [&](Form& form) { step(form); });
}

bool modeless(QWidget& window, const Step& step) {
    if (!QTest::qWaitForWindowActive(&window)) return false;
    step(window);
    if (window.isVisible()) window.close();
    return true;
}

// Opens a window the way the user does, waits until it has the focus and runs `step` on it; a
// window the step leaves open is closed after it. False when the window did not come up.
bool onwindow(CardWindow& w, Window which, const Step& step) {
    TForm1& f = w.form();
    switch (which) {
        case Window::card:
            step(f);
            return true;
        case Window::search:
            return w.menucommand('C', 'S') && modeless(f.searchwindow(), step);
        case Window::list:
            return w.menucommand('C', 'L') && modeless(f.cardlist(), step);
        case Window::label:
            return modal<TForm3>(w, 'P', 'P', step);
        case Window::returnaddress:
            return modal<TForm5>(w, 'P', 'R', step);
        case Window::about:
            return modal<TAboutBox1>(w, 'H', 'A', step);
        case Window::filename:
            return modal<TForm6>(w, 'C', 'I', step);
        case Window::review: {
            testsupport::writefile(
                w.dir() / "one.crd",
                testsupport::cardfile("MGC", {{"Young", testsupport::mgcdata("x")}}));
            ModalScript script;
            script.then<TForm6>([](TForm6& names) {
                QTest::keyClicks(names.Edit1, "one.crd");
                press(Qt::Key_Return);
            });
            script.then<TForm7>([&](TForm7& review) { step(review); });
            return w.menucommand('C', 'I') && script.done();
        }
        case Window::dialer:
            // The number on the card's third line, selected.
            f.Memo1->moveCursor(QTextCursor::End);
            f.Memo1->moveCursor(QTextCursor::StartOfBlock);
            f.Memo1->moveCursor(QTextCursor::PreviousBlock);
            f.Memo1->moveCursor(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            return modal<TForm12>(w, 'D', 'D', step);
        case Window::modemsetup:
            return modal<TForm13>(w, 'D', 'M', step);
        case Window::printsetup:
            return modal<platform::PrintSetupDialog>(w, 'M', 'S', step);
        case Window::syncsetup:
            return modal<TSyncSetup>(w, 'C', 'Y', step);
        case Window::font:
            return modal<QFontDialog>(w, 'M', 'F', step);
        case Window::help:
            press(Qt::Key_F1);
            return modeless(*f.help(), step);
    }
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(Window)

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(openwindows().isEmpty(), qPrintable(openwindows().join(", "))); }

    // From the control that has the focus when the window opens, Tab goes through every
    // control in the order they are read and comes back; Shift+Tab goes the other way; nothing
    // is typed on the way.
    void tabreacheseverycontrol_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("card window")
            << Window::card << QStringList{"Memo1", "TabSet1", "NotebookTabs"};
        QTest::newRow("search") << Window::search
                                << QStringList{"Edit1", "BitBtn1", "BitBtn2", "BitBtn3"};
        QTest::newRow("card list") << Window::list << QStringList{"ListBox1", "SpeedButton1"};
        QTest::newRow("label and envelope")
            << Window::label
            // the stock by its checked button; the arrow keys choose another
            << QStringList{"Memo1",   "RadioButton1", "CheckBox1", "Edit1",  "Edit2",
                           "BitBtn1", "BitBtn2",      "BitBtn3",   "BitBtn4"};
        QTest::newRow("return address")
            << Window::returnaddress << QStringList{"Memo2", "SpeedButton1"};
        QTest::newRow("about") << Window::about << QStringList{"OKButton"};
        QTest::newRow("file name")
            << Window::filename << QStringList{"Edit1", "BitBtn1", "BitBtn2"};
        QTest::newRow("review") << Window::review
                                << QStringList{"Memo1", "BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4"};
        QTest::newRow("dialer") << Window::dialer
                                << QStringList{"Edit1", "BitBtn1", "BitBtn2", "BitBtn3"};
        QTest::newRow("modem setup")
            << Window::modemsetup
            << QStringList{"ComboBox1", "RadioButton1", "BitBtn1", "BitBtn2"};
        QTest::newRow("print setup")
            << Window::printsetup
            << QStringList{"printer", "file", "browse", "paper", "portrait", "ok", "cancel"};
    }

    void tabreacheseverycontrol() {
        QFETCH(Window, window);
        QFETCH(QStringList, chain);
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(1));
        w.open();
        QStringList forward, backward, before, after;
        QVERIFY(onwindow(w, window, [&](QWidget& shown) {
            before = texts(shown);
            forward = tabchain();
            backward = tabchain(Qt::ShiftModifier);
            after = texts(shown);
        }));
        QCOMPARE(forward, chain);
        QStringList reversed{chain.front()};
        for (auto it = chain.crbegin(); it != chain.crend() - 1; ++it) reversed << *it;
        QCOMPARE(backward, reversed);
        QCOMPARE(after, before);
    }

    // No two controls of a window answer to one access key: the second would be reached only
    // by pressing it again.
    void accesskeysareoneeach_data() {
        QTest::addColumn<Window>("window");
        for (const auto& [name, window] :
             {std::pair{"search", Window::search}, {"card list", Window::list},
              {"label and envelope", Window::label}, {"return address", Window::returnaddress},
              {"about", Window::about}, {"file name", Window::filename},
              {"review", Window::review}, {"dialer", Window::dialer},
              {"modem setup", Window::modemsetup}, {"print setup", Window::printsetup},
              {"synchronisation setup", Window::syncsetup}})
            QTest::newRow(name) << window;
    }

    void accesskeysareoneeach() {
        QFETCH(Window, window);
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(1));
        w.open();
        QMap<QChar, QString> keys;
        QStringList twice;
        QVERIFY(onwindow(w, window, [&](QWidget& shown) {
            QStringList texts;
            for (const QAbstractButton* b : shown.findChildren<QAbstractButton*>())
                if (b->isVisibleTo(&shown)) texts << b->text();
            for (const QLabel* l : shown.findChildren<QLabel*>())
                if (l->isVisibleTo(&shown) && l->buddy()) texts << l->text();
            for (const QGroupBox* g : shown.findChildren<QGroupBox*>())
                if (g->isVisibleTo(&shown)) texts << g->title();
            for (const QString& text : texts) {
                const QString plain = QString(text).replace("&&", "");
                const qsizetype at = plain.indexOf('&');
                if (at < 0 || at + 1 >= plain.size()) continue;
                const QChar key = plain.at(at + 1).toLower();
                if (keys.contains(key)) twice << keys[key] + " and " + text;
                keys[key] = text;
            }
        }));
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join("; ")));
    }

    // F1 in each window opens the help on the window's own page.
    void f1openseachwindowshelp_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<int>("topic");
        QTest::newRow("card window") << Window::card << 1;
        QTest::newRow("search") << Window::search << 6;
        QTest::newRow("card list") << Window::list << 6;
        QTest::newRow("label and envelope") << Window::label << 19;
        QTest::newRow("return address") << Window::returnaddress << platform::returnaddresstopic;
        QTest::newRow("about") << Window::about << 6;
        QTest::newRow("file name") << Window::filename << platform::importtopic;
        QTest::newRow("review") << Window::review << platform::importtopic;
        QTest::newRow("dialer") << Window::dialer << 20;
        QTest::newRow("modem setup") << Window::modemsetup << 20;
        QTest::newRow("synchronize") << Window::syncsetup << platform::synctopic;
        QTest::newRow("set font") << Window::font << 1;
        QTest::newRow("print setup") << Window::printsetup << 14;
    }

    void f1openseachwindowshelp() {
        QFETCH(Window, window);
        QFETCH(int, topic);
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        QUrl shown;
        QVERIFY(onwindow(w, window, [&](QWidget&) {
            press(Qt::Key_F1);
            platform::HelpWindow* help = f.help();
            if (QTest::qWaitFor([&] { return help->isVisible(); }, 2000))
                shown = help->browser()->source();
            help->close();
        }));
        QCOMPARE(shown, platform::HelpWindow::topicurl(topic));
        QVERIFY(shown != platform::HelpWindow::contentsurl());
    }

    // Escape closes the windows that have a button to cancel them, and no window where closing
    // would throw away what the user typed or chose.
    void escape_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<bool>("closes");
        QTest::newRow("card window") << Window::card << false;
        QTest::newRow("search") << Window::search << true;
        QTest::newRow("card list") << Window::list << true;
        QTest::newRow("label and envelope") << Window::label << true;
        QTest::newRow("return address") << Window::returnaddress << false;
        QTest::newRow("about") << Window::about << true;
        QTest::newRow("file name") << Window::filename << false;
        QTest::newRow("review") << Window::review << false;
        QTest::newRow("dialer") << Window::dialer << true;
        QTest::newRow("modem setup") << Window::modemsetup << true;
        QTest::newRow("print setup") << Window::printsetup << true;
        QTest::newRow("help") << Window::help << true;
    }

    void escape() {
        QFETCH(Window, window);
        QFETCH(bool, closes);
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(1));
        w.open();
        bool closed = false;
        QStringList before, after;
        QVERIFY(onwindow(w, window, [&](QWidget& shown) {
            before = texts(shown);
            press(Qt::Key_Escape);
            closed = !shown.isVisible();
            after = texts(shown);
        }));
        QCOMPARE(closed, closes);
        QCOMPARE(after, before);
    }

    // The label and envelope window from the keyboard alone: a TAB typed with Ctrl+Tab, the
    // stock, the return address, the row and the column by their access keys and the arrow
    // keys, and Enter on a button presses it; Enter in the row box prints nothing.
    void labelwindowbykeyboard() {
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(1));
        w.open();
        testsupport::printtopdf(w.dir() / "label.pdf");
        QVERIFY(onwindow(w, Window::label, [&](QWidget& shown) {
            auto& l = static_cast<TForm3&>(shown);
            QCOMPARE(focusname(), "Memo1");
            press(Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), "Ann");
            press(Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), "Lee");
            QVERIFY(l.Memo1->toPlainText().endsWith("\nAnn\tLee"));

            // An access key presses its button as a click does, a moment later.
            press(Qt::Key_0, Qt::AltModifier);  // Avery 5260
            QTRY_VERIFY(l.RadioButton2->isChecked() && l.RadioButton2->hasFocus());
            QCOMPARE(l.printfont().pointSize(), 10);
            press(Qt::Key_Down);  // the next stock: Avery 5262
            QVERIFY(l.RadioButton3->isChecked());
            press(Qt::Key_E, Qt::AltModifier);
            QTRY_VERIFY(l.RadioButton1->isChecked());
            press(Qt::Key_2, Qt::AltModifier);
            QTRY_VERIFY(l.RadioButton3->isChecked());
            press(Qt::Key_T, Qt::AltModifier);
            QTRY_VERIFY(l.CheckBox1->isChecked());
            press(Qt::Key_T, Qt::AltModifier);
            QTRY_VERIFY(!l.CheckBox1->isChecked());

            press(Qt::Key_R, Qt::AltModifier);  // the row, stepped by Up to the sheet's last
            QCOMPARE(focusname(), "Edit1");
            for (int i = 0; i < 9; ++i) press(Qt::Key_Up);
            QCOMPARE(l.Edit1->text(), "7");
            press(Qt::Key_Down);
            QCOMPARE(l.Edit1->text(), "6");
            press(Qt::Key_O, Qt::AltModifier);
            QCOMPARE(focusname(), "Edit2");
            press(Qt::Key_Up);
            QCOMPARE(l.Edit2->text(), "2");
            press(Qt::Key_Return);  // no button is pressed from a box
            QVERIFY(!std::filesystem::exists(w.dir() / "label.pdf"));

            press(Qt::Key_Tab);  // Font, Setup, then Print
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            QCOMPARE(focusname(), "BitBtn3");
            press(Qt::Key_Return);
            QVERIFY(l.isVisible());
            press(Qt::Key_Tab);
            press(Qt::Key_Enter);  // Cancel, from the keypad
            QVERIFY(!l.isVisible());
        }));
        const auto page = testsupport::readpdf(w.dir() / "label.pdf").pages.at(0);
        QVERIFY2(page.find("Lee"), page.text().c_str());
        QVERIFY(w.boxes().empty());
    }

    // The return address kept from the keyboard: Tab leaves the lines for the door, where Enter
    // or Space presses it, and Alt+X presses it from the lines.
    void returnaddresskeptbykeyboard_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("Tab, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Return};
        QTest::newRow("Tab, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space};
        QTest::newRow("Alt+X") << QList<int>{int(Qt::AltModifier) | Qt::Key_X};
    }

    void returnaddresskeptbykeyboard() {
        QFETCH(QList<int>, keys);
        CardWindow w;
        w.writedeck(threecards);
        w.open();
        bool closed = false;
        QVERIFY(onwindow(w, Window::returnaddress, [&](QWidget& shown) {
            QTest::keyClicks(QApplication::focusWidget(), "Line A");
            for (int key : keys)
                press(Qt::Key(key & ~Qt::KeyboardModifierMask),
                      Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
            closed = QTest::qWaitFor([&] { return !shown.isVisible(); }, 1000);
        }));
        QVERIFY(closed);
        QCOMPARE(w.form().returnaddress[0], "Line A");
        QVERIFY2(w.settings().find("Line 1=Line A\n") != std::string::npos, w.settings().c_str());
    }

    // The review window's four buttons by their access keys.
    void reviewbuttonsbyaccesskey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("added");    // of the file's three cards
        QTest::addColumn<int>("reviews");  // windows shown
        QTest::newRow("Alt+A, Add") << int(Qt::Key_A) << 3 << 3;
        QTest::newRow("Alt+B, Abort") << int(Qt::Key_B) << 0 << 3;
        QTest::newRow("Alt+L, Add All") << int(Qt::Key_L) << 3 << 1;
        QTest::newRow("Alt+S, Stop") << int(Qt::Key_S) << 0 << 1;
    }

    void reviewbuttonsbyaccesskey() {
        QFETCH(int, key);
        QFETCH(int, added);
        QFETCH(int, reviews);
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();
        testsupport::writefile(w.dir() / "three.crd",
                               testsupport::cardfile("MGC", {{"Xavier", testsupport::mgcdata("1")},
                                                             {"Yates", testsupport::mgcdata("2")},
                                                             {"Zed", testsupport::mgcdata("3")}}));
        ModalScript script;
        script.then<TForm6>([](TForm6& names) {
            QTest::keyClicks(names.Edit1, "three.crd");
            press(Qt::Key_Return);
        });
        int shown = 0;
        for (int i = 0; i < reviews; ++i) {
            script.then<TForm7>([&](TForm7& review) {
                ++shown;
                press(Qt::Key(key), Qt::AltModifier);
                QVERIFY(QTest::qWaitFor([&] { return !review.isVisible(); }, 1000));
            });
        }
        QVERIFY(w.menucommand('C', 'I') && script.done());
        QVERIFY(script.failures().isEmpty());
        QCOMPARE(shown, reviews);
        QCOMPARE(int(f.table.numcards), 3 + added);
        w.boxes();
    }

    // The card window: Enter makes a line break in the card; on the letter strip the arrow keys
    // pick a letter, which shows its first card.
    void cardwindowbykeyboard() {
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        press(Qt::Key_End, Qt::ControlModifier);
        press(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QCOMPARE(f.Memo1->cardtext(), "Adams\r\n1 Elm St\r\n555 0100\r\n\r\nx");
        press(Qt::Key_Tab);
        QCOMPARE(focusname(), "TabSet1");
        press(Qt::Key_Right);  // "B": Baker, after the card's edit is stored
        QCOMPARE(f.table.curcard, 2);
        QCOMPARE(f.Memo1->cardtext(), card("Baker"));
        QCOMPARE(w.deckfile()[0], card("Adams\r\n1 Elm St\r\n555 0100\r\n\r\nx"));
        press(Qt::Key_Tab);  // the tabs: Right shows the next card, and the keys are in it
        QCOMPARE(focusname(), "NotebookTabs");
        press(Qt::Key_Right);
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(focusname(), "Memo1");
    }

    // Alt, a menu opened and closed by Escape: the menu bar is still navigated by the keyboard.
    // A click anywhere outside it ends that, also where nothing takes the focus, and the letters
    // typed next go into the card instead of giving commands by access key (C, D: Cards, Delete).
    void aclickendsmenunavigation_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("the card's margin") << "Panel2";
        QTest::newRow("the count") << "Label1";
        QTest::newRow("the card") << "Memo1";
    }

    void aclickendsmenunavigation() {
        QFETCH(QString, where);
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(2));
        TForm1& f = w.open();
        press(Qt::Key_Alt);
        press(Qt::Key_M);
        QTRY_VERIFY(QApplication::activePopupWidget());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        if (!QGuiApplication::focusWindow()) f.activateWindow();  // as the desktop does
        QTRY_VERIFY(QApplication::focusWidget() == f.menuBar());
        // The card's own clicks land on its viewport.
        QWidget* target = where == "Memo1" ? f.Memo1->viewport() : f.findChild<QWidget*>(where);
        QVERIFY(target);
        const QPoint at = target->mapTo(&f, QPoint(2, 2));
        QCOMPARE(f.childAt(at), target);
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(focusname(), "Memo1");
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_D}) press(key);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(int(f.table.numcards), 3);
        QVERIFY2(f.Memo1->cardtext().find("cd") != std::string::npos, f.Memo1->cardtext().c_str());
        w.boxes();
    }

    // The dialer, the list and the about box: Enter presses the button with the focus, and the
    // access keys press theirs.
    void enterandaccesskeysinthesmallwindows_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("dialer, Exit by Tab and Enter")
            << Window::dialer << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return};
        QTest::newRow("dialer, Alt+X")
            << Window::dialer << QList<int>{int(Qt::AltModifier) | Qt::Key_X};
        QTest::newRow("card list, door by Tab and Enter")
            << Window::list << QList<int>{Qt::Key_Tab, Qt::Key_Return};
        QTest::newRow("card list, Enter on a line") << Window::list << QList<int>{Qt::Key_Return};
        QTest::newRow("about, Enter") << Window::about << QList<int>{Qt::Key_Return};
        QTest::newRow("about, Alt+O")
            << Window::about << QList<int>{int(Qt::AltModifier) | Qt::Key_O};
        QTest::newRow("search, Alt+C")
            << Window::search << QList<int>{int(Qt::AltModifier) | Qt::Key_C};
    }

    void enterandaccesskeysinthesmallwindows() {
        QFETCH(Window, window);
        QFETCH(QList<int>, keys);
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(1));
        w.open();
        bool closed = false;
        QVERIFY(onwindow(w, window, [&](QWidget& shown) {
            for (int key : keys)
                press(Qt::Key(key & ~Qt::KeyboardModifierMask),
                      Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
            closed = QTest::qWaitFor([&] { return !shown.isVisible(); }, 1000);
        }));
        QVERIFY(closed);
        QVERIFY(w.boxes().empty());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    KeyboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "keyboard_test.moc"
