// Start-up and shut-down of the card window: the deck and settings read, the window placed, the
// first card shown, and at close the commit, the save and LastCard.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "deck/cardtable.h"
#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "tests/windows/cardwindow.h"

using platform::Answer;

namespace {

// One card for each of the letters A to E, already in alphabetical order. Cards count from 1, so
// card n is also the one under letter tab n (tab 0 is "#"): clicking tab 3, "C", must show card 3,
// Clark.
const std::vector<std::string> fivecards = {card("Adams"), card("Baker"), card("Clark"),
                                            card("Davis"), card("Evans")};

// Settings with a complete [Position], so the start does not count as a first run. Tests append
// further sections to this text, which is why it ends with a line break. The size is that of the
// frame: a test that widens the window by 40 and heightens it by 30 expects 540 by 390.
std::string inifor(int lastcard) {
    return "[Position]\nTop=40\nLeft=50\nHeight=360\nWidth=500\n[Params]\nLastCard=" +
           std::to_string(lastcard) + "\n";
}

// The name of the copy kept of a damaged deck, or empty.
std::string keptcopy(const CardWindow& w) {
    // Directory order is unspecified, so the first match stands for the copy; the tests that use
    // this damage or overfill the deck once for each CardWindow.
    for (const auto& e : std::filesystem::directory_iterator(w.dir().path()))
        if (e.path().filename().string().starts_with("vellumar.db.damaged-"))
            return e.path().filename();
    return {};
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. The deck and settings files have to be written before open(), because start-up reads
// them. Reading the message boxes also takes them away, so a later check for an empty list means
// that nothing was said since the last reading.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // With neither deck nor settings, the program warns once, opens at its designed size and goes
    // straight into entering a card. Settings are written during this start, but no deck file
    // appears until the first entry is completed.
    void firststartinanemptydirectory() {
        CardWindow w;
        TForm1& f = w.open();
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text,
                 "Vellumar file not present. Program will run without a current file");
        QCOMPARE(boxes[0].caption, "Warning");
        QCOMPARE(boxes[0].helptopic, 13);

        // Already entering the first card, with the designed client area.
        QCOMPARE(f.table.curcard, 0);
        // Card number 0 stands for a new card being entered; stored cards start at 1.
        QCOMPARE(f.Label1->text(), "New card");
        QVERIFY(f.Memo1->hasFocus());
        QCOMPARE(f.centralWidget()->size(), QSize(457, 292));
        QCOMPARE(f.windowTitle(), "Vellumar v 2.0");

        // Centred on the screen; the size stored is the frame drawn round the designed window.
        const QRect frame = f.frameGeometry();
        // Centres are whole pixels, so halving an odd size can put each axis out by one; the
        // distance of 2 allows for that on both axes.
        QVERIFY((frame.center() - f.screen()->geometry().center()).manhattanLength() <= 2);
        const std::string ini = w.settings();
        // The value and the line break are part of the search, so the font's own "Height=-13" line
        // cannot satisfy it.
        QVERIFY(ini.find("Height=" + std::to_string(frame.height()) + "\n") != std::string::npos);
        QVERIFY(ini.find("Width=" + std::to_string(frame.width()) + "\n") != std::string::npos);
        // The line break after "Style1=" and "Style4=" demands an empty value; without it a style
        // that was set would pass too.
        for (const char* line :
             {"[Position]", "Top=", "Left=", "[Font]", "Color=-2147483640", "Height=-13",
              "Name=System", "Pitch=fpdefault", "Size=10", "Style1=\n", "Style4=\n", "[Params]",
              "LastCard=1", "[Comm Port]", "Port=COM1"})
            QVERIFY2(ini.find(line) != std::string::npos, line);
        QVERIFY(ini.find("Return Address") == std::string::npos);
        QVERIFY(!std::filesystem::exists(w.dir() / "vellumar.db"));

        w.type("Zed");
        // Menu commands are given by their underlined letters: Cards, then Complete Entry.
        // Completing the entry writes the deck at once, as the next check reads the file without
        // closing the window.
        QVERIFY(w.menucommand('C', 'C'));
        QCOMPARE(w.deckfile(), (std::vector<std::string>{card("Zed")}));
        QCOMPARE(f.Label1->text(), "1 cards");
        QVERIFY(w.boxtexts().isEmpty());
    }

