// Importing a Cardfile file through the card window's menu, the file-name window and the
// review window: what each card offers, what each way of closing the review does, the
// messages, and the deck file written at close.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "deck/cardtable.h"
#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "tests/support/cardfilebytes.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/Addcard.h"
#include "windows/Mscard.h"

using namespace testsupport;

namespace {

// How a scripted review is closed, one card at a time. The buttons that end the whole import, Add
// All and Stop, are pressed directly in the tests that need them.
enum class Close { add, abort, closebox };

// Three cards whose data lie in the file in the opposite order of the index.
const std::string threecards = cardfile("MGC",
                                        {{"Mason", mgcdata("1 Elm St")},
                                         {"Adams", mgcdata("2 Oak Ave\r\nSpringfield")},
                                         {"Young", mgcdata("3 Pine Rd")}},
                                        {2, 1, 0});
// What the review composes from a file card: the index line, an empty line, the data, and a
// closing line break. The order is that of the index, so an import that followed the position of
// the data in the file would give Young first and fail the comparison.
const std::vector<std::string> threetexts = {"Mason\r\n\r\n1 Elm St\r\n",
                                             "Adams\r\n\r\n2 Oak Ave\r\nSpringfield\r\n",
                                             "Young\r\n\r\n3 Pine Rd\r\n"};
// The deck of one card, "Baker", with all three imported, in sorted order.
const std::vector<std::string> bakerandthree = {threetexts[1], card("Baker"), threetexts[0],
                                                threetexts[2]};

// The file-name window: the name typed over the one the box holds (which opens selected),
// then OK (or Enter).
// A deck of cards C0, C1, ... that has room for `room` cards more.
std::vector<std::string> deckwithroomfor(int room) {
    std::vector<std::string> deck;
    // With a maximum of 5000 and room for 2, this makes 4998 cards, C0 to C4997.
    for (int i = 0; i < deck::maxcards - room; ++i)
        deck.push_back(card(std::string("C").append(std::to_string(i))));
    return deck;
}

// Queues the step; nothing is typed until runimport() opens the window. The name is copied into
// the step, but `before` is kept as a pointer, so the string it points to must outlive the run. It
// receives what the box held before the typing.
void filename(ModalScript& s, const QString& name, bool enter = false, QString* before = nullptr) {
    s.then<TForm6>([=](TForm6& f6) {
        if (before) *before = f6.Edit1->text();
        // Typing an empty string would send no key and leave the old name in the box. Backspace
        // removes the selected text instead.
        if (name.isEmpty())
            QTest::keyClick(f6.Edit1, Qt::Key_Backspace);
        else
            QTest::keyClicks(f6.Edit1, name);
        if (enter)
            QTest::keyClick(f6.Edit1, Qt::Key_Return);
        else
            QTest::mouseClick(f6.BitBtn1, Qt::LeftButton);
    });
}

// What the reviews showed, in the order they opened. review() appends to all three lists, so equal
// indexes belong to the same review; steps written out in a test may fill only some of them.
struct Seen {
    std::vector<std::string> texts;  // the memo's text as each review opened
    QStringList notes;
    std::vector<std::size_t> boxesbefore;  // message boxes shown before each review
};

// Queues one review, so the calls must stand in the order in which the cards will be offered, with
// none for a card that is skipped as unreadable. The step keeps a reference to the window and the
// `seen` pointer, and both must live until runimport() returns.
void review(ModalScript& s, CardWindow& w, Close how, Seen* seen = nullptr) {
    s.then<TForm7>([&w, how, seen](TForm7& f7) {
        if (seen) {
            seen->texts.push_back(f7.Memo1->cardtext());
            seen->notes << f7.Notes->text();
            // Counted before any button is pressed. This tells a message shown ahead of the first
            // card from one that comes when the import ends.
            seen->boxesbefore.push_back(w.answers().shown().size());
        }
        switch (how) {
            case Close::add:
                QTest::mouseClick(f7.BitBtn1, Qt::LeftButton);
                break;
            case Close::abort:
                QTest::mouseClick(f7.BitBtn2, Qt::LeftButton);
                break;
            case Close::closebox:
                f7.close();  // as the window manager's close box does
                break;
        }
    });
}

// The import command from the Cards menu, driven by the script.
bool runimport(CardWindow& w, ModalScript& s) {
    // The steps must be queued before this call, since the windows they drive open and close while
    // the menu command is still running.
    const bool given = w.menucommand('C', 'I');
    // The caller's QVERIFY would report no more than a false result, so the script's own reasons
    // are printed here.
    if (!s.failures().isEmpty()) qWarning() << s.failures();
    // True requires that the command could be given, that no scripted step is left over, that none
    // failed, and that both windows are hidden again. A review that was queued but never opened
    // therefore fails the test. Message boxes play no part in the result; the tests check those
    // themselves.
    return given && s.done() && s.failures().isEmpty() && !w.form().importwindow().isVisible() &&
           !w.form().importreview().isVisible();
}

// The cards in the order of the table, which counts from 1. They are copied into strings of their
// own, so a test can sort or search them without touching the deck.
std::vector<std::string> deckcards(const TForm1& f) {
    std::vector<std::string> out;
    for (int k = 1; k <= f.table.numcards; ++k) out.emplace_back(f.table.card(k));
    return out;
}

}  // namespace

