// New cards, aborted entries and deletions, the controls that entry turns off, the save when the
// user switches to another program, and a save that fails.
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "deck/cardtable.h"
#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "tests/windows/cardwindow.h"

using platform::Answer;

namespace {

const std::vector<std::string> fourcards = {card("Adams"), card("Baker"), card("Clark"),
                                            card("Davis")};

const QString entryerror =
    "You must complete editing the new card before taking this action.\nEither complete the "
    "entry (Book Button) or abort (Menu Cards\\Abort).";

// Everything entry turns off, and what it must leave alone.
struct EntryControls {
    QList<QAction*> off;
    QList<QToolButton*> offbuttons;
    QList<QAction*> on;
};

EntryControls entrycontrols(TForm1& f) {
    EntryControls c;
    c.off = {f.Main1->menuAction(),
             f.Add1,
             f.Delete1,
             f.Search1,
             f.List1,
             f.ImportMSCardFile1,
             f.ImportContacts1,
             f.ExportCards1,
             f.Print2->menuAction(),
             f.Dial1->menuAction()};
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14})
        c.offbuttons << f.SpeedButton[static_cast<std::size_t>(n)];
    c.on = {f.CompleteEntry1,
            f.Abort1,
            f.Cut1,
            f.Copy1,
            f.Paste1,
            f.Edit1->menuAction(),
            f.Help1->menuAction(),
            f.Cards1->menuAction()};
    return c;
}

void expectentry(TForm1& f, bool entering) {
    const EntryControls c = entrycontrols(f);
    for (QAction* a : c.off) QVERIFY2(a->isEnabled() != entering, qPrintable(a->objectName()));
    for (QToolButton* b : c.offbuttons)
        QVERIFY2(b->isEnabled() != entering, qPrintable(b->objectName()));
    for (QAction* a : c.on) QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(f.SpeedButton[12]->isEnabled());
    QVERIFY(f.Memo1->isEnabled() && f.TabSet1->isEnabled() && f.notebooktabs()->isEnabled());
    QCOMPARE(f.table.curcard == 0, entering);
}

}  // namespace

class EntryTest : public QObject {
    Q_OBJECT

private slots:
    void addandcomplete() {
        CardWindow w;
        w.writedeck(fourcards);
        w.writeini(lastcardsettings(3));
        TForm1& f = w.open();
        expectentry(f, false);
        w.clickbutton(13);
        expectentry(f, true);
        QCOMPARE(f.Label1->text(), "New card");
        QCOMPARE(f.table.oldcard, 3);
        QVERIFY(f.Memo1->isempty());
        QCOMPARE(f.Label3->text(), "3");  // the display keeps the card that was current
        w.type("bAKER");
        w.clickbutton(12);
        expectentry(f, false);
        QCOMPARE(f.table.curcard, 2);  // before the equal 'Baker'
        QCOMPARE(f.Label1->text(), "5 cards");
        QCOMPARE(f.TabSet1->currentIndex(), 2);
        QCOMPARE(w.deckfile(),
                 (std::vector<std::string>{card("Adams"), card("bAKER"), card("Baker"),
                                           card("Clark"), card("Davis")}));
        QVERIFY(w.boxtexts().isEmpty());
    }

    void addcommitstheeditfirst() {
        CardWindow w;
        w.writedeck(fourcards);
        TForm1& f = w.open();
        w.type("Z");
        QVERIFY(w.menucommand('C', 'A'));
        QCOMPARE(w.deckfile()[3], card("ZAdams"));
        QVERIFY(w.menucommand('C', 'B'));
        QCOMPARE(f.Memo1->cardtext(), card("ZAdams"));
        QCOMPARE(f.table.curcard, 4);
    }

    void addrefusedwhenfullandduringentry() {
        CardWindow w;
        std::vector<std::string> full;
        for (int i = 0; i < 5000; ++i) full.push_back(card("Card " + std::to_string(10000 + i)));
        w.writedeck(full);
        TForm1& f = w.open();
        QVERIFY(w.menucommand('C', 'A'));
        auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, "The maximum number of records for this file has been reached.");
        QCOMPARE(boxes[0].helptopic, 16);
        expectentry(f, false);

