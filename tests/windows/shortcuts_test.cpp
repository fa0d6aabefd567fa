// The card window's keys, pressed in the card editor as the user presses them: each gives its
// command, refuses while a new card is entered exactly as its menu item does, and none is a key
// the editor edits with (a key the editor claimed would never reach the command).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QWindow>

#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "tests/support/pdfprinter.h"
#include "tests/windows/cardwindow.h"
#include "windows/Search.h"
#include "windows/list.h"

namespace {

const std::vector<std::string> fourcards = {card("Adams\r\nOak St"), card("Baker\r\nOak Rd"),
                                            card("Carter\r\nElm Rd"), card("Young\r\nAsh Rd")};

const QString entryerror =
    "You must complete editing the new card before taking this action.\nEither complete the "
    "entry (Book Button) or abort (Menu Cards\\Abort).";

// Through the window, as the desktop delivers a key to the widget with the focus.
void press(TForm1& f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(f.windowHandle(), key, modifiers);
    QCoreApplication::processEvents();
}

bool visible(QWidget& window) {
    return QTest::qWaitFor([&] { return window.isVisible(); }, 2000);
}

// Every key the window holds: its menu items' and its own shortcuts.
QList<QKeySequence> windowkeys(TForm1& f) {
    QList<QKeySequence> keys;
    for (QAction* a : f.findChildren<QAction*>())
        if (!a->shortcut().isEmpty()) keys << a->shortcut();
    for (QShortcut* s : f.findChildren<QShortcut*>()) keys << s->key();
    return keys;
}

}  // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT

