// The search window and the card list over the card window: finding a text in the stored cards,
// choosing a card from the list, and what either does to the typing on the card shown.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "tests/windows/cardwindow.h"
#include "windows/Search.h"
#include "windows/list.h"

namespace {

// Baker and Clark hold "Main St", Clark on its third line.
const std::vector<std::string> threecards = {card("Adams\r\n12 Elm Rd"), card("Baker\r\n3 Main St"),
                                             card("Clark\r\nOak Lane\r\n40 Main St")};

const QString notfound = "The specified string was not found.";

const QString entryerror =
    "You must complete editing the new card before taking this action.\nEither complete the "
    "entry (Book Button) or abort (Menu Cards\\Abort).";

// The window itself, not one of its own windows.
bool isactive(QWidget* window) {
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; });
}

TForm4& opensearch(CardWindow& w) {
    if (!w.menucommand('C', 'S')) throw std::runtime_error("Cards > Search did not run");
    TForm4& s = w.form().searchwindow();
    if (!isactive(&s)) throw std::runtime_error("no search window");
    return s;
}

TForm2& openlist(CardWindow& w) {
    if (!w.menucommand('C', 'L')) throw std::runtime_error("Cards > List did not run");
    TForm2& l = w.form().cardlist();
    if (!isactive(&l)) throw std::runtime_error("no card list");
    return l;
}

