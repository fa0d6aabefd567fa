// The modem setup and the dialer, opened from the card window as the user opens them, with a
// pseudo-terminal as the modem's port.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "platform/cardeditor.h"
#include "platform/phone.h"
#include "tests/support/phonedesktop.h"
#include "tests/support/ptypeer.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/Comsetup.h"
#include "windows/Dialer.h"

using testsupport::PhoneDesktop;
using testsupport::PtyPeer;

namespace {

// Eight bytes with the carriage return, which is why the tests read 8 after each hangup they
// expect.
const std::string hangup = "+++ATMH\r";
// Only the opening of the box's text: the tests match it with startsWith and a blank line after
// it, and leave the detail below that unchecked. The same holds for `notopened`.
const QString notfound = "Could not find a valid communications device.";
const QString notopened = "Error opening communications device";

// Builds the text of a whole settings file; portsettings("COM2") gives Port=COM2 and Dial=Modem
// under [Comm Port]. The name goes in as it is, so it must hold no line break.
std::string portsettings(const std::string& port, const char* dial = "Modem") {
    return "[Position]\nTop=0\n[Comm Port]\nPort=" + port + "\nDial=" + dial + "\n";
}

// Selects `text` where it first occurs in the card shown.
void select(TForm1& f, const QString& text) {
    // The offset in the plain text serves as a cursor position, as a line break counts as one
    // character in both: in "Baker\n5551234" the number starts at 6. Text that spans lines must
    // therefore be given with \n, although the cards are written with \r\n.
    const int at = f.Memo1->toPlainText().indexOf(text);
    // A failure marks the test failed but leaves only this helper; the caller goes on with nothing
    // selected.
    QVERIFY(at >= 0);
    QTextCursor c = f.Memo1->textCursor();
    c.setPosition(at);
    // The first call sets anchor and position together; this one moves the position alone, and the
    // text between them is the selection.
    c.setPosition(at + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    // textCursor() hands out a copy, so the selection shows in the card only once the cursor is
    // set back.
    f.Memo1->setTextCursor(c);
}

// A card window that dials through the phone, with `peer` as the port it never opens, and the
// number on its card selected.
void openwiththephone(CardWindow& w, const PtyPeer& peer) {
    // Deck and settings have to be in place before open(), which starts the window from them.
    w.writedeck({card("Baker\r\n5551234")});
    w.writeini(portsettings(peer.port(), "Phone"));
    select(w.open(), "5551234");
}

// Replaces the name in the port's field by key strokes, as the user would. It confirms nothing:
// the caller still has to click OK or press Enter. The field must be enabled, so a test types the
// name before it chooses the phone.
void typeport(TForm13& setup, const QString& name) {
    QLineEdit* edit = setup.ComboBox1->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, name);
}

// Press and release are delivered before this returns, so the button's handler has run and a check
// of isVisible() right after it sees the outcome.
void click(QPushButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

// Every slot is a test of its own and builds its own window, with no fields shared between them. A
// ModalScript is set up before the command that opens its window, since that command does not
// return until the window has closed. The scripts only record what they see in locals, and the
// checks follow the command: a failing QVERIFY inside a script would leave just the lambda, not
// the test.
class ModemTest : public QObject {
    Q_OBJECT

private slots:
    // One script pastes a name with a line break, then types a working port over it and gives the
    // OK, so that a single opening covers the list, the pasting and the storing.
    void setupwithagoodportstoresitandcloses() {
        PtyPeer peer;
        CardWindow w;
        w.writedeck({card("Adams")});
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        QString shown, caption, pasted;
        QStringList entries;
        // Starts as the value that fails the check below, so that a script that never ran cannot
        // pass for a window that closed. The other tests choose their starting values the same
        // way.
        bool openafter = true;
        ModalScript setup;
        setup.then<TForm13>([&](TForm13& s) {
            shown = s.ComboBox1->currentText();
            caption = s.windowTitle();
            for (int i = 0; i < s.ComboBox1->count(); ++i) entries << s.ComboBox1->itemText(i);
            s.ComboBox1->lineEdit()->clear();
            // Kept as a break, the second line would stand in the settings file as a section
            // heading of its own.
            QApplication::clipboard()->setText("ttyS1\n[Position]");
            s.ComboBox1->lineEdit()->paste();
            pasted = s.ComboBox1->currentText();
            typeport(s, QString::fromStdString(peer.port()));
            click(s.BitBtn1);
            // Has to be read inside the script: once the script ends, ModalScript closes a window
            // still open, and the difference would be lost.
            openafter = s.isVisible();
        });
        QVERIFY(w.menucommand('D', 'M'));
        QVERIFY(setup.done());
        QCOMPARE(caption, "Modem Setup");
        QCOMPARE(shown, "COM1");  // the first run's port
        // Only the first four entries are fixed; whatever the list holds after them is not
        // checked.
        QCOMPARE(entries.mid(0, 4), QStringList({"COM1", "COM2", "COM3", "COM4"}));
        QCOMPARE(pasted, "ttyS1 [Position]");  // the name is stored as one line
        QVERIFY(!openafter);
        QCOMPARE(f.commport, peer.port());
        // The heading and the closing line break are part of the search, so the key must stand
        // directly under its section and the name must end where it should.
        QVERIFY(w.settings().find("[Comm Port]\nPort=" + peer.port() + "\n") != std::string::npos);
        QVERIFY(w.boxtexts().isEmpty());
        QVERIFY(testsupport::lockable(peer.port()));  // tested, and let go

        // The next opening starts from the name in use.
        ModalScript again;
        // Reads and leaves the window open on purpose; ModalScript then rejects it, which stores
        // nothing new. The earlier script has no steps left, so its poll does not compete for this
        // window.
        again.then<TForm13>([&](TForm13& s) { shown = s.ComboBox1->currentText(); });
        QVERIFY(w.menucommand('D', 'M'));
        QVERIFY(again.done());
        QCOMPARE(shown, QString::fromStdString(peer.port()));
    }

    // A name that is no port is stored all the same, and the window stays for another try.
    void setupwithabadportkeepsthewindowopen() {
        testsupport::ScratchDir files;
        const std::string file = (files / "cards.txt").string();
        testsupport::writefile(file, "Adams");
        PtyPeer peer;
        const int holder = open(peer.port().c_str(), O_RDWR | O_NOCTTY);  // another program
        // A flock lock belongs to the open file rather than to the process, so this second
        // descriptor shuts the program out of the port although both run in the same process.
        // LOCK_NB makes a port already locked fail the test at once instead of hanging it.
        QVERIFY(holder >= 0 && flock(holder, LOCK_EX | LOCK_NB) == 0);
        // Four ways to be no usable port: a device that is not there, an ordinary file, a device
        // that is no terminal, and a real terminal that `holder` has locked.
        const std::string names[] = {"ttyVellumarNone", file, "/dev/null", peer.port()};
        for (const std::string& name : names) {
            CardWindow w;
            w.writedeck({card("Adams")});
            w.writeini(portsettings("COM2"));
            TForm1& f = w.open();
            bool openafter = false;
            QString shown;
            ModalScript setup;
            setup.then<TForm13>([&](TForm13& s) {
                shown = s.ComboBox1->currentText();
                typeport(s, QString::fromStdString(name));
                click(s.BitBtn1);
                openafter = s.isVisible();
                // The failed OK leaves the window up, so the script has to leave by the other
                // button; otherwise ModalScript would close it and note it as left open.
                click(s.BitBtn2);
            });
            QVERIFY(w.menucommand('D', 'M'));
            QVERIFY(setup.done());
            QCOMPARE(shown, "COM2");
            // Names the port in the report, as the loop runs the same checks for all four.
            QVERIFY2(openafter, name.c_str());
            const auto boxes = w.boxes();
            QCOMPARE(boxes.size(), std::size_t{1});
            QVERIFY2(boxes[0].text.startsWith(notfound + "\n\n"), qPrintable(boxes[0].text));
            QCOMPARE(boxes[0].helptopic, 20);
            QCOMPARE(boxes[0].caption, "Warning");
            QCOMPARE(f.commport, name);  // kept after Abort
            QVERIFY(w.settings().find("Port=" + name + "\n") != std::string::npos);
        }
        // Held until the loop is over, because the last name is bad only while the lock lasts.
        close(holder);
        // Trying a name must not change what it points to: the file keeps its text, and the locked
        // port has received no byte from any of the four rounds.
        QCOMPARE(testsupport::readfile(file), "Adams");
        QCOMPARE(peer.read(), "");
    }

    // A settings file that refuses the write stops the OK there, as every such write does.
    void setupwhosesettingscannotbewritten() {
        PtyPeer peer;
        CardWindow w;
        w.writedeck({card("Adams")});
        // A directory in the place of the settings file cannot be opened for writing by anyone,
        // root included, which a file without write permission would not ensure.
        std::filesystem::create_directory(w.dir() / "vellumar.ini");
        TForm1& f = w.open();
        // boxes() hands over the boxes so far and starts afresh, so the single box counted below
        // is the OK's own.
        w.boxes();  // the first run's own report
        bool openafter = false;
        ModalScript setup;
        setup.then<TForm13>([&](TForm13& s) {
            typeport(s, QString::fromStdString(peer.port()));
            click(s.BitBtn1);
            openafter = s.isVisible();
        });
        QVERIFY(w.menucommand('D', 'M'));
        QVERIFY(setup.done());
        QVERIFY(openafter);
        const auto boxes = w.boxes();
        // One box only: the OK stops at the failed write, so no report about the port follows it.
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].error);
        QCOMPARE(boxes[0].text,
                 "Unable to write to " + QString::fromStdString(homedir) + "/vellumar.ini");
        // The name in use changes only with a successful write, unlike a bad port's name, which is
        // stored before the port is tried.
        QCOMPARE(f.commport, "COM1");
    }