// Each test has a scratch deck and window of its own. The deck file is written before open(),
// which loads it, and the card files go into the same directory, where a bare name typed into the
// file-name window finds them.
class ImportTest : public QObject {
    Q_OBJECT

private slots:
    void importsthreecardsinindexorder() {
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        writefile(w.dir() / "old.crd", threecards);
        // A save puts a new file in place of the deck file, so a changed inode number shows that a
        // save took place and an unchanged one that none did.
        const ino_t before = w.inode();
        ModalScript s;
        Seen seen;
        filename(s, "old.crd");
        for (int i = 0; i < 3; ++i) review(s, w, Close::add, &seen);
        QVERIFY(runimport(w, s));
        QCOMPARE(seen.texts, threetexts);
        QCOMPARE(seen.notes, QStringList({"Card 1 of 3.", "Card 2 of 3.", "Card 3 of 3."}));
        QVERIFY(w.boxtexts().isEmpty());

        // The last card added is current and shown, its letter lit.
        QCOMPARE(f.table.numcards, 4);
        // In sorted order the deck is Adams, Baker, Mason, Young, so Young, the last one added, is
        // card 4.
        QCOMPARE(f.table.curcard, 4);
        QCOMPARE(f.Memo1->cardtext(), threetexts[2]);
        QCOMPARE(f.Label1->text(), "4 cards");
        QCOMPARE(f.Label3->text(), "4");
        // The letter tabs start at index 1 for A, which puts Y at 25.
        QCOMPARE(f.TabSet1->currentIndex(), 'Y' - 'A' + 1);

        // Saved once, as the import ended: the backup is the deck from before it.
        QVERIFY(!f.table.deckchanged);
        QVERIFY(w.inode() != before);
        QCOMPARE(w.deckfile(), bakerandthree);
        // A save after each added card would have left Baker, Mason and Adams in the backup, the
        // deck as it stood before Young.
        QCOMPARE(w.deckfile("vellumar.bak"), std::vector<std::string>({card("Baker")}));
    }