    void startupcard_data() {
        QTest::addColumn<int>("lastcard");
        QTest::addColumn<int>("shown");
        // LastCard counts from 1. With five cards 3 is taken as it is, while 7, 0 and -2 lie
        // outside 1 to 5 and fall back to card 1 without a message.
        QTest::newRow("within the deck") << 3 << 3;
        QTest::newRow("beyond the deck") << 7 << 1;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -2 << 1;
    }

    void startupcard() {
        QFETCH(int, lastcard);
        QFETCH(int, shown);
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(inifor(lastcard));
        TForm1& f = w.open();
        QCOMPARE(f.table.curcard, shown);
        QCOMPARE(f.Label3->text(), QString::number(shown));
        QCOMPARE(f.Label1->text(), "5 cards");
        QVERIFY(w.boxtexts().isEmpty());
    }

    void storedplacementandfont() {
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(inifor(2) +
                   "[Font]\nName=Liberation Serif\nSize=14\nColor=255\nPitch=fpvariable\n"
                   "Style1=fsbold\nStyle2=italic\nStyle3=fsunderline\n");
        TForm1& f = w.open();
        // The rectangle is left, top, width, height, whereas the file lists Top before Left:
        // Top=40 and Left=50 become 50, 40.
        QCOMPARE(f.frameGeometry(), QRect(50, 40, 500, 360));
        const QFont font = f.Memo1->font();
        QCOMPARE(font.family(), "Liberation Serif");
        QCOMPARE(font.pointSize(), 14);
        QVERIFY(font.bold());
        QVERIFY(!font.italic());  // "italic" is not the word for it
        QVERIFY(font.underline());
        // The stored colour holds red in its lowest byte, so 255 is pure red. Read in the usual
        // RGB order it would come out blue.
        QCOMPARE(f.Memo1->palette().color(QPalette::Text), QColor(255, 0, 0));
    }

    void fixedpitchcountsonlyinitsexactword_data() {
        QTest::addColumn<QString>("pitch");
        QTest::addColumn<bool>("fixed");
        // The two rows differ in case alone, and the word counts just in lower case. Any other
        // spelling leaves the font proportional.
        QTest::newRow("fpfixed") << "fpfixed" << true;
        QTest::newRow("FPFIXED") << "FPFIXED" << false;
    }

    void fixedpitchcountsonlyinitsexactword() {
        QFETCH(QString, pitch);
        QFETCH(bool, fixed);
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(inifor(1) + "[Font]\nName=System\nPitch=" + pitch.toStdString() + "\n");
        TForm1& f = w.open();
        const QFontMetrics metrics(f.Memo1->font());
        // Four narrow letters are as wide as four wide ones just when the font is fixed in pitch.
        // Measuring the text tests the font really used, not the one asked for.
        QCOMPARE(metrics.horizontalAdvance("iiii") == metrics.horizontalAdvance("WWWW"), fixed);
    }

    // A Top of -640 makes the program disregard the rest of the file as well: the stored port and
    // return address are not taken up, and the defaults are written over them. The deck is still
    // read, so card 1 is shown and not a new entry.
    void topof640isafirstrun() {
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(
            "[Position]\nTop=-640\nLeft=5\n[Comm Port]\nPort=/dev/ttyUSB0\n"
            "[Return Address]\nLine 1=Me\n");
        TForm1& f = w.open();
        QCOMPARE(f.centralWidget()->size(), QSize(457, 292));
        QCOMPARE(f.commport, "COM1");
        QCOMPARE(f.returnaddress[0], "");
        QVERIFY(w.settings().find("Port=COM1") != std::string::npos);
        QCOMPARE(f.table.curcard, 1);
    }