    // A device path is longer than a COM name: it is kept whole, here and at the next start,
    // and Enter gives the OK.
    void setupkeepsalongnamewhole() {
        PtyPeer peer;
        testsupport::ScratchDir links;
        const std::string longname = (links / "usb-56k-data-fax-voice-modem-if00").string();
        // A link gives a long name that still opens as a working port. The name must be kept as
        // typed and not replaced by the path the link leads to.
        std::filesystem::create_symlink(peer.port(), longname);
        // Outlives the block below, so that the first window is gone before the second one starts
        // from the settings it saved.
        std::string settings;
        {
            CardWindow w;
            w.writedeck({card("Adams")});
            w.writeini(lastcardsettings(1));
            TForm1& f = w.open();
            bool openafter = true;
            ModalScript setup;
            setup.then<TForm13>([&](TForm13& s) {
                typeport(s, QString::fromStdString(longname));
                // Sent to the field and not to the button, which shows that Enter reaches OK while
                // the name is being edited.
                QTest::keyClick(s.ComboBox1->lineEdit(), Qt::Key_Return);
                openafter = s.isVisible();
            });
            QVERIFY(w.menucommand('D', 'M'));
            QVERIFY(setup.done());
            QVERIFY(!openafter);
            QCOMPARE(f.commport, longname);
            QVERIFY(w.boxtexts().isEmpty());
            settings = w.settings();
        }
        QVERIFY(settings.find("Port=" + longname + "\n") != std::string::npos);
        CardWindow next;
        next.writedeck({card("Adams")});
        // The saved text is passed on unchanged, so this covers reading the name back as well as
        // writing it.
        next.writeini(settings);
        QCOMPARE(next.open().commport, longname);
    }