    void abortandcloseboxskiponlytheircard() {
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        writefile(w.dir() / "old.crd", threecards);
        {
            ModalScript s;
            Seen seen;
            filename(s, "old.crd");
            // The first pass leaves out Adams, the middle card. Young is still offered after it,
            // which shows that Abort ends one review and not the import.
            for (Close how : {Close::add, Close::abort, Close::add}) review(s, w, how, &seen);
            QVERIFY(runimport(w, s));
            QCOMPARE(seen.texts, threetexts);
        }
        QCOMPARE(deckcards(f),
                 std::vector<std::string>({card("Baker"), threetexts[0], threetexts[2]}));
        {
            ModalScript s;
            filename(s, "old.crd");
            // The second pass over the same file takes just the card the first one left out. The
            // deck then goes from 3 cards to 4 and holds each imported card once.
            for (Close how : {Close::closebox, Close::add, Close::closebox}) review(s, w, how);
            QVERIFY(runimport(w, s));
        }
        QCOMPARE(f.table.numcards, 4);
        QCOMPARE(f.table.card(1), threetexts[1]);
        QVERIFY(w.closewindow());
        QCOMPARE(w.deckfile(), bakerandthree);
    }

    void escapeandenterinthememopressnobutton() {
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        writefile(w.dir() / "old.crd", threecards);
        const ino_t before = w.inode();
        ModalScript s;
        bool staidopen = false;
        // Escape has to leave the window open, or the click on Abort would have no window to
        // reach. No review is queued after this step, so the script is complete as soon as the
        // file-name window closes.
        s.then<TForm6>([&](TForm6& f6) {
            QTest::keyClicks(f6.Edit1, "old.crd");
            QTest::keyClick(f6.Edit1, Qt::Key_Escape);
            staidopen = f6.isVisible();
            QTest::mouseClick(f6.BitBtn2, Qt::LeftButton);  // Abort: nothing is read
        });
        QVERIFY(runimport(w, s));
        QVERIFY(staidopen);

        ModalScript again;
        filename(again, "old.crd");
        std::string entered;
        // The three reviews of this run end by close, Abort and the close box, so no card is added
        // even though the first one was edited.
        again.then<TForm7>([&](TForm7& f7) {
            QTest::keyClick(f7.Memo1, Qt::Key_Escape);
            QTest::keyClick(f7.Memo1, Qt::Key_Return);  // a new line, not Add
            staidopen = f7.isVisible();
            entered = f7.Memo1->cardtext();
            f7.close();
        });
        review(again, w, Close::abort);
        review(again, w, Close::closebox);
        QVERIFY(runimport(w, again));
        QVERIFY(staidopen);
        // The memo opens with the caret at the start of the text, so the new line stands in front
        // of "Mason".
        QCOMPARE(entered, "\r\n" + threetexts[0]);
        QCOMPARE(f.table.numcards, 1);
        QVERIFY(!f.table.deckchanged);
        QVERIFY(w.closewindow());
        // With every card left out, neither the end of the import nor the closing of the window
        // has anything to save.
        QCOMPARE(w.inode(), before);
    }

    void capleavesoutwhatthedeckhasnoroomfor() {
        CardWindow w;
        w.writedeck(deckwithroomfor(2));
        TForm1& f = w.open();
        std::vector<FileCard> five;
        for (int i = 1; i <= 5; ++i) five.emplace_back("New" + std::to_string(i), mgcdata("x"));
        writefile(w.dir() / "big.crd", cardfile("MGC", five));
        ModalScript s;
        Seen seen;
        filename(s, "big.crd");
        review(s, w, Close::add, &seen);
        // Two reviews for five cards: a third would have no step in the script.
        review(s, w, Close::add, &seen);
        QVERIFY(runimport(w, s));
        QCOMPARE(w.boxtexts(),
                 QStringList({"The card file big.crd holds 5 cards, but the deck has room for "
                              "only 2 cards more. Only the first 2 cards will be offered; the "
                              "last 3 cards are left out."}));
        // The same count before both reviews also shows that no further message came between them.
        QCOMPARE(seen.boxesbefore, std::vector<std::size_t>({1, 1}));  // told before the first
        QCOMPARE(seen.notes, QStringList({"Card 1 of 2.", "Card 2 of 2."}));
        QCOMPARE(f.table.numcards, deck::maxcards);

        // The deck is now full. The script ends with the file name, because the refusal comes
        // without a review being offered.
        ModalScript full;
        filename(full, "big.crd");
        QVERIFY(runimport(w, full));
        QCOMPARE(w.boxtexts(), QStringList({"The deck already holds 5000 cards, as many as it "
                                            "can hold. None of the 5 cards in the card file "
                                            "big.crd can be imported."}));
    }

