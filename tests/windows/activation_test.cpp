// When the card window counts as activated: its first showing and the focus coming back from
// another of the program's own windows that is not modal; never a menu, a context menu or a
// modal window closing. An empty deck shows it best, since each activation begins an entry.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "platform/cardeditor.h"
#include "tests/windows/cardwindow.h"

namespace {

const QString entryerror =
    "You must complete editing the new card before taking this action.\nEither complete the "
    "entry (Book Button) or abort (Menu Cards\\Abort).";

// An empty deck, its first entry aborted from the menu bar: browsing on the empty card 1.
TForm1& openemptyandabort(CardWindow& w) {
    TForm1& f = w.open();
    w.boxes();  // the deck file is not present
    if (!w.menucommand('C', 'B')) qFatal("Cards > Abort did not run");
    return f;
}

void expectbrowsingemptycard(CardWindow& w) {
    TForm1& f = w.form();
    QCOMPARE(f.table.curcard, 1);
    QCOMPARE(f.Label1->text(), "0 cards");
    QCOMPARE(f.Label3->text(), "1");
    QVERIFY(f.Add1->isEnabled());
    QVERIFY(w.boxtexts().isEmpty());
}

// Gives `other` the focus and then the card window again, as a click on each would.
void focusaway(QWidget* other, TForm1& f) {
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCoreApplication::processEvents();
}

}  // namespace

class ActivationTest : public QObject {
    Q_OBJECT

private slots:
    // Abort chosen from the menu bar leaves the empty card 1, and a close then warns that the
    // card holds no data and ends.
    void abortfromthemenuwithanemptydeck() {
        CardWindow w;
        TForm1& f = openemptyandabort(w);
        expectbrowsingemptycard(w);
        QVERIFY(f.Memo1->hasFocus());
        QVERIFY(w.closewindow());
        QCOMPARE(w.boxtexts(),
                 QStringList{"There is no data in this card please use the delete action."});
        QVERIFY(!std::filesystem::exists(w.dir() / "vellumar.db"));
    }

    // Menus used during the first entry neither warn nor disturb it.
    void editmenuduringthefirstentry() {
        CardWindow w;
        TForm1& f = w.open();
        w.boxes();
        w.type("Ann");
        f.Memo1->selectAll();
        QVERIFY(w.menucommand('E', 'C'));  // Edit > Copy
        QVERIFY(w.boxtexts().isEmpty());
        QCOMPARE(f.table.curcard, 0);
        QCOMPARE(f.Memo1->toPlainText(), "Ann");
        QVERIFY(w.menucommand('C', 'C'));  // Cards > Complete Entry
        QCOMPARE(w.deckfile(), (std::vector<std::string>{card("Ann")}));
        QVERIFY(w.boxtexts().isEmpty());
    }

    // Text typed on the empty card stays on it through menus and the editor's context menu; it
    // becomes card 1 when the user leaves the card.
    void menususeonanemptycardbeginsnoentry() {
        CardWindow w;
        TForm1& f = openemptyandabort(w);
        w.type("Typed");
        QVERIFY(w.menucommand('E', 'C'));
        QVERIFY(w.editormenu(Qt::Key_Escape));
        QCOMPARE(f.table.curcard, 1);
        QCOMPARE(f.Memo1->toPlainText(), "Typed");
        QCOMPARE(f.table.numcards, 0);
        w.deactivate();
        QCOMPARE(w.deckfile(), (std::vector<std::string>{card("Typed")}));
        QCOMPARE(f.Label1->text(), "1 cards");
    }

    // Another window of the program that is not modal: coming back from it is an activation,
    // and with an empty deck it begins an entry. A modal one closing over the window is not.
    void anotherwindowoftheprogram_data() {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("activation");
        QTest::newRow("not modal") << false << true;
        QTest::newRow("modal") << true << false;
    }

    void anotherwindowoftheprogram() {
        QFETCH(bool, modal);
        QFETCH(bool, activation);
        CardWindow w;
        TForm1& f = openemptyandabort(w);
        QDialog other(&f);
        other.setWindowTitle("Search for:");
        other.setModal(modal);
        focusaway(&other, f);
        other.close();
        QCOMPARE(f.table.curcard, activation ? 0 : 1);
        QCOMPARE(f.Label1->text(), activation ? "New card" : "0 cards");
        QVERIFY(w.boxtexts().isEmpty());
    }

    // A window of the program's own that is not a form: a tooltip, a frameless popup.
    void windowsthatarenoforms() {
        CardWindow w;
        TForm1& f = openemptyandabort(w);
        QLabel tip("tip", nullptr, Qt::ToolTip);
        focusaway(&tip, f);
        tip.close();
        QWidget popup(nullptr, Qt::Popup);
        popup.resize(40, 40);
        focusaway(&popup, f);
        popup.close();
        QCoreApplication::processEvents();
        expectbrowsingemptycard(w);
    }

    // During an entry, an activation warns that the entry must be finished first.
    void activationduringanentrywarns() {
        CardWindow w;
        TForm1& f = w.open();
        w.boxes();
        QDialog other(&f);
        focusaway(&other, f);
        other.close();
        QCOMPARE(w.boxtexts(), QStringList{entryerror});
        QCOMPARE(f.table.curcard, 0);
    }
};

QTEST_MAIN(ActivationTest)
#include "activation_test.moc"