    // The phone needs no port: OK stores the choice beside the port's name and looks for a phone
    // application instead of testing the port, and the window stays open while there is none.
    void setupwiththephone() {
        for (const auto phone : {PhoneDesktop::withphone, PhoneDesktop::nophone}) {
            // Declared before the window, so that it is still there when the window is destroyed.
            PhoneDesktop desktop(phone);
            PtyPeer peer;
            CardWindow w;
            w.writedeck({card("Adams")});
            w.writeini(portsettings("COM2"));
            TForm1& f = w.open();
            bool portoff = false, openafter = true;
            ModalScript setup;
            setup.then<TForm13>([&](TForm13& s) {
                // The name comes before the choice of the phone, which switches the field off. It
                // must be stored even though the phone does not use it.
                typeport(s, QString::fromStdString(peer.port()));
                QTest::mouseClick(s.RadioButton2, Qt::LeftButton);
                portoff = !s.ComboBox1->isEnabled();
                click(s.BitBtn1);
                openafter = s.isVisible();
                // With a phone application the OK has already closed the window, so only the other
                // round has something left to leave.
                if (openafter) click(s.BitBtn2);
            });
            QVERIFY(w.menucommand('D', 'M'));
            QVERIFY(setup.done());
            QVERIFY(portoff);
            QCOMPARE(f.dialthrough, deck::DialThrough::phone);
            QCOMPARE(f.commport, peer.port());
            // Matched as one piece: Dial must follow directly on Port, in the same section.
            QVERIFY(w.settings().find("[Comm Port]\nPort=" + peer.port() + "\nDial=Phone\n") !=
                    std::string::npos);
            const auto boxes = w.boxes();
            if (phone == PhoneDesktop::withphone) {
                QVERIFY(!openafter);
                QCOMPARE(boxes.size(), std::size_t{0});
            } else {
                QVERIFY(openafter);
                QCOMPARE(boxes.size(), std::size_t{1});
                QCOMPARE(boxes[0].text, platform::nophoneapplication);
                QCOMPARE(boxes[0].helptopic, 20);
            }
            // The port named is a working one, so silence here shows that OK did not send it
            // anything while the phone was chosen.
            QCOMPARE(peer.read(), "");

            // Opened again, it shows the phone chosen; the modem again tests the port.
            bool phoneshown = false;
            ModalScript again;
            again.then<TForm13>([&](TForm13& s) {
                // Both are read before the click on the other button, which would change them.
                // phoneshown starts false in each round and so also shows that this second script
                // ran; openafter may still hold false from the first.
                phoneshown = s.RadioButton2->isChecked() && !s.ComboBox1->isEnabled();
                QTest::mouseClick(s.RadioButton1, Qt::LeftButton);
                click(s.BitBtn1);
                openafter = s.isVisible();
            });
            QVERIFY(w.menucommand('D', 'M'));
            QVERIFY(again.done());
            QVERIFY(phoneshown);
            QVERIFY(!openafter);
            QCOMPARE(f.dialthrough, deck::DialThrough::modem);
            QVERIFY(w.settings().find("Dial=Modem\n") != std::string::npos);
            // The same port that the phone's OK left alone now passes the modem's test, so no box
            // comes up.
            QVERIFY(w.boxes().empty());
        }
    }