    void portandreturnaddressread() {
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(inifor(1) +
                   "[Comm Port]\nPort=/dev/ttyUSB0\n[Return Address]\nLine 1=Me\n"
                   "Line 4=Town\n");
        TForm1& f = w.open();
        QCOMPARE(f.commport, "/dev/ttyUSB0");
        QCOMPARE(f.returnaddress[0], "Me");
        QCOMPARE(f.returnaddress[3], "Town");
    }

    // Every resize rewrites the window's settings; a resize while starting up does not.
    void resizewritesthesettings() {
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(inifor(4));
        TForm1& f = w.open();
        QCOMPARE(w.settings(), inifor(4));  // nothing written while starting
        // The width and height here leave out the frame, but the frame's thickness stays the same,
        // so the outer size grows by the same 40 and 30.
        f.resize(f.width() + 40, f.height() + 30);
        QCoreApplication::processEvents();
        const std::string ini = w.settings();
        QCOMPARE(f.frameGeometry().size(), QSize(540, 390));
        QVERIFY(ini.find("Width=540\n") != std::string::npos);
        QVERIFY(ini.find("Height=390\n") != std::string::npos);
        // The file written before the start had no [Font] section; finding one now shows that a
        // resize writes the whole set of settings, not just the size. LastCard keeps the card on
        // show.
        QVERIFY(ini.find("Name=System") != std::string::npos);
        QVERIFY(ini.find("LastCard=4") != std::string::npos);
        // The card takes the room; the panels keep to the right, the letters to the bottom.
        const QSize extra = f.centralWidget()->size() - QSize(457, 292);
        QCOMPARE(f.Memo1->size(), QSize(317, 193) + extra);
        QCOMPARE(f.Panel1->x(), 360 + extra.width());
        QCOMPARE(f.TabSet1->y(), 270 + extra.height());
        // A rectangle's right() is left plus width minus 1, so a last tab flush with the edge
        // gives width - 1. One more pixel is tolerated.
        QVERIFY(f.TabSet1->tabRect(26).right() >= f.TabSet1->width() - 2);  // still shared out
        QVERIFY(f.notebooktabs()->tabRect(3).right() >= f.notebooktabs()->width() - 2);
    }

    // The window shrinks below its designed size, from the settings and by the user, and what
    // it shows keeps working: the 27 letters share the strip's width. It goes no smaller than it
    // can be used at: the menu bar whole, every letter whole, a few lines of the card.
    // Stored sizes that no window can be used at, down to none at all, which the desktop would
    // never map: the window opens at the least it can be used at, and the file keeps them.
    void storedsizesbelowtheleastareraised_data() {
        QTest::addColumn<QString>("size");
        // Each row is named by its own text. In all but the last row one dimension is unusable and
        // the other is ordinary, so each has to be raised by itself; the last row has neither.
        for (const char* size : {"Height=338\nWidth=0", "Height=338\nWidth=-1",
                                 "Height=338\nWidth=-500", "Height=338\nWidth=2",
                                 "Height=-500\nWidth=465", "Height=0\nWidth=0"})
            QTest::newRow(size) << QString(size);
    }

    void storedsizesbelowtheleastareraised() {
        QFETCH(QString, size);
        CardWindow w;
        w.writedeck(fivecards);
        const std::string ini = "[Position]\nTop=30\nLeft=40\n" + size.toStdString() + "\n";
        w.writeini(ini);
        TForm1& f = w.open();
        const QSize least = f.minimumSize();
        QVERIFY(least.width() >= f.menuBar()->sizeHint().width());
        QVERIFY(f.size().width() >= least.width() && f.size().height() >= least.height());
        // Guards against an easy way out: treating a bad size as a first run and opening at the
        // designed size would satisfy the minimum checks above.
        QVERIFY(f.size().width() < 465 || f.size().height() < 338);  // not the designed size
        QVERIFY(f.isVisible());
        // Raising the size while starting must not count as a resize by the user, which would
        // overwrite the stored values.
        QCOMPARE(w.settings(), ini);
    }