    // One card left out, and room for one, are told as one.
    void capleavesoutonecard() {
        CardWindow w;
        w.writedeck(deckwithroomfor(1));
        TForm1& f = w.open();
        writefile(w.dir() / "two.crd",
                  cardfile("MGC", {{"New1", mgcdata("x")}, {"New2", mgcdata("y")}}));
        ModalScript s;
        filename(s, "two.crd");
        review(s, w, Close::add);
        QVERIFY(runimport(w, s));
        QCOMPARE(w.boxtexts(),
                 QStringList({"The card file two.crd holds 2 cards, but the deck has room for "
                              "only 1 card more. Only the first card will be offered; the last "
                              "card is left out."}));
        QCOMPARE(f.table.numcards, deck::maxcards);
    }

    // A card that cannot be read takes no room: the room goes to the readable cards after it.
    void unreadablecardstakenoroom() {
        CardWindow w;
        w.writedeck(deckwithroomfor(2));
        TForm1& f = w.open();
        // The third value of a file card replaces its data offset in the index. 100000 lies far
        // past the end of this small file, which makes card 2 unreadable.
        const std::vector<FileCard> five = {{"New1", mgcdata("x")},
                                            {"Bad", mgcdata("y"), 100000},
                                            {"New3", mgcdata("z")},
                                            {"New4", mgcdata("v")},
                                            {"New5", mgcdata("w")}};
        const std::string bytes = cardfile("MGC", five);
        writefile(w.dir() / "gap.crd", bytes);
        ModalScript s;
        Seen seen;
        filename(s, "gap.crd");
        review(s, w, Close::add, &seen);
        review(s, w, Close::add, &seen);
        QVERIFY(runimport(w, s));
        // New1 and New3 fill the room for two, so the last two of the five cards are left out and
        // three remain to be counted. The unreadable card keeps its number, hence 1 and 3 with no
        // 2.
        QCOMPARE(seen.notes, QStringList({"Card 1 of 3.", "Card 3 of 3."}));
        QCOMPARE(w.boxtexts(),
                 QStringList({"The card file gap.crd holds 5 cards, but the deck has room for "
                              "only 2 cards more. Only the first 2 cards will be offered; the "
                              "last 2 cards are left out.",
                              QString("One card in the card file gap.crd could not be read and "
                                      "was not imported: card 2, \"Bad\": its data offset, byte "
                                      "100000, lies past the end of the file (%1 bytes).")
                                  .arg(bytes.size())}));
        QCOMPARE(f.table.numcards, deck::maxcards);
        const std::vector<std::string> cards = deckcards(f);
        for (const char* added : {"New1", "New3"})
            QVERIFY(std::any_of(cards.begin(), cards.end(), [&](const std::string& c) {
                // The line break makes the whole index line count: without it, New1 would also
                // match a card called New10.
                return c.starts_with(std::string(added) + "\r\n");
            }));
    }