        f.table.removecard(5000);
        QVERIFY(w.menucommand('C', 'A'));
        expectentry(f, true);
        f.Add1Click();  // called while entering
        QCOMPARE(w.boxtexts(), QStringList{entryerror});
        w.type("Last");
        QVERIFY(w.menucommand('C', 'C'));
        QCOMPARE(f.table.numcards, 5000);
    }

    void completewithanemptyeditor_data() {
        QTest::addColumn<bool>("entering");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("enteringafter");
        QTest::newRow("entering, OK goes on") << true << Answer::ok << true;
        QTest::newRow("entering, Abort returns") << true << Answer::abort << false;
        QTest::newRow("browsing, OK") << false << Answer::ok << false;
        QTest::newRow("browsing, Abort") << false << Answer::abort << false;
    }

    void completewithanemptyeditor() {
        QFETCH(bool, entering);
        QFETCH(Answer, answer);
        QFETCH(bool, enteringafter);
        CardWindow w;
        w.writedeck(fourcards);
        w.writeini(lastcardsettings(2));
        TForm1& f = w.open();
        if (entering)
            QVERIFY(w.menucommand('C', 'A'));
        else {
            f.Memo1->selectAll();
            QTest::keyClick(f.Memo1, Qt::Key_Delete);
        }
        w.answers().push(answer);
        QVERIFY(w.menucommand('C', 'C'));
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, "There is no data in the card to add. Continue edit?");
        QCOMPARE(boxes[0].buttons, platform::Buttons::okabort);
        QCOMPARE(boxes[0].helptopic, 17);
        expectentry(f, enteringafter);
        if (answer == Answer::abort) {
            QCOMPARE(f.Label1->text(), "4 cards");
            QCOMPARE(f.table.curcard, entering ? 2 : 1);  // before any entry, oldcard is no card
        }
        QCOMPARE(w.deckfile(), fourcards);
    }

    void completewhilebrowsing() {
        CardWindow w;
        w.writedeck(fourcards);
        w.open();
        w.clickbutton(12);
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, "You are not currently entering a card.");
        QCOMPARE(boxes[0].helptopic, 18);
    }

    void abortdropsthetyping() {
        CardWindow w;
        w.writedeck(fourcards);
        w.writeini(lastcardsettings(3));
        TForm1& f = w.open();
        QVERIFY(w.menucommand('C', 'A'));
        w.type("Never");
        QVERIFY(w.menucommand('C', 'B'));
        expectentry(f, false);
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(f.Memo1->cardtext(), card("Clark"));
        QCOMPARE(f.Label1->text(), "4 cards");
        QCOMPARE(w.deckfile(), fourcards);
        // Abort while browsing returns to the card of the last entry, dropping the typing.
        w.clickbutton(14);  // needs an answer: No
        w.boxes();
        f.table.curcard = 1;
        f.showcard();
        w.type("lost");
        QVERIFY(w.menucommand('C', 'B'));
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(f.table.card(1), card("Adams"));
    }

    void deleteasks_data() {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("yes") << Answer::yes;
        QTest::newRow("no") << Answer::no;
    }

    void deleteasks() {
        QFETCH(Answer, answer);
        CardWindow w;
        w.writedeck({card("Smith, Anne"), card("Baker")});
        w.writeini(lastcardsettings(2));
        TForm1& f = w.open();
        const ino_t deck = w.inode();
        w.answers().push(answer);
        w.clickbutton(14);
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, "Are you sure you want to delete this card:\nSmith, Anne");
        QCOMPARE(boxes[0].buttons, platform::Buttons::yesno);
        QCOMPARE(boxes[0].helptopic, 15);
        QCOMPARE(f.table.numcards, answer == Answer::yes ? 1 : 2);
        QCOMPARE(f.table.deckchanged, answer == Answer::yes);
        QCOMPARE(w.inode(), deck);  // a deletion alone writes nothing
        if (answer == Answer::yes) {
            QCOMPARE(f.table.curcard, 1);
            QCOMPARE(f.Memo1->cardtext(), card("Baker"));
            QCOMPARE(f.Label1->text(), "1 cards");
        }
    }

    // Four cards, the fourth tab and card 4: after the deletion, three cards, the third tab and
    // card 2, the ring around it and a blank fourth tab.
    void deletemovesthetabdown() {
        CardWindow w;
        w.writedeck(fourcards);
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        w.clicktab(f.notebooktabs(), 3);
        QCOMPARE(f.table.curcard, 4);
        w.answers().push(Answer::yes);
        QVERIFY(w.menucommand('C', 'D'));
        QCOMPARE(f.table.numcards, 3);
        QCOMPARE(f.notebooktabs()->currentIndex(), 2);
        QCOMPARE(f.table.curcard, 2);
        QCOMPARE(w.notebookcaptions(), (QStringList{"3-Clark", "1-Adams", "2-Baker", ""}));
    }

    void deletingtheonlycardstartsanentry() {
        CardWindow w;
        w.writedeck({card("Only")});
        TForm1& f = w.open();
        w.answers().push(Answer::yes);
        QVERIFY(w.menucommand('C', 'D'));
        QCOMPARE(w.boxtexts().size(), 1);  // the question only
        expectentry(f, true);
        QCOMPARE(f.Label1->text(), "New card");
        QCOMPARE(w.notebookcaptions(), (QStringList{"", "", "", ""}));
        QVERIFY(w.menucommand('C', 'B'));
        QCOMPARE(f.table.curcard, 1);
        QCOMPARE(f.Label3->text(), "1");
        QCOMPARE(f.Label1->text(), "0 cards");
        QVERIFY(f.Memo1->isempty());
        // Typed into the empty card and left, the text becomes card 1.
        w.type("First");
        w.deactivate();
        QCOMPARE(w.deckfile(), (std::vector<std::string>{card("First")}));
        QCOMPARE(f.table.numcards, 1);
        QCOMPARE(f.Label1->text(), "1 cards");
    }

    void deletewithanemptydeck() {
        CardWindow w;
        TForm1& f = w.open();  // entering already
        w.boxes();
        QVERIFY(w.menucommand('C', 'B'));
        w.clickbutton(14);
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.startsWith("You either have no cards to delete"));
        QCOMPARE(boxes[0].helptopic, 15);
        expectentry(f, true);
        f.Delete1Click();  // its menu item is off during entry
        QCOMPARE(w.boxtexts(), QStringList{entryerror});
    }

    // Switching to another program stores the edit and writes a pending deletion; switching
    // again with nothing new writes nothing.
    void deactivationwritesthedeck() {
        CardWindow w;
        w.writedeck(fourcards);
        TForm1& f = w.open();
        w.answers().push(Answer::yes);
        QVERIFY(w.menucommand('C', 'D'));
        w.deactivate();
        QCOMPARE(w.deckfile().size(), std::size_t{3});
        QVERIFY(!f.table.deckchanged);
        const ino_t deck = w.inode();
        w.deactivate();
        QCOMPARE(w.inode(), deck);
        w.type("Q");
        w.deactivate();
        QCOMPARE(w.deckfile()[2], card("QBaker"));
        // During entry it does nothing.
        QVERIFY(w.menucommand('C', 'A'));
        w.type("Half");
        const ino_t during = w.inode();
        w.deactivate();
        QCOMPARE(w.inode(), during);
        QCOMPARE(f.table.curcard, 0);
    }

    // A save that fails is told with the file and the reason, keeps the cards in memory with
    // deckchanged set, and the next occasion writes them.
    void afailedsaveistoldandretried() {
        CardWindow w;
        w.writedeck(fourcards);
        TForm1& f = w.open();
        std::filesystem::remove(w.dir() / "vellumar.bak");
        std::filesystem::create_directories(w.dir() / "vellumar.bak" / "blocked");
        w.type("Q");
        w.clickbutton(5);  // commits 'QAdams'
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.startsWith("The cards could not be saved to " + w.path("vellumar.bak") +
                                          ": "));
        QVERIFY(f.table.deckchanged);
        QCOMPARE(w.deckfile(), fourcards);
        QCOMPARE(f.table.card(4), card("QAdams"));

        w.deactivate();  // still blocked, and told already
        w.comeback();
        QVERIFY(w.boxes().empty());
        // At close the user chooses: OK stays open with the cards.
        w.answers().push(Answer::ok);
        QVERIFY(!w.closewindow());
        QCOMPARE(w.boxes()[0].buttons, platform::Buttons::okabort);
        QVERIFY(f.isVisible());

        std::filesystem::remove_all(w.dir() / "vellumar.bak");
        w.deactivate();
        QVERIFY(!f.table.deckchanged);
        QCOMPARE(w.deckfile()[3], card("QAdams"));
        QCOMPARE(w.deckfile("vellumar.bak"), fourcards);
        QVERIFY(w.boxes().empty());
    }

    // A save that a switch to another program started and that fails does not pull the user
    // back with a box at every switch: it is told once, when they come back, and not again
    // until a save has worked. The title says the cards are not saved meanwhile. Saves the
    // user asks for still say so at once.
    void deactivationfailuresaretoldonceonreturn() {
        CardWindow w;
        w.writedeck(fourcards);
        TForm1& f = w.open();
        const QString saved = f.windowTitle();
        std::filesystem::remove(w.dir() / "vellumar.bak");
        std::filesystem::create_directories(w.dir() / "vellumar.bak" / "blocked");
        w.type("Q");
        for (int i = 0; i < 5; ++i) w.deactivate();
        QVERIFY(w.boxes().empty());
        QCOMPARE(f.windowTitle(), "Vellumar v 2.0 (cards not saved)");
        w.comeback();
        const QStringList told = w.boxtexts();
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].startsWith("The cards could not be saved to " + w.path("vellumar.bak") + ": "));
        for (int i = 0; i < 3; ++i) {
            w.deactivate();
            w.comeback();
        }
        QVERIFY(w.boxes().empty());
        w.type("R");
        w.clickbutton(5);  // a commit the user makes is told at once
        QCOMPARE(w.boxes().size(), std::size_t{1});

        std::filesystem::remove_all(w.dir() / "vellumar.bak");
        w.deactivate();
        QCOMPARE(f.windowTitle(), saved);
        QVERIFY(!f.table.deckchanged);
        QCOMPARE(w.deckfile()[3], card("QRAdams"));
        w.comeback();
        QVERIFY(w.boxes().empty());

        // Once a save has worked, the next failure is news again.
        std::filesystem::remove(w.dir() / "vellumar.bak");
        std::filesystem::create_directories(w.dir() / "vellumar.bak" / "blocked");
        w.type("S");
        w.deactivate();
        QVERIFY(w.boxes().empty());
        w.comeback();
        QCOMPARE(w.boxes().size(), std::size_t{1});
        std::filesystem::remove_all(w.dir() / "vellumar.bak");
    }
};

QTEST_MAIN(EntryTest)
#include "entry_test.moc"