    void smallerthandesigned() {
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini("[Position]\nTop=30\nLeft=40\nHeight=200\nWidth=400\n");
        TForm1& f = w.open();
        QCOMPARE(f.frameGeometry(), QRect(40, 30, 400, 200));
        const QSize least = f.centralWidget()->minimumSize();
        QVERIFY(least.width() >= f.menuBar()->sizeHint().width());
        // Two rounds: the size the window opened at, then one meant to be too small. Both are
        // fixed before the loop resizes anything.
        for (const QSize client : {f.centralWidget()->size(), QSize(120, 90)}) {
            // The resize applies to the whole window while the checks look at the area below the
            // menu bar, so the bar's height is added.
            f.resize(client.width(), client.height() + f.menuBar()->height());
            QCoreApplication::processEvents();
            // Each dimension is raised by itself to the minimum; one that is already large enough
            // stays as asked.
            QCOMPARE(f.centralWidget()->size(), client.expandedTo(least));
            // The division rounds down and the pixels left over go to single tabs, one each. A
            // strip of 400 gives a share of 14 with 22 left over: 22 tabs of 15 and 5 of 14. Hence
            // the range of share to share + 1 below.
            const int share = f.TabSet1->width() / 27;
            for (int tab = 0; tab < 27; ++tab) {
                const QRect r = f.TabSet1->tabRect(tab);
                QVERIFY(r.width() >= share && r.width() <= share + 1);
                QVERIFY(r.left() >= 0 && r.right() < f.TabSet1->width());
                QVERIFY(r.width() >= f.TabSet1->fontMetrics().horizontalAdvance(
                                         f.TabSet1->tabText(tab)));
            }
            // bottom() is the last row inside the rectangle, so it has to be strictly less than
            // the height.
            QVERIFY(f.TabSet1->geometry().bottom() < f.centralWidget()->height());
            QVERIFY(f.notebooktabs()->tabRect(3).right() < f.notebooktabs()->width());
            QVERIFY(f.Memo1->height() >= 3 * f.Memo1->fontMetrics().lineSpacing());
        }
        const std::string ini = w.settings();
        QVERIFY(ini.find("Width=" + std::to_string(f.frameGeometry().width()) + "\n") !=
                std::string::npos);
        w.clicktab(f.TabSet1, 3);  // "C"
        QCOMPARE(f.table.curcard, 3);
        // This tab steps one card forward, from 3 to 4.
        w.clicktab(f.notebooktabs(), 1);
        QCOMPARE(f.table.curcard, 4);
        // Add, type, complete: the sixth card shows that entry works at the smallest size too.
        QVERIFY(w.menucommand('C', 'A'));
        w.type("Ann");
        QVERIFY(w.menucommand('C', 'C'));
        QCOMPARE(f.table.numcards, 6);
        QVERIFY(w.boxtexts().isEmpty());
    }

    // Resized, closed and started again: the same place and size.
    void reopensasitwasleft() {
        CardWindow w;
        w.writedeck(fivecards);
        {
            TForm1& f = w.open();
            f.resize(f.width() + 25, f.height() + 15);
            f.move(f.x() + 20, f.y() + 10);  // moving alone writes nothing
            // The single pixel matters: this resize is what stores the position reached by the
            // move before it.
            f.resize(f.width() + 1, f.height());
            QCoreApplication::processEvents();
            const QRect before = f.frameGeometry();
            QVERIFY(w.closewindow());
            TForm1& g = w.open();
            QCOMPARE(g.frameGeometry(), before);
            QVERIFY(w.closewindow());
            // The second restart follows a session in which nothing was resized, so opening and
            // closing alone must not shift or grow the window.
            TForm1& h = w.open();
            QCOMPARE(h.frameGeometry(), before);
        }
    }