    // With room for one, the readable card after an unreadable first one is offered, and nothing
    // is said to be left out.
    void readablecardafteranunreadableonefillstheroom() {
        CardWindow w;
        w.writedeck(deckwithroomfor(1));
        TForm1& f = w.open();
        writefile(w.dir() / "late.crd",
                  cardfile("MGC", {{"Bad", mgcdata("y"), 100000}, {"Good", mgcdata("z")}}));
        ModalScript s;
        Seen seen;
        filename(s, "late.crd");
        review(s, w, Close::add, &seen);
        QVERIFY(runimport(w, s));
        // One card of the two is unreadable, so the single place in the deck is enough for the
        // rest. The total stays 2, since no card was cut off for want of room.
        QCOMPARE(seen.notes, QStringList({"Card 2 of 2."}));
        const QStringList told = w.boxtexts();
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].startsWith("One card in the card file late.crd could not be read"));
        QCOMPARE(f.table.numcards, deck::maxcards);
    }

    void filesthatcannotbeimported() {
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        std::filesystem::create_directory(w.dir() / "sub");
        writefile(w.dir() / "empty.crd", cardfile("MGC", {}));
        writefile(w.dir() / "short.crd", "MG");
        struct Case {
            QString name;
            QString box;  // empty: none
        };
        // The order matters, because each run checks that the box still holds the name of the case
        // before it. The name with a leading space is refused although empty.crd exists, so names
        // are not trimmed.
        const std::vector<Case> cases = {
            {"empty.crd", ""},  // a count of 0: the import ends at once
            {"nosuch.crd", "Invalid filename"},
            {"", "Invalid filename"},
            {" empty.crd", "Invalid filename"},
            {"sub", "Invalid filename\n\nsub: it is a folder"},
            {"short.crd",
             "The card file short.crd cannot be read: it is too short to be a card "
             "file (2 bytes). No card was imported."},
        };
        // Starts empty, as the box does when the window is opened for the first time.
        QString previous;
        for (const Case& c : cases) {
            ModalScript s;
            QString shown;
            filename(s, c.name, true, &shown);
            QVERIFY2(runimport(w, s), qPrintable(c.name));
            QCOMPARE(shown, previous);  // the box keeps the name typed last
            previous = c.name;
            const std::vector<platform::ShownBox> boxes = w.boxes();
            // The file without cards is the one case that passes in silence; each of the others is
            // told in exactly one box.
            QVERIFY2(boxes.size() == (c.box.isEmpty() ? 0u : 1u), qPrintable(c.name));
            if (c.box.isEmpty()) continue;
            QCOMPARE(boxes[0].text, c.box);
            QCOMPARE(boxes[0].caption, "Warning");
            QCOMPARE(boxes[0].buttons, platform::Buttons::ok);
            QCOMPARE(boxes[0].helptopic, 0);
        }
        QCOMPARE(f.table.numcards, 1);
        QVERIFY(!f.table.deckchanged);
    }

    void unreadablecardsaretoldattheend() {
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        const std::string onebad = cardfile(
            "MGC", {{"Adams", mgcdata("a")}, {"Bell", mgcdata("b"), 9999}, {"Cole", mgcdata("c")}});
        writefile(w.dir() / "bad.crd", onebad);
        // Three index entries are missing from this one.
        writefile(w.dir() / "cut.crd", cardfile("MGC", {{"Dunn", mgcdata("d")}}, {}, 4));
        {
            ModalScript s;
            Seen seen;
            filename(s, "bad.crd");
            review(s, w, Close::add, &seen);
            review(s, w, Close::add, &seen);
            QVERIFY(runimport(w, s));
            QCOMPARE(seen.texts,
                     std::vector<std::string>({"Adams\r\n\r\na\r\n", "Cole\r\n\r\nc\r\n"}));
            QCOMPARE(seen.notes, QStringList({"Card 1 of 3.", "Card 3 of 3."}));
            // Bell lies between the two reviews, yet no box had been shown when Cole was offered:
            // the skipped card does not interrupt the import.
            QCOMPARE(seen.boxesbefore, std::vector<std::size_t>({0, 0}));
            QCOMPARE(w.boxtexts(),
                     QStringList({QString("One card in the card file bad.crd could not be read "
                                          "and was not imported: card 2, \"Bell\": its data "
                                          "offset, byte 9999, lies past the end of the file "
                                          "(%1 bytes).")
                                      .arg(onebad.size())}));
        }
        {
            ModalScript s;
            filename(s, "cut.crd");
            review(s, w, Close::add);
            QVERIFY(runimport(w, s));
            // The header of cut.crd claims 4 cards and the index has one entry, so cards 2, 3 and
            // 4 are missing. They are counted together and only the first is described.
            QCOMPARE(w.boxtexts(),
                     QStringList({"3 cards in the card file cut.crd could not be read and were "
                                  "not imported. The first was card 2: the file ends before its "
                                  "index entry."}));
        }
        // Baker, then Adams and Cole from the first file and Dunn from the second.
        QCOMPARE(f.table.numcards, 4);
    }

    void notesbesidethetextandthelengthcheckedonadd() {
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        const std::string longtext(600, 'z');
        writefile(
            w.dir() / "objects.crd",
            cardfile("RRG",
                     {{"Picture", objectdata(embeddedobject("n", nopresentation()), "see picture")},
                      {"Long", objectdata("", longtext)}}));
        ModalScript s;
        Seen seen;
        filename(s, "objects.crd");
        review(s, w, Close::add, &seen);
        QStringList refusals;
        // Written out instead of using review(), since this step presses Add twice: once with a
        // text that is too long and once after it is shortened.
        s.then<TForm7>([&](TForm7& f7) {
            seen.texts.push_back(f7.Memo1->cardtext());
            seen.notes << f7.Notes->text();
            QTest::keyClick(f7.Memo1, Qt::Key_X);  // one more than a card holds
            QTest::mouseClick(f7.BitBtn1, Qt::LeftButton);
            // Read while the review is still open. If Add had accepted the card, the window would
            // be hidden, the list would stay empty and the comparison below would fail.
            if (f7.isVisible()) refusals = w.boxtexts();
            // The caret still stands behind the typed x, so this restores the text as it was
            // offered, at the limit of 495.
            QTest::keyClick(f7.Memo1, Qt::Key_Backspace);
            QTest::mouseClick(f7.BitBtn1, Qt::LeftButton);
        });
        QVERIFY(runimport(w, s));
        QCOMPARE(seen.texts[0], "Picture\r\n\r\nsee picture\r\n");
        QCOMPARE(seen.notes[0], "Card 1 of 2.\n\nIts picture was not imported.");
        // "Long" and two line breaks take 8 characters and the closing line break 2, which leaves
        // 487 for the data. The limit of 495 does not count the closing line break, so a full card
        // is 497 bytes in the editor.
        const std::string cut = "Long\r\n\r\n" + std::string(497 - 10, 'z') + "\r\n";
        QCOMPARE(seen.texts[1], cut);
        QCOMPARE(seen.notes[1], "Card 2 of 2.\n\nIt was cut to fit a card.");
        QCOMPARE(refusals, QStringList({"This card is 496 characters long, and a card holds at "
                                        "most 495 (a line break counts as two). Shorten it "
                                        "before you add it, or choose Abort to leave it out."}));
        QCOMPARE(f.table.numcards, 3);
        QCOMPARE(f.table.card(2), cut);  // the cut card as offered: a full card of the editor
        QVERIFY(w.boxtexts().isEmpty());
    }

    // A card the reader cut to fit is one Add takes: its lone CR or LF count two characters in
    // the editor, as in the cut.
    void cardscuttofitareaddedwhole() {
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        // The index line and its two line breaks take 11 characters. With the lone CR counted
        // once, 484 characters of data would seem to fit, but the editor would hold 496 and Add
        // would refuse them. Counted twice, 483 fit: 11 + 483 + 1 = 495.
        std::string lonecr(485, 'c');
        lonecr[100] = '\r';
        std::string lonelfs;
        // Counted singly, 11 + 480 = 491 would fit without a cut. At two for each LF, a line takes
        // 3 characters, so 161 lines and one more "a" fit: 11 + 483 + 1 = 495.
        for (int i = 0; i < 240; ++i) lonelfs += "a\n";
        writefile(w.dir() / "lone.crd",
                  cardfile("MGC", {{"Lone CR", mgcdata(lonecr)}, {"Lone LF", mgcdata(lonelfs)}}));
        ModalScript s;
        Seen seen;
        filename(s, "lone.crd");
        review(s, w, Close::add, &seen);
        review(s, w, Close::add, &seen);
        QVERIFY(runimport(w, s));
        QVERIFY(w.boxtexts().isEmpty());
        QCOMPARE(f.table.numcards, 3);
        for (const QString& note : seen.notes)
            QVERIFY2(note.contains("cut to fit"), qPrintable(note));
        const std::vector<std::string> added = deckcards(f);
        for (const std::string& text : seen.texts) {
            QCOMPARE(text.size(), std::size_t{497});  // a full card as the editor holds it
            // The card in the deck must be byte for byte what the review showed, and be there
            // once.
            QCOMPARE(std::count(added.begin(), added.end(), text), 1);
        }
    }

    // Add All takes the card shown as it stands and the rest as composed, cutting what is too
    // long; Stop leaves out the card shown and the rest. Either ends the import and says what it
    // did; the cards added are saved.
    void addallandstopendtheimport_data() {
        QTest::addColumn<bool>("addall");
        QTest::newRow("Add All") << true;
        QTest::newRow("Stop") << false;
    }

    void addallandstopendtheimport() {
        QFETCH(bool, addall);
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        std::vector<FileCard> many;
        for (int i = 1; i <= 40; ++i) many.emplace_back("Card " + std::to_string(i), mgcdata("x"));
        // Index 29 is card 30 of the file and index 34 is card 35; the expected texts and the
        // message below go by these numbers from 1.
        many[29] = FileCard("Long", mgcdata(std::string(600, 'z')));
        many[34] = FileCard("Lost", mgcdata("y"), 999999);
        writefile(w.dir() / "many.crd", cardfile("MGC", many));
        ModalScript s;
        Seen seen;
        filename(s, "many.crd");
        review(s, w, Close::add, &seen);
        // The card on show is edited past the limit before the button is pressed. Add All must
        // keep this edit, cut to fit, while Stop must drop it along with the card.
        s.then<TForm7>([&](TForm7& f7) {
            seen.texts.push_back(f7.Memo1->cardtext());
            QTest::keyClick(f7.Memo1, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(f7.Memo1, QString(500, u'e'));  // longer than a card now
            QTest::mouseClick(addall ? f7.BitBtn3 : f7.BitBtn4, Qt::LeftButton);
        });
        QVERIFY(runimport(w, s));
        QCOMPARE(seen.texts.size(), std::size_t{2});  // the review ended with the second card

        std::vector<std::string> expected = {card("Baker"), "Card 1\r\n\r\nx\r\n"};
        if (addall) {
            // The composed text of card 2 is 13 characters with its closing line break, and the
            // typing follows that, so 482 of the 500 letters fit within 495.
            expected.push_back("Card 2\r\n\r\nx\r\n" + std::string(495 - 13, 'e') + "\r\n");
            for (int i = 3; i <= 40; ++i) {
                if (i == 30)
                    expected.push_back("Long\r\n\r\n" + std::string(495 - 8, 'z') + "\r\n");
                else if (i != 35)
                    expected.push_back("Card " + std::to_string(i) + "\r\n\r\nx\r\n");
            }
        }
        std::vector<std::string> cards = deckcards(f);
        // The expected cards were built in file order. Both lists are sorted bytewise, so the
        // comparison is about which cards are there and not about the order of the table.
        std::sort(expected.begin(), expected.end());
        std::sort(cards.begin(), cards.end());
        QCOMPARE(cards, expected);
        QCOMPARE(w.deckfile().size(), expected.size());  // saved as the import ended
        const QStringList told = w.boxtexts();
        QCOMPARE(told.size(), 1);
        if (addall) {
            // Cards 2 to 40 are 39, less the unreadable card 35: 38. Card 1 was added by its own
            // button and is not counted. The two cut ones are the edited card 2 and the long card
            // 30.
            QVERIFY2(told[0].startsWith("Add All added 38 cards to the deck. 2 of them were longer "
                                        "than a card holds and were cut to fit.\n\nOne card in "
                                        "the card file many.crd could not be read and was not "
                                        "imported: card 35, \"Lost\""),
                     qPrintable(told[0]));
        } else {
            // The 39 are cards 2 to 40, with the unreadable card 35 counted among them. It is not
            // reported separately, as told holds a single message.
            QCOMPARE(told[0], "Stop left out 39 cards of the card file many.crd, from card 2 on.");
        }
    }

    // A file as large as the deck can take is left in one press either way.
    void alargefileisleftinonepress_data() { addallandstopendtheimport_data(); }

    void alargefileisleftinonepress() {
        QFETCH(bool, addall);
        CardWindow w;
        w.writedeck({card("Baker"), card("Clark")});
        TForm1& f = w.open();
        std::vector<FileCard> full;
        // Together with the two cards in the deck this reaches the maximum exactly, so nothing is
        // left out for want of room and no message comes before the first review.
        for (int i = 0; i < deck::maxcards - 2; ++i)
            full.emplace_back("Imported " + std::to_string(i), mgcdata("text"));
        writefile(w.dir() / "full.crd", cardfile("MGC", full));
        ModalScript s;
        filename(s, "full.crd");
        s.then<TForm7>([&](TForm7& f7) {
            QTest::mouseClick(addall ? f7.BitBtn3 : f7.BitBtn4, Qt::LeftButton);
        });
        QVERIFY(runimport(w, s));
        // The button is pressed at the first card, so after Stop the deck still has its own two
        // cards.
        QCOMPARE(f.table.numcards, addall ? deck::maxcards : 2);
        QCOMPARE(w.deckfile().size(), std::size_t(f.table.numcards));
        // So many new cards were laid out together, for the saves after this one to write
        // from there.
        for (int k = 2; addall && k <= f.table.numcards; ++k)
            QVERIFY(f.table.cards[k].sameblock(f.table.cards[1]));
        QCOMPARE(w.boxtexts(), QStringList(addall ? "Add All added 4998 cards to the deck."
                                                  : "Stop left out 4998 cards of the card file "
                                                    "full.crd, from card 1 on."));
    }

    void editofthecardshownisstoredfirst() {
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        writefile(w.dir() / "one.crd", cardfile("MGC", {{"Adams", mgcdata("a")}}));
        // Left uncommitted on purpose: it is the import command that has to store it.
        w.type("Z");
        ModalScript s;
        filename(s, "one.crd");
        review(s, w, Close::add);
        // Two saves are expected here. The first writes ZBaker alone, and the second, at the end
        // of the import, moves that deck to the backup and writes both cards.
        QVERIFY(runimport(w, s));
        // The edit was saved before the import, and the import as it ended.
        QCOMPARE(w.deckfile("vellumar.bak"), std::vector<std::string>({card("ZBaker")}));
        QCOMPARE(deckcards(f), std::vector<std::string>({"Adams\r\n\r\na\r\n", card("ZBaker")}));
        QCOMPARE(w.deckfile(), deckcards(f));
        QCOMPARE(f.Memo1->cardtext(), "Adams\r\n\r\na\r\n");
        // The memo now shows the imported card, with no edit pending that a later commit would
        // store.
        QVERIFY(!f.Memo1->modified());
    }

    void notduringentry() {
        CardWindow w;
        w.writedeck({card("Baker")});
        w.open();
        w.clickbutton(13);
        // The command is disabled during entry, so menucommand() returns false and no window
        // opens; that is why there is no script here.
        QVERIFY(!w.menucommand('C', 'I'));
        w.form().Abort1Click();
        QVERIFY(w.boxtexts().isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. Because the class with Q_OBJECT is
// defined in this source file, the moc output has to be included after it.
QTEST_MAIN(ImportTest)
#include "import_test.moc"