void search(TForm4& s, const QString& text, QPushButton* button) {
    s.Edit1->clear();
    s.Edit1->insert(text);  // what typing gives; QTest types Latin-1 only
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT

private slots:
    // First, next, and the next that is not there; the text selected where it stands on the
    // card, line breaks and all.
    void findfirstandnext() {
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();
        TForm4& s = opensearch(w);
        QCOMPARE(s.windowTitle(), "Search for:");
        // Over the lower part of the card window.
        QCOMPARE(s.frameGeometry().left(), f.frameGeometry().left());
        QCOMPARE(s.frameGeometry().top(), f.frameGeometry().bottom() + 1 - 115);

        search(s, "Main St", s.BitBtn1);
        QCOMPARE(f.table.curcard, 2);
        QCOMPARE(f.Label3->text(), "2");
        QCOMPARE(f.TabSet1->currentIndex(), 2);  // B
        QCOMPARE(f.Memo1->textCursor().selectedText(), "Main St");
        QCOMPARE(f.Memo1->textCursor().selectionStart(), 8);  // "Baker\n3 "
        QVERIFY(isactive(&f));
        QVERIFY(f.Memo1->hasFocus());
        QVERIFY(s.isVisible());

        QTest::mouseClick(s.BitBtn2, Qt::LeftButton);
        QCOMPARE(f.table.curcard, 3);
        // The card holds CR LF; the editor shows one character for each break.
        QCOMPARE(f.Memo1->textCursor().selectionStart(), 18);  // "Clark\nOak Lane\n40 "
        QCOMPARE(f.Memo1->textCursor().selectedText(), "Main St");

        QTest::mouseClick(s.BitBtn2, Qt::LeftButton);
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, notfound);
        QCOMPARE(boxes[0].caption, "Warning");
        QCOMPARE(boxes[0].helptopic, 6);
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(f.Label3->text(), "3");
        QCOMPARE(f.Memo1->textCursor().selectedText(), "Main St");
        QVERIFY(w.deckfile() == threecards);  // searching writes nothing

        // Cancel hides the window; the text is there at the next opening.
        QTest::mouseClick(s.BitBtn3, Qt::LeftButton);
        QVERIFY(!s.isVisible());
        opensearch(w);
        QCOMPARE(s.Edit1->text(), "Main St");
        QTest::mouseClick(s.Edit1, Qt::LeftButton);
        QTest::keyClick(s.Edit1, Qt::Key_Return);  // Find First is the default button
        QCOMPARE(f.table.curcard, 2);
        QTest::keyClick(s.BitBtn2, Qt::Key_Return);  // or the button with the focus
        QCOMPARE(f.table.curcard, 3);

        // Opened again, from the card window or over it, the window offers the last text to
        // type over.
        QVERIFY(w.menucommand('C', 'S'));
        QVERIFY(isactive(&s));
        QVERIFY(s.Edit1->hasFocus());
        QCOMPARE(s.Edit1->selectedText(), "Main St");
        QTest::keyClicks(s.Edit1, "Adams");
        QTest::keyClick(s.Edit1, Qt::Key_Return);
        QCOMPARE(s.Edit1->text(), "Adams");
        QCOMPARE(f.table.curcard, 1);
    }

    void nothingfound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("next");
        QTest::newRow("another case") << "main st" << 1 << false;
        QTest::newRow("empty text") << "" << 2 << false;
        QTest::newRow("next from the last card") << "Adams" << 3 << true;
        QTest::newRow("next, only earlier cards hold it") << "Baker" << 2 << true;
        QTest::newRow("no byte in the code page") << "Main\u0141St" << 1 << false;
    }

    void nothingfound() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(bool, next);
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(start));
        TForm1& f = w.open();
        TForm4& s = opensearch(w);
        search(s, text, next ? s.BitBtn2 : s.BitBtn1);
        QCOMPARE(w.boxtexts(), QStringList{notfound});
        QCOMPARE(f.table.curcard, start);
        QCOMPARE(f.Memo1->cardtext(), threecards[static_cast<std::size_t>(start - 1)]);
    }

    // A search text pasted into the field is looked for as the card holds it: accents composed
    // as in the card editor, and the line breaks of text copied from a card as the card's own.
    void pastedtextfound_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("selected");
        QTest::newRow("decomposed accent") << "Mu\u0308ller" << 3 << "M\u00FCller";
        QTest::newRow("outside Latin-1") << "\u20AC 12" << 3 << "\u20AC 12";
        QTest::newRow("two lines, LF") << "Baker\n3 Main" << 2 << "Baker\u20293 Main";
        QTest::newRow("two lines, CR LF") << "Baker\r\n3 Main" << 2 << "Baker\u20293 Main";
        QTest::newRow("three lines")
            << "ller\nStra\u00DFe 5\n\u20AC" << 3 << "ller\u2029Stra\u00DFe 5\u2029\u20AC";
    }

    void pastedtextfound() {
        QFETCH(QString, pasted);
        QFETCH(int, found);
        QFETCH(QString, selected);
        CardWindow w;
        w.writedeck({card("Adams\r\n12 Elm Rd"), card("Baker\r\n3 Main St"),
                     card("M\xFCller\r\nStra\xDF"
                          "e 5\r\n\x80 12")});
        TForm1& f = w.open();
        TForm4& s = opensearch(w);
        QApplication::clipboard()->setText(pasted);
        QTest::keySequence(s.Edit1, QKeySequence::Paste);
        QTest::mouseClick(s.BitBtn1, Qt::LeftButton);
        QVERIFY(w.boxtexts().isEmpty());
        QCOMPARE(f.table.curcard, found);
        QCOMPARE(f.Memo1->textCursor().selectedText(), selected);
    }

    // The field takes 100 characters, typed or pasted.
    void searchtextlimit() {
        CardWindow w;
        w.writedeck(threecards);
        w.open();
        TForm4& s = opensearch(w);
        QTest::keyClicks(s.Edit1, QString(120, 'x'));
        QCOMPARE(s.Edit1->text(), QString(100, 'x'));
        s.Edit1->clear();
        QApplication::clipboard()->setText(QString(60, 'a') + QString(60, 'b'));
        QTest::keyClicks(s.Edit1, "Q");
        QTest::keySequence(s.Edit1, QKeySequence::Paste);
        QCOMPARE(s.Edit1->text(), "Q" + QString(60, 'a') + QString(39, 'b'));
    }

    // Typing on the card shown is stored before the search; an edit that moves the card moves
    // the start of Find Next with it.
    void typingkeptwhensearching() {
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();
        f.Memo1->moveCursor(QTextCursor::Start);
        w.type("Zed ");  // "Zed Adams" sorts last
        TForm4& s = opensearch(w);
        search(s, "Main St", s.BitBtn2);
        QCOMPARE(w.boxtexts(), QStringList{notfound});  // nothing after the last card
        QCOMPARE(f.table.curcard, 3);
        const std::vector<std::string> stored = {threecards[1], threecards[2],
                                                 card("Zed Adams\r\n12 Elm Rd")};
        QVERIFY(w.deckfile() == stored);
        QCOMPARE(f.Memo1->cardtext(), card("Zed Adams\r\n12 Elm Rd"));

        // Find First from a card typed on and not moved: stored, then the first hit shown.
        f.Memo1->moveCursor(QTextCursor::End);
        w.type("Main St");
        QTest::mouseClick(s.BitBtn1, Qt::LeftButton);
        QCOMPARE(f.table.curcard, 1);
        QCOMPARE(w.deckfile()[2], card("Zed Adams\r\n12 Elm Rd\r\nMain St"));
        QVERIFY(w.boxtexts().isEmpty());
    }

    // During entry the window stays open, but it would drop the new card: it refuses.
    void refusedduringentry() {
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();
        TForm4& s = opensearch(w);
        s.Edit1->setText("Main St");
        w.clickbutton(13);  // New card
        w.type("Newman");
        for (QPushButton* b : {s.BitBtn1, s.BitBtn2}) {
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(w.boxtexts(), QStringList{entryerror});
            QCOMPARE(f.table.curcard, 0);
            QCOMPARE(f.Memo1->cardtext(), "Newman");
            QCOMPARE(f.Label1->text(), "New card");
        }
        QVERIFY(s.isVisible());
    }

    // The index lines of the deck with the current card's selected; the arrow keys move the card
    // window while the list keeps the focus.
    void listfollowsthearrowkeys() {
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(2));
        TForm1& f = w.open();
        TForm2& l = openlist(w);
        QCOMPARE(l.windowTitle(), "Card List");
        QCOMPARE(lines(l.ListBox1), (QStringList{"Adams", "Baker", "Clark"}));
        QCOMPARE(l.ListBox1->currentRow(), 1);
        QVERIFY(l.ListBox1->hasFocus());
        QTest::keyClick(l.ListBox1, Qt::Key_Down);
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(f.Memo1->cardtext(), threecards[2]);
        QCOMPARE(f.Label3->text(), "3");
        QCOMPARE(f.TabSet1->currentIndex(), 3);  // C
        QVERIFY(l.isVisible());
        QVERIFY(isactive(&l));
        QVERIFY(l.ListBox1->hasFocus());
        QTest::keyClick(l.ListBox1, Qt::Key_Home);
        QCOMPARE(f.table.curcard, 1);
        QTest::mouseClick(l.ListBox1->viewport(), Qt::LeftButton, {},
                          l.ListBox1->visualItemRect(l.ListBox1->item(1)).center());
        QCOMPARE(f.table.curcard, 2);
        QVERIFY(w.boxtexts().isEmpty());
        QVERIFY(w.deckfile() == threecards);
    }

    // Closed and emptied when another of the program's windows becomes active; left open when
    // the user switches to another program.
    void listcloseswhenthecardwindowisactivated() {
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();
        TForm2& l = openlist(w);
        emit qApp->focusWindowChanged(nullptr);  // another program
        QVERIFY(l.isVisible());
        f.windowHandle()->requestActivate();  // a click on it
        QVERIFY(isactive(&f));
        QVERIFY(!l.isVisible());
        QCOMPARE(l.ListBox1->count(), 0);
        QVERIFY(f.Memo1->hasFocus());

        // The door does the same.
        openlist(w);
        QTest::mouseClick(l.SpeedButton1, Qt::LeftButton);
        QVERIFY(!l.isVisible());
        QCOMPARE(l.ListBox1->count(), 0);
        QVERIFY(isactive(&f));
        QVERIFY(f.Memo1->hasFocus());

        // So does the search window.
        openlist(w);
        opensearch(w);
        QVERIFY(!l.isVisible());
    }

    // Enter, or a double click, takes the line chosen back to the card window, as the door does.
    void listtakesthechoicetothecard_data() {
        QTest::addColumn<bool>("doubleclick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double click") << true;
    }

    void listtakesthechoicetothecard() {
        QFETCH(bool, doubleclick);
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();
        TForm2& l = openlist(w);
        if (doubleclick) {
            const QPoint at = l.ListBox1->visualItemRect(l.ListBox1->item(2)).center();
            QTest::mouseClick(l.ListBox1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(l.ListBox1->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(l.ListBox1, Qt::Key_End);
            QTest::keyClick(l.ListBox1, Qt::Key_Return);
        }
        QVERIFY(isactive(&f));
        QVERIFY(!l.isVisible());
        QCOMPARE(l.ListBox1->count(), 0);
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(f.Memo1->cardtext(), threecards[2]);
        QVERIFY(f.Memo1->hasFocus());
    }

    // Typing on the card shown is stored before the list is filled, so the list shows it.
    void listshowsthetyping() {
        CardWindow w;
        w.writedeck(threecards);
        w.writeini(lastcardsettings(2));
        TForm1& f = w.open();
        f.Memo1->moveCursor(QTextCursor::Start);
        w.type("Zed & ");
        TForm2& l = openlist(w);
        // A "&" is doubled as in every index line.
        QCOMPARE(lines(l.ListBox1), (QStringList{"Adams", "Clark", "Zed && Baker"}));
        QCOMPARE(l.ListBox1->currentRow(), 2);
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(w.deckfile()[2], card("Zed & Baker\r\n3 Main St"));
    }

    // An edit stored by a search that then finds nothing, by opening the list or by a switch
    // to another program moves its card: the number, the tabs and the letter follow it.
    void storededitbringsthedisplayinline_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("search finding nothing") << "search";
        QTest::newRow("card list") << "list";
        QTest::newRow("another program") << "deactivate";
    }

    void storededitbringsthedisplayinline() {
        QFETCH(QString, how);
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker"), card("Clark"), card("Davis"), card("Evans")});
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        f.Memo1->moveCursor(QTextCursor::Start);
        w.type("Z");  // "ZAdams" goes to the end of the deck
        if (how == "search") {
            TForm4& s = opensearch(w);
            search(s, "nowhere", s.BitBtn1);
            QCOMPARE(w.boxtexts(), QStringList{notfound});
            s.close();
        } else if (how == "list") {
            openlist(w).close();
        } else {
            w.deactivate();
            w.comeback();
        }
        QCOMPARE(f.table.curcard, 5);
        QCOMPARE(f.Label3->text(), "5");
        QCOMPARE(w.notebookcaptions(), (QStringList{"5-ZAdams", "1-Baker", "2-Clark", "3-Davis"}));
        QCOMPARE(f.TabSet1->currentIndex(), 'Z' - 'A' + 1);
        QCOMPARE(f.Memo1->cardtext(), "ZAdams\r\n");
    }

    // After an aborted first card the deck is empty: the list opens with nothing to choose.
    void listofanemptydeck() {
        CardWindow w;
        TForm1& f = w.open();
        w.boxes();
        f.Abort1Click();
        TForm2& l = openlist(w);
        QCOMPARE(l.ListBox1->count(), 0);
        QCOMPARE(l.ListBox1->currentRow(), -1);
        QTest::keyClick(l.ListBox1, Qt::Key_Down);
        QCOMPARE(f.table.curcard, 1);
        QCOMPARE(f.table.numcards, 0);
    }
};

QTEST_MAIN(SearchTest)
#include "search_test.moc"