    void closewritesthedeckonceandlastcard() {
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(inifor(2));
        TForm1& f = w.open();
        // The answer is queued before the command, because the question is asked, and must be
        // answered, while the command is still running.
        w.answers().push(Answer::yes);
        QVERIFY(w.menucommand('C', 'D'));  // deletes 'Baker'; the deck is not written yet
        // A save puts a new file in place of the old one, so an unchanged inode number shows that
        // the deck was not written in between.
        const ino_t before = w.inode();
        QVERIFY(f.table.deckchanged);
        f.SpeedButton[5]->click();  // too few cards to move, nothing to store
        QCOMPARE(w.inode(), before);
        QVERIFY(w.closewindow());
        QCOMPARE(w.deckfile(), (std::vector<std::string>{card("Adams"), card("Clark"),
                                                         card("Davis"), card("Evans")}));
        // The backup is the deck as it was before the save at close, with Baker still in it. The
        // deletion and the close together made one save; a second would have pushed this version
        // out.
        QCOMPARE(w.deckfile("vellumar.bak"), fivecards);
        // With Baker gone, Clark has moved up to number 2, and that position is what is stored.
        QVERIFY(w.settings().find("LastCard=2\n") != std::string::npos);
        // Takes away the boxes shown so far, such as the question about deleting, so that the last
        // check sees just what lostfocus() causes.
        w.boxtexts();
        f.lostfocus();  // after the close the deck is gone: a late deactivation does nothing
        QVERIFY(w.boxtexts().isEmpty());
    }

    void closecommitstheedit() {
        CardWindow w;
        w.writedeck(fivecards);
        w.open();
        w.type("Z");
        QVERIFY(w.closewindow());
        // Typing goes in at the start of the text, so Adams becomes ZAdams. The commit also sorts
        // the card anew, from first to last, which is element 4 here.
        QCOMPARE(w.deckfile()[4], card("ZAdams"));
    }

    void closerefusedduringentry() {
        CardWindow w;
        w.writedeck(fivecards);
        TForm1& f = w.open();
        QVERIFY(w.menucommand('C', 'A'));
        w.type("New one");
        // A new entry is not committed by closing, unlike an edit of a stored card: the close is
        // refused, and the entry, its text and the deck file stay as they were.
        QVERIFY(!w.closewindow());
        QVERIFY(f.isVisible());
        QCOMPARE(
            w.boxtexts(),
            QStringList{"You must complete editing the new card before taking this action.\n"
                        "Either complete the entry (Book Button) or abort (Menu Cards\\Abort)."});
        QCOMPARE(f.table.curcard, 0);
        QCOMPARE(f.Memo1->toPlainText(), "New one");
        QCOMPARE(w.deckfile(), fivecards);
    }

    void damagedandoverfulldecksarereported() {
        {
            CardWindow w;
            w.writedeck({card("Ann"), card("Bob")});
            // A record is a two-byte length followed by its text. The cards Ann and Bob take 2 + 6
            // bytes each, so the added byte sits at offset 16 and is half of a third record's
            // length.
            testsupport::writefile(w.dir() / "vellumar.db",
                                   testsupport::readfile(w.dir() / "vellumar.db") + "\x09");
            TForm1& f = w.open();
            const QStringList texts = w.boxtexts();
            QCOMPARE(texts.size(), 1);
            QVERIFY(
                texts[0].startsWith("The deck file vellumar.db is damaged: the length of record "
                                    "3 at byte 16 is cut short."));
            QCOMPARE(f.table.numcards, 2);
            // The warning names the copy kept of the file as it was.
            const std::string kept = keptcopy(w);
            QVERIFY(!kept.empty());
            QVERIFY(texts[0].contains(QString::fromStdString(kept)));
        }
        {
            CardWindow w;
            std::vector<std::string> many;
            // Starting at 10000 gives every number five digits, so the order of the texts is the
            // order of the numbers. 5002 cards are two over the limit of 5000.
            for (int i = 0; i < 5002; ++i) many.push_back("Card " + std::to_string(10000 + i));
            w.writedeck(many);
            TForm1& f = w.open();
            const QStringList texts = w.boxtexts();
            QCOMPARE(texts.size(), 1);
            QVERIFY(
                texts[0].startsWith("The deck file vellumar.db holds 2 cards more than the "
                                    "5000 a deck can hold"));
            QVERIFY(texts[0].contains(QString::fromStdString(keptcopy(w))));
            QCOMPARE(f.table.numcards, 5000);
            // Leaving out the surplus cards does not mark the deck as changed.
            QVERIFY(!f.table.deckchanged);
        }
    }