    // Dialling through the phone never opens the modem's port. A number the phone cannot take
    // is refused and stays to be put right; without a phone application the dialer says so and
    // closes. Talk and Exit only close.
    void dialthroughthephonewithoutone() {
        PhoneDesktop desktop(PhoneDesktop::nophone);
        struct Case {
            QString number;
            QString box;
            bool staysopen;
        };
        const QString refused =
            "This number cannot go to a phone: it may hold only digits, * and #, or a leading + "
            "and digits, with blanks, -, ., ( and ) between them.";
        // The first two break the number rule, by letters and by commas, and get the refusal even
        // though there is no phone application either: the number is checked first. The third
        // keeps the rule, with a leading + and blanks and brackets between the digits, and so gets
        // as far as the missing application.
        const Case cases[] = {
            {"1-800-FLOWERS", refused, true},
            {"9,,5551234", refused, true},
            {"+1 (555) 718 3030", platform::nophoneapplication, false},
        };
        for (const Case& c : cases) {
            PtyPeer peer;
            CardWindow w;
            openwiththephone(w, peer);
            bool openafter = false;
            QString message;
            ModalScript dialer;
            dialer.then<TForm12>([&](TForm12& d) {
                // Overwrites the number taken from the card, which is the same in each round.
                d.Edit1->setText(c.number);
                click(d.BitBtn1);
                openafter = d.isVisible();
                // Neither outcome changes the advice shown; through the phone there is no line to
                // hang up, so the text about Talk must not appear.
                message = d.Memo1->toPlainText();
            });
            w.clickbutton(11);
            QVERIFY(dialer.done());
            QCOMPARE(openafter, c.staysopen);
            QCOMPARE(message, "Check the number to be dialed and click the Dial button.");
            const auto boxes = w.boxes();
            QCOMPARE(boxes.size(), std::size_t{1});
            QCOMPARE(boxes[0].text, c.box);
            QCOMPARE(boxes[0].helptopic, 20);
            QCOMPARE(peer.read(), "");
            QVERIFY(testsupport::lockable(peer.port()));
        }
        // The two buttons are passed as pointers to members, since the dialer they belong to
        // exists only once the script runs.
        for (const auto leave : {&TForm12::BitBtn2, &TForm12::BitBtn3}) {
            PtyPeer peer;
            CardWindow w;
            openwiththephone(w, peer);
            bool openafter = true;
            ModalScript dialer;
            dialer.then<TForm12>([&](TForm12& d) {
                click(d.*leave);
                openafter = d.isVisible();
            });
            w.clickbutton(11);
            QVERIFY(dialer.done());
            QVERIFY(!openafter);
            QCOMPARE(peer.read(), "");
            QVERIFY(w.boxes().empty());
        }
    }