private slots:
    void keysgivetheircommands() {
        struct Case {
            const char* what;
            const char* item;
            Qt::Key key;
            QString shown;  // in the menu
            std::function<bool(CardWindow&)> done;
        };
        int dialogs = 0;
        const testsupport::AnswerDialogs cancel([&](QDialog&) {
            ++dialogs;
            return false;
        });
        const Case cases[] = {
            {"Search", "Search1", Qt::Key_F, "Ctrl+F",
             [](CardWindow& w) {
                 TForm4& s = w.form().searchwindow();
                 return visible(s) && s.Edit1->hasFocus();
             }},
            {"List", "List1", Qt::Key_L, "Ctrl+L",
             [](CardWindow& w) { return visible(w.form().cardlist()); }},
            {"Add", "Add1", Qt::Key_N, "Ctrl+N",
             [](CardWindow& w) {
                 return w.form().table.curcard == 0 && w.form().Label1->text() == "New card";
             }},
            {"Print", "Print1", Qt::Key_P, "Ctrl+P", [&](CardWindow&) { return dialogs == 1; }},
            {"Exit", "Exit1", Qt::Key_Q, "Ctrl+Q",
             [](CardWindow& w) { return !w.form().isVisible(); }},
        };
        for (const Case& c : cases) {
            dialogs = 0;
            CardWindow w;
            w.writedeck(fourcards);
            TForm1& f = w.open();
            const QAction* item = f.findChild<QAction*>(c.item);
            QVERIFY2(item && item->shortcut().toString() == c.shown, c.what);
            press(f, c.key, Qt::ControlModifier);
            QVERIFY2(c.done(w), c.what);
            QVERIFY2(w.boxtexts().isEmpty(), c.what);
            for (QWidget* window :
                 {static_cast<QWidget*>(&f.searchwindow()), static_cast<QWidget*>(&f.cardlist())})
                window->close();
        }
    }

    // F3 is the search window's Find Next, with its text, from the card after the one shown,
    // the search window open or not; with no text yet it opens the window to type one in.
    void findnextgoesonwiththesearchtext() {
        CardWindow w;
        w.writedeck(fourcards);
        TForm1& f = w.open();
        TForm4& s = f.searchwindow();
        press(f, Qt::Key_F3);
        QVERIFY(visible(s));
        QVERIFY(s.Edit1->hasFocus());
        QTest::keyClicks(s.Edit1, "Oak");
        QTest::mouseClick(s.BitBtn1, Qt::LeftButton);  // Find First: Adams
        QCOMPARE(f.table.curcard, 1);
        QTest::keyClick(s.windowHandle(), Qt::Key_F3);  // in the search window too
        QCOMPARE(f.table.curcard, 2);
        QTest::mouseClick(s.BitBtn1, Qt::LeftButton);
        QCOMPARE(f.table.curcard, 1);
        QTest::mouseClick(s.BitBtn3, Qt::LeftButton);
        QVERIFY(!s.isVisible());
        activatecardwindow(f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        press(f, Qt::Key_F3);
        QCOMPARE(f.table.curcard, 2);
        QCOMPARE(f.Memo1->textCursor().selectedText(), "Oak");
        QVERIFY(!s.isVisible());
        QVERIFY(w.boxtexts().isEmpty());
        press(f, Qt::Key_F3);
        QCOMPARE(w.boxtexts(), QStringList{"The specified string was not found."});
        QCOMPARE(f.table.curcard, 2);
    }

    // While a new card is entered, the keys of the commands that would leave it do nothing, as
    // their menu items, which are off, do nothing; the letter strip refuses as a click on it does.
    void keysrefusewhileacardisentered() {
        CardWindow w;
        w.writedeck(fourcards);
        TForm1& f = w.open();
        int dialogs = 0;
        const testsupport::AnswerDialogs cancel([&](QDialog&) {
            ++dialogs;
            return false;
        });
        press(f, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.table.curcard, 0);
        w.type("Zeta");
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_F, Qt::ControlModifier}, {Qt::Key_F3, Qt::NoModifier},
            {Qt::Key_L, Qt::ControlModifier}, {Qt::Key_P, Qt::ControlModifier},
            {Qt::Key_N, Qt::ControlModifier}, {Qt::Key_Q, Qt::ControlModifier},
        };
        for (const auto& [key, modifiers] : keys) {
            press(f, key, modifiers);
            QCOMPARE(f.table.curcard, 0);
            QCOMPARE(f.Memo1->toPlainText(), "Zeta");
            QVERIFY(f.isVisible());
            QVERIFY(!f.searchwindow().isVisible() && !f.cardlist().isVisible());
            QCOMPARE(dialogs, 0);
            QVERIFY(w.boxtexts().isEmpty());
        }
        for (const auto& [menu, letter] : {std::pair{'C', 'S'}, {'C', 'N'}, {'C', 'L'}, {'C', 'A'}})
            QVERIFY(!w.menucommand(menu, letter));
        QVERIFY(!w.menucommand('M', 'P'));  // the whole Main menu is off

        w.clicktab(f.TabSet1, 2);
        QCOMPARE(w.boxtexts(), QStringList{entryerror});
        press(f, Qt::Key_B, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(w.boxtexts(), QStringList{entryerror});
        QCOMPARE(f.table.curcard, 0);
        QCOMPARE(f.Memo1->toPlainText(), "Zeta");
    }

    // Alt+Shift and a letter picks the letter's tab as a click does; F6 takes the keys to the
    // strip, where the arrows, Home, End and a letter move along it, and Enter, Escape or F6
    // give them back to the card. No menu opens on the way.
    void letterstripfromthekeyboard() {
        CardWindow w;
        w.writedeck(fourcards);
        TForm1& f = w.open();
        press(f, Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(f.TabSet1->currentIndex(), 3);
        QVERIFY(f.Memo1->hasFocus());
        QVERIFY(!QApplication::activePopupWidget());

        press(f, Qt::Key_F6);
        QVERIFY(f.TabSet1->hasFocus());
        const struct {
            Qt::Key key;
            int tab, card;
        } steps[] = {
            {Qt::Key_Right, 4, 4},                        // D: the first card from D on is Young
            {Qt::Key_Left, 3, 3},  {Qt::Key_End, 26, 1},  // none from Z on: card 1
            {Qt::Key_B, 2, 2},     {Qt::Key_Y, 25, 4},   {Qt::Key_Home, 0, 1},
        };
        for (const auto& step : steps) {
            press(f, step.key);
            QCOMPARE(f.TabSet1->currentIndex(), step.tab);
            QCOMPARE(f.table.curcard, step.card);
            QVERIFY(f.TabSet1->hasFocus());
        }
        for (const Qt::Key back : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_F6}) {
            press(f, back);
            QVERIFY(f.Memo1->hasFocus());
            press(f, Qt::Key_F6);
            QVERIFY(f.TabSet1->hasFocus());
        }
        press(f, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(w.boxtexts().isEmpty());

        // None of the window's keys is one the editor claims for itself.
        for (const QKeySequence& key : windowkeys(f)) {
            QKeyEvent claim(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
            claim.ignore();
            QCoreApplication::sendEvent(f.Memo1, &claim);
            QVERIFY2(!claim.isAccepted(), qPrintable(key.toString()));
        }
    }
};

QTEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