    // 1000 cards, record 11 running past the end: ten load. However often the deck is saved
    // afterwards, the file as it was stays whole under the name the warning gave.
    void adamageddeckoutlivesthesaves() {
        CardWindow w;
        std::vector<std::string> many;
        for (int i = 0; i < 1000; ++i) many.push_back(card("Card " + std::to_string(1000 + i)));
        w.writedeck(many);
        std::string bytes = testsupport::readfile(w.dir() / "vellumar.db");
        // Offset 140 is where record 11 starts. In either byte order these two bytes make a length
        // of at least 32767, well past the end of a file of 14000 bytes.
        bytes[10 * 14] = '\xFF';  // each record is 2 + 12 bytes
        bytes[10 * 14 + 1] = '\x7F';
        testsupport::writefile(w.dir() / "vellumar.db", bytes);
        TForm1& f = w.open();
        const QStringList texts = w.boxtexts();
        QCOMPARE(f.table.numcards, 10);
        const std::string kept = keptcopy(w);
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].contains(QString::fromStdString(kept)));
        // An edit, two deactivations and a button click give the deck several chances to be saved.
        w.type("Q");
        w.deactivate();
        w.deactivate();
        w.clickbutton(5);
        QCOMPARE(w.deckfile().size(), std::size_t{10});
        // The backup also has ten cards by now, so a later save has already replaced the damaged
        // file there. It survives just in the separately named copy, compared byte for byte below.
        QCOMPARE(w.deckfile("vellumar.bak").size(), std::size_t{10});
        QVERIFY(testsupport::readfile(w.dir() / kept) == bytes);
    }

    // A deck that is there but cannot be read is told with its path and the reason, and the
    // program ends without writing anything: no settings, no deck, no backup.
    void unreadabledeckendstheprogram() {
        CardWindow w;
        // A directory under the deck's name exists but cannot be read as a file, which holds
        // whatever rights the user running the test has.
        std::filesystem::create_directory(w.dir() / "vellumar.db");
        // create() takes the place of open() because this start is expected to fail, which
        // started() then reports.
        TForm1& f = w.create();
        QVERIFY(!f.started());
        const QStringList texts = w.boxtexts();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0], "The deck file " + QString::fromStdString(homedir) +
                               "/vellumar.db cannot be read: Is a directory.\n\nVellumar ends "
                               "without changing it. Make it a file you may read, or move it "
                               "away, and start Vellumar again.");
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(w.dir().path()))
            names.push_back(e.path().filename());
        QCOMPARE(names, std::vector<std::string>{"vellumar.db"});
    }

    // Only a deck that is missing (or a link to nothing) starts an empty deck.
    void alinktonothingisamissingdeck() {
        CardWindow w;
        // The link itself exists but its target does not, so looking for the directory entry alone
        // would take the deck to be present.
        std::filesystem::create_symlink(w.dir() / "elsewhere.db", w.dir() / "vellumar.db");
        TForm1& f = w.open();
        QCOMPARE(w.boxtexts(), QStringList{"Vellumar file not present. Program will run without "
                                           "a current file"});
        QCOMPARE(f.table.curcard, 0);
    }

    void settingsthatcannotbewrittenaretoldonce() {
        CardWindow w;
        w.writedeck(fivecards);
        // A directory in the place of the settings file makes each attempt to write it fail. With
        // no settings to read, the start itself tries to write them and brings up the first
        // message.
        std::filesystem::create_directory(w.dir() / "vellumar.ini");
        TForm1& f = w.open();
        const auto first = w.boxes();
        QCOMPARE(first.size(), std::size_t{1});
        QCOMPARE(first[0].text,
                 "Unable to write to " + QString::fromStdString(homedir) + "/vellumar.ini");
        QVERIFY(first[0].error);
        QCOMPARE(first[0].caption, "Vellumar v 2.0");
        // Two resizes mean two more attempts to write, both of which must fail silently.
        f.resize(f.width() + 10, f.height());
        f.resize(f.width() + 10, f.height());
        QTest::qWait(10);
        QVERIFY(w.boxes().empty());  // already told
        QVERIFY(w.closewindow());    // the close still goes through, and says so
        const auto atclose = w.boxes();
        QCOMPARE(atclose.size(), std::size_t{1});
        QVERIFY(atclose[0].error);
        QCOMPARE(w.deckfile(), fivecards);
    }

    // Every picture the card window and the windows it makes ask for is one the program brings.
    void everypictureisbundled() {
        // Set before the window is made, so that a picture missing during start-up fails the test
        // as well.
        QTest::failOnWarning(QRegularExpression("the pictures hold no|Cannot (open|read) file"));
        CardWindow w;
        w.writedeck(fivecards);
        TForm1& f = w.open();
        // Each call makes its window, so that its buttons are among the widgets gone through
        // below.
        f.cardlist(), f.labelwindow(), f.searchwindow(), f.returnaddresswindow(), f.importwindow(),
            f.dialer(), f.modemsetup(), f.aboutbox(), f.help();
        for (QWidget* widget : QApplication::allWidgets()) {
            // An icon may put off loading its picture until it is drawn. Asking for a pixmap
            // forces the load and any warning with it; the result itself is not needed.
            if (auto* b = qobject_cast<QAbstractButton*>(widget)) b->icon().pixmap(18, 18);
        }
    }

    void menusandbuttonsasdesigned() {
        CardWindow w;
        w.writedeck(fivecards);
        TForm1& f = w.open();
        QStringList menus;
        for (QAction* a : f.menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, (QStringList{"&Main", "&Cards", "&Edit", "&Dial", "&Print", "&Help"}));
        QStringList cards;
        // Separators have no text of their own, so a dash stands for them and their places are
        // compared too. The texts must match exactly, including the space after "&Search ".
        for (QAction* a : f.Cards1->actions()) cards << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(cards, (QStringList{"&Add", "&Delete", "&Complete Entry", "A&bort", "-",
                                     "&Search ", "Find &Next", "&List", "-",
                                     "&Import MS Card File", "Import C&ontacts\u2026",
                                     "&Export Cards\u2026", "-", "S&ynchronize\u2026"}));
        QCOMPARE(f.PrintAddressBook1->text(), "Print &Address  Book");
        // The buttons are numbered from 1, so element 0 is left out here and in the loop below.
        for (int n = 1; n <= 14; ++n) {
            QToolButton* b = f.SpeedButton[static_cast<std::size_t>(n)];
            QVERIFY(!b->icon().isNull());
            QCOMPARE(b->size(), QSize(25, 25));
            QVERIFY(b->geometry().right() < f.Panel1->width());
            QVERIFY(b->geometry().bottom() < f.Panel1->height());
        }
        QCOMPARE(f.SpeedButton[12]->toolTip(), "End new card entry");
        // Every command is there to be given.
        for (QAction* m : f.menuBar()->actions()) {
            QVERIFY2(m->isEnabled(), qPrintable(m->text()));
            for (QAction* a : m->menu()->actions())
                QVERIFY2(a->isSeparator() || a->isEnabled(), qPrintable(a->text()));
        }
        for (int n = 1; n <= 14; ++n)
            QVERIFY2(f.SpeedButton[static_cast<std::size_t>(n)]->isEnabled(),
                     qPrintable(QString::number(n)));
        // The 27 letters share the strip, none hidden.
        QCOMPARE(f.TabSet1->count(), 27);
        QVERIFY(f.TabSet1->tabRect(26).right() <= f.TabSet1->width());
        QCOMPARE(f.TabSet1->tabText(0), "#");
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file has to be included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