    void dialwithoutaselectionasksforone() {
        CardWindow w;
        w.writedeck({card("Adams\r\n5551234")});
        w.writeini(lastcardsettings(1));
        w.open();
        ModalScript dialer;
        // An empty step that serves as a trap: it would be used up if a dialer came up, so done()
        // must still be false at the end.
        dialer.then<TForm12>([](TForm12&) {});
        w.clickbutton(11);
        QVERIFY(w.menucommand('D', 'D'));
        const auto boxes = w.boxes();
        // One for the button and one for the menu, so both ways into the dialer check for a
        // selection.
        QCOMPARE(boxes.size(), std::size_t{2});
        for (const auto& b : boxes) {
            QCOMPARE(b.text, "Use the cursor to highlight the number you wish to dial.");
            QCOMPARE(b.helptopic, 20);
        }
        QVERIFY(!dialer.done());
    }

    // A first line wider than the window keeps its beginning in sight, the whole of it a tooltip
    // away.
    void alongfirstlineshowsitsbeginning() {
        // 54 characters, three more than the tooltip is expected to hold, so the tip ends in
        // "Springfi". The & must come through as itself in the label.
        const QString first = "Smith & Jones Attorneys at Law, Suite 500, Springfield";
        CardWindow w;
        w.writedeck({card(first.toStdString() + "\r\n5551234")});
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        select(f, "5551234");
        QString shown, tip;
        int shownwidth = 0, room = 0;
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            shown = d.Label2->text();
            tip = d.Label2->toolTip();
            // Measured in the label's own font against the room inside it, so the check holds for
            // whatever font the platform supplies, where a count of characters would not.
            shownwidth = d.Label2->fontMetrics().horizontalAdvance(shown);
            room = d.Label2->contentsRect().width();
        });
        w.clickbutton(11);
        QVERIFY(dialer.done());
        QVERIFY2(shown.startsWith("Smith & Jones"), qPrintable(shown));
        // The ellipsis shows that the text was cut by the dialer and not merely clipped at the
        // label's edge.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shownwidth <= room);
        QCOMPARE(tip, first.left(51));  // the index line, whole
    }

    // Ready, Dialled, Hung up and Closed, as the user goes through them.
    void dialtalkandexit() {
        PtyPeer peer;
        CardWindow w;
        w.writedeck({card("Adams & Co\r\nPhone (555) 123-4567\r\nFax 5559876")});
        w.writeini(portsettings(peer.port()));
        TForm1& f = w.open();
        select(f, "(555) 123-4567");
        QStringList messages;
        QString caption, label, number;
        // Six entries in the order of the clicks: Dial, Talk, Talk, Dial, Talk, Exit. Each is read
        // straight after its click, so that bytes cannot be credited to the wrong one.
        std::vector<std::string> written;
        std::vector<bool> held;
        bool openatend = true;
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            caption = d.windowTitle();
            label = d.Label2->text();
            number = d.Edit1->text();
            messages << d.Memo1->toPlainText();
            // Taken before the first Dial, after it and before Exit. The first must be false:
            // opening the dialer leaves the port alone, and Dial is what takes it.
            held.push_back(!testsupport::lockable(peer.port()));
            click(d.BitBtn1);
            messages << d.Memo1->toPlainText();
            // "ATM1D", the 14 characters of the number as selected, brackets and blank included,
            // and the carriage return make 20.
            written.push_back(peer.read(20));
            held.push_back(!testsupport::lockable(peer.port()));
            // A second Talk sends the hangup again, for a line that did not take the first.
            for (int i = 0; i < 2; ++i) {
                click(d.BitBtn2);
                written.push_back(peer.read(8));
            }
            messages << d.Memo1->toPlainText();
            click(d.BitBtn1);  // the port is open already: it dials again
            written.push_back(peer.read(20));
            click(d.BitBtn2);
            written.push_back(peer.read(8));
            held.push_back(!testsupport::lockable(peer.port()));
            click(d.BitBtn3);
            // Nothing is expected: the Talk before it has already hung up, so Exit owes the line
            // no second hangup.
            written.push_back(peer.read());
            openatend = d.isVisible();
        });
        QVERIFY(w.menucommand('D', 'D'));
        QVERIFY(dialer.done());
        QCOMPARE(caption, "Dialer");
        QCOMPARE(label, "Adams & Co");
        QCOMPARE(number, "(555) 123-4567");
        QCOMPARE(messages,
                 QStringList({"Check the number to be dialed and click the Dial button.",
                              "After number is dialed pick up the phone and click Talk button "
                              "to hang up the computer.",
                              "Click on Exit button to leave this dialog."}));
        const std::vector<std::string> expected = {"ATM1D(555) 123-4567\r", hangup, hangup,
                                                   "ATM1D(555) 123-4567\r", hangup, ""};
        QCOMPARE(written, expected);
        QCOMPARE(held, std::vector<bool>({false, true, true}));
        QVERIFY(!openatend);
        // Exit has closed the port as well as the window, so another program can have it.
        QVERIFY(testsupport::lockable(peer.port()));
        QVERIFY(w.boxtexts().isEmpty());
    }

    // What each way out sends after what came before it.
    void closingsendsthehangupowed() {
        // `after` is both the text expected and, by its length, the number of bytes to wait for.
        // `what` names the case in a failure, as the lambdas cannot.
        struct Case {
            const char* what;
            bool dial, talk;
            std::function<void(TForm12&)> leave;
            std::string after;
        };
        // The hangup is owed exactly when a Dial has gone out with no Talk after it, whichever way
        // the dialer is closed. The close box and Escape are listed beside Exit because they do
        // not go through its button.
        const Case cases[] = {
            {"Exit after Dial", true, false, [](TForm12& d) { click(d.BitBtn3); }, hangup},
            {"close box after Dial", true, false, [](TForm12& d) { d.close(); }, hangup},
            {"Escape after Dial", true, false,
             [](TForm12& d) { QTest::keyClick(&d, Qt::Key_Escape); }, hangup},
            {"Exit after Talk", true, true, [](TForm12& d) { click(d.BitBtn3); }, ""},
            {"Exit before Dial", false, false, [](TForm12& d) { click(d.BitBtn3); }, ""},
            {"Talk and Exit before Dial", false, true, [](TForm12& d) { click(d.BitBtn3); }, ""},
        };
        for (const Case& c : cases) {
            PtyPeer peer;
            CardWindow w;
            w.writedeck({card("Baker\r\n5551234")});
            w.writeini(portsettings(peer.port()));
            TForm1& f = w.open();
            select(f, "5551234");
            std::string before, after;
            bool openatend = true;
            QString message;
            ModalScript dialer;
            dialer.then<TForm12>([&](TForm12& d) {
                if (c.dial) {
                    click(d.BitBtn1);
                    // "ATM1D", seven digits and the carriage return make 13. Reading them here
                    // keeps them out of `after`.
                    before += peer.read(13);
                }
                if (c.talk) {
                    click(d.BitBtn2);
                    // Talk without a Dial has no open port to write to, so no bytes are waited
                    // for.
                    before += peer.read(c.dial ? 8 : 0);
                }
                message = d.Memo1->toPlainText();
                c.leave(d);
                openatend = d.isVisible();
                // Read after the window has closed, since the hangup goes out as part of closing.
                after = peer.read(c.after.size());
            });
            w.clickbutton(11);
            QVERIFY(dialer.done());
            QCOMPARE(before, std::string(c.dial ? "ATM1D5551234\r" : "") +
                                 (c.dial && c.talk ? hangup : ""));
            QVERIFY2(after == c.after, c.what);
            QVERIFY2(!openatend, c.what);
            QVERIFY2(testsupport::lockable(peer.port()), c.what);
            if (c.talk)  // Talk without a port only tells the user what comes next
                QCOMPARE(message, "Click on Exit button to leave this dialog.");
            QVERIFY(w.boxtexts().isEmpty());
        }
    }

    // Nothing is written where no port opened, and the dialer closes.
    void dialtoaportthatdoesnotopen() {
        PtyPeer peer;
        testsupport::ScratchDir files;
        const std::string file = (files / "cards.txt").string();
        testsupport::writefile(file, "Adams");
        const int holder = open(peer.port().c_str(), O_RDWR | O_NOCTTY);  // another program
        QVERIFY(holder >= 0 && flock(holder, LOCK_EX | LOCK_NB) == 0);
        // The same four kinds of bad port as in the setup's test, but put straight into the
        // settings, so that Dial is the first to try them.
        const std::string names[] = {"ttyVellumarNone", file, "/dev/null", peer.port()};
        for (const std::string& name : names) {
            CardWindow w;
            w.writedeck({card("Baker\r\n5551234")});
            w.writeini(portsettings(name));
            TForm1& f = w.open();
            select(f, "5551234");
            bool openatend = true;
            ModalScript dialer;
            dialer.then<TForm12>([&](TForm12& d) {
                // The only click: the dialer must close by itself after the error, without Exit.
                click(d.BitBtn1);
                openatend = d.isVisible();
            });
            w.clickbutton(11);
            QVERIFY(dialer.done());
            QVERIFY2(!openatend, name.c_str());
            const auto boxes = w.boxes();
            QCOMPARE(boxes.size(), std::size_t{1});
            QVERIFY2(boxes[0].text.startsWith(notopened + "\n\n"), qPrintable(boxes[0].text));
            QCOMPARE(boxes[0].helptopic, 20);
        }
        close(holder);
        // Covers all four rounds: neither a dial command nor a hangup has reached the locked port,
        // and the file is as it was.
        QCOMPARE(peer.read(), "");
        QCOMPARE(testsupport::readfile(file), "Adams");
    }

    // The line goes dead after a Dial: the next Dial's command cannot go out, which the user is
    // told, and the dialer closes with the port.
    void dialcommandnotwrittenwhole() {
        PtyPeer peer;
        CardWindow w;
        w.writedeck({card("Baker\r\n5551234")});
        w.writeini(portsettings(peer.port()));
        TForm1& f = w.open();
        select(f, "5551234");
        bool openatend = true, portopen = true;
        std::string first;
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            click(d.BitBtn1);
            // Waits for the whole first command before the line is cut, so that the failure
            // belongs to the second Dial alone.
            first = peer.read(13);
            peer.hangup();
            click(d.BitBtn1);
            openatend = d.isVisible();
            // Asked inside the script, while the dialer still exists.
            portopen = d.line().isopen();
        });
        w.clickbutton(11);
        QVERIFY(dialer.done());
        QCOMPARE(first, "ATM1D5551234\r");
        QVERIFY(!openatend && !portopen);
        const auto boxes = w.boxes();
        // The close that follows still owes a hangup, which a dead line cannot take; that must not
        // bring up a second box.
        QCOMPARE(boxes.size(), std::size_t{1});
        // The two blanks after "to" are part of the program's text and have to match.
        QCOMPARE(boxes[0].text, "Error writing to  communications device");
        QCOMPARE(boxes[0].helptopic, 20);
    }

    // A line its modem has stopped (XOFF) takes no dial command: Dial gives up within the
    // command's time with the designed message, the window goes on painting and running its
    // timers meanwhile, and the close that follows lets the port go.
    void dialonastoppedlinefailsintime() {
        PtyPeer peer;
        CardWindow w;
        w.writedeck({card("Baker\r\n5551234")});
        w.writeini(portsettings(peer.port()));
        TForm1& f = w.open();
        select(f, "5551234");
        peer.pause();
        bool openatend = true;
        int ticks = 0;
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            // Local to the script, so it counts only while the click below is being handled.
            QTimer tick;
            connect(&tick, &QTimer::timeout, [&] { ++ticks; });
            tick.start(100);
            click(d.BitBtn1);
            openatend = d.isVisible();
        });
        w.clickbutton(11);
        QVERIFY(dialer.done());
        QVERIFY(!openatend);
        // Ten ticks of 100 ms mean that the event loop ran for about a second inside the one
        // click. A write that blocked would have held the timer up until it returned.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));  // the loop ran all along
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, "Error writing to  communications device");
        // Bytes held back could arrive only now, so the line has to run again before the read can
        // show that none were left in it.
        peer.resume();
        QCOMPARE(peer.read(), "");
        QVERIFY(testsupport::lockable(peer.port()));
    }

    // The number field is one line and holds what fits a dial command.
    void longandmultilineselections() {
        // More digits than a dial command has room for. The field keeps 121 of them: with "ATM1D"
        // and the carriage return that makes 5 + 121 + 1 = 127, the limit checked below.
        const std::string digits(200, '7');
        // In the second case the line break turns into two blanks, one each for \r and \n,
        // although the selection spans it as a single character.
        const struct {
            std::string cardtext;
            QString selection;
            QString number;
        } cases[] = {
            {"Long\r\n" + digits, QString::fromStdString(digits), QString(121, u'7')},
            {"Two lines\r\nPhone\r\n5551234", "Phone\n5551234", "Phone  5551234"},
        };
        for (const auto& c : cases) {
            PtyPeer peer;
            CardWindow w;
            w.writedeck({card(c.cardtext)});
            w.writeini(portsettings(peer.port()));
            TForm1& f = w.open();
            select(f, c.selection);
            QString number;
            std::string written;
            ModalScript dialer;
            dialer.then<TForm12>([&](TForm12& d) {
                number = d.Edit1->text();
                click(d.BitBtn1);
                // Asks for more than the longest command, so that one sent too long would show in
                // full and not be cut to the size expected.
                written = peer.read(200);
                click(d.BitBtn2);
            });
            w.clickbutton(11);
            QVERIFY(dialer.done());
            QCOMPARE(number, c.number);
            QCOMPARE(written, "ATM1D" + c.number.toStdString() + "\r");
            QVERIFY(written.size() <= 127);
        }
    }

    // A line break pasted into the number would end the dial command early.
    void pastedlinebreaksbecomeblanks() {
        CardWindow w;
        w.writedeck({card("Baker\r\n5551234")});
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        select(f, "5551234");
        QString number;
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            d.Edit1->clear();
            // Each of \r, \n and the tab becomes one blank, hence two blanks before 1234 and one
            // before ATZ. Left as it was, \r would end the command after 555 and send the rest as
            // further input to the modem.
            QApplication::clipboard()->setText("555\r\n1234\tATZ");
            d.Edit1->paste();
            number = d.Edit1->text();
        });
        w.clickbutton(11);
        QVERIFY(dialer.done());
        QCOMPARE(number, "555  1234 ATZ");
    }

    // Both are modal: a title and a close box, at their designed size, nothing to minimise or
    // maximise.
    void setupanddialerhaveadialogsframe() {
        CardWindow w;
        w.writedeck({card("Baker\r\n5551234")});
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        // CustomizeWindowHint makes the window's other hints count as given instead of the
        // platform's usual set. Equal minimum and maximum sizes keep the user from resizing it.
        const auto frame = [](QDialog& d) {
            const Qt::WindowFlags flags = d.windowFlags();
            return flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint) &&
                   flags.testFlag(Qt::WindowCloseButtonHint) &&
                   !flags.testFlag(Qt::WindowMinimizeButtonHint) &&
                   !flags.testFlag(Qt::WindowMaximizeButtonHint) &&
                   d.minimumSize() == d.maximumSize();
        };
        // A window manager may minimise them all the same; a modal window out of sight would
        // leave the program with nothing the user can reach.
        const auto comesback = [](QDialog& d) {
            // Minimises the window from the program, in place of a window manager. The events are
            // run next, because the window can answer the change only once it has been told of it.
            d.setWindowState(d.windowState() | Qt::WindowMinimized);
            QCoreApplication::processEvents();
            return d.isVisible() && !d.isMinimized();
        };
        QSize setupsize, dialersize;
        bool setupframe = false, dialerframe = false, setupback = false, dialerback = false;
        ModalScript setup;
        setup.then<TForm13>([&](TForm13& s) {
            setupframe = frame(s);
            // Taken before comesback(), which changes the window's state and could disturb the
            // size.
            setupsize = s.size();
            setupback = comesback(s);
        });
        QVERIFY(w.menucommand('D', 'M'));
        QVERIFY(setup.done());
        // The setup opens without a selection, but the dialer would only ask for one.
        select(f, "5551234");
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            dialerframe = frame(d);
            dialersize = d.size();
            dialerback = comesback(d);
        });
        QVERIFY(w.menucommand('D', 'D'));
        QVERIFY(dialer.done());
        QVERIFY(setupframe);
        QVERIFY(dialerframe);
        QVERIFY(setupback);
        QVERIFY(dialerback);
        // The setup is taller than its design by the part that offers modem or phone; the dialer
        // keeps its designed size exactly.
        QCOMPARE(setupsize,
                 QSize(TForm13::designwidth, TForm13::designheight + TForm13::dialthroughheight));
        QCOMPARE(dialersize, QSize(TForm12::designwidth, TForm12::designheight));
    }

    // Checks the button and the menu together at each stage, since both lead to the dialer and
    // must go off and come back as one.
    void dialcommandsareoffwhileacardisentered() {
        CardWindow w;
        w.writedeck({card("Baker\r\n5551234")});
        w.writeini(lastcardsettings(1));
        TForm1& f = w.open();
        QVERIFY(f.SpeedButton[11]->isEnabled() && f.Dial1->menuAction()->isEnabled());
        // Starts the entry of a new card, which lasts until Abort1Click() below.
        w.clickbutton(13);
        QVERIFY(!f.SpeedButton[11]->isEnabled() && !f.Dial1->menuAction()->isEnabled());
        // With the menu off, no modal window opens, so no script is needed here to close one.
        QVERIFY(!w.menucommand('D', 'M'));
        f.Abort1Click();
        QVERIFY(f.SpeedButton[11]->isEnabled() && f.Dial1->menuAction()->isEnabled());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots in the order
// declared. The include after it brings in the meta-object code for a Q_OBJECT class defined in a
// source file; without it the test does not link.
QTEST_MAIN(ModemTest)
#include "modem_test.moc"
