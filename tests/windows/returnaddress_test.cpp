// The return address window: opened from the Print menu, loaded with the four lines, Exit keeps
// the first four lines the box shows and writes them to the settings file, the close box keeps
// the old ones.
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "deck/profile.h"
#include "deck/settings.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/Retnaddr.h"

namespace {

using Lines = std::array<std::string, 4>;

const std::vector<std::string> twocards = {card("Adams"), card("Baker")};

// What the user does in the window, given from the Print menu; the box's text as it opened.
QString inwindow(CardWindow& w, const std::function<void(TForm5&)>& does) {
    // Stays empty if the scripted step never runs, which differs even from four blank lines,
    // "\n\n\n", so a caller that compares the result notices.
    QString shown;
    ModalScript window;
    // The step is queued before the menu command is given, because it has to run while the window
    // is open. The text is copied before does() runs, so the result is what the window loaded, not
    // what the test typed.
    window.then<TForm5>([&](TForm5& f) {
        shown = f.Memo2->toPlainText();
        does(f);
    });
    if (!w.menucommand('P', 'R') || !window.done()) qWarning("the window did not open");
    return shown;
}

// Typing, accented letters included.
void typetext(QWidget* w, const QString& text) {
    // Going through UCS-4 sends a character outside the 16-bit range as one key press, not as two
    // surrogate halves. ASCII characters get their real key code. Others, such as "ë" (U+00EB), go
    // as Key_unknown and the event's text carries the character.
    for (const char32_t c : text.toUcs4()) {
        const Qt::Key key = c < 0x80 ? QTest::asciiToKey(char(c)) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

// Replaces the whole text by mouse and keyboard: click for the focus, select all, delete, then
// type.
void retype(TForm5& f, const QStringList& lines) {
    QTest::mouseClick(f.Memo2->viewport(), Qt::LeftButton);
    QTest::keyClick(f.Memo2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.Memo2, Qt::Key_Delete);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return goes between lines only, so two lines give exactly two and no empty third.
        if (i > 0) QTest::keyClick(f.Memo2, Qt::Key_Return);
        typetext(f.Memo2, lines[i]);
    }
}

void exitbutton(TForm5& f) {
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
}

// Reads the file afresh on each call, so it shows what was written and not what the form holds in
// memory. The default "<absent>" tells a missing key from one stored empty.
Lines storedlines(const CardWindow& w) {
    const deck::ProfileFile ini(deck::settingspath(w.dir().path().string()));
    Lines lines;
    for (int i = 0; i < 4; ++i)
        lines[std::size_t(i)] =
            ini.ReadString("Return Address", "Line " + std::to_string(i + 1), "<absent>");
    return lines;
}

}  // namespace

// Each test makes its own CardWindow and writes the deck and settings before open(), since the
// form's lines are checked as loaded by then.
class ReturnAddressTest : public QObject {
    Q_OBJECT

private slots:
    // Each test leaves no window open.
    void cleanup() { QVERIFY2(openwindows().isEmpty(), qPrintable(openwindows().join(", "))); }

    void opensonthelinesandexitstoresfourofthem() {
        CardWindow w;
        w.writedeck(twocards);
        w.writeini("[Position]\nTop=0\n[Return Address]\nLine 1=Caf\xe9 Lee\nLine 2=1 Elm St\n");
        TForm1& f = w.open();
        QCOMPARE(f.returnaddress, (Lines{"Caf\xe9 Lee", "1 Elm St", "", ""}));

        // A failed check inside the lambda leaves only the lambda, so this flag then stays false
        // and the check after it fails too.
        bool closed = false;
        const QString shown = inwindow(w, [&](TForm5& r) {
            QCOMPARE(r.windowTitle(), "Enter Return Address");
            QVERIFY(r.Memo2->hasFocus());
            QVERIFY(!r.Memo1->isEnabled());
            QVERIFY(!r.SpeedButton1->icon().isNull());
            QCOMPARE(r.SpeedButton1->toolTip(), "Exit");
            retype(r, {"Ann Lee", "Box 1", "Townville", "Country", "Fifth"});
            exitbutton(r);
            closed = !r.isVisible();
        });
        QCOMPARE(shown, QString::fromUtf8("Café Lee\n1 Elm St\n\n"));  // four lines, two empty
        QVERIFY(closed);
        const Lines want{"Ann Lee", "Box 1", "Townville", "Country"};
        QCOMPARE(f.returnaddress, want);
        QCOMPARE(storedlines(w), want);
        // Searches the whole file, so the extra line may not turn up under any other key either.
        QVERIFY(w.settings().find("Fifth") == std::string::npos);

        // The fifth line is gone for good.
        QCOMPARE(inwindow(w, [](TForm5&) {}), "Ann Lee\nBox 1\nTownville\nCountry");
        QVERIFY(w.boxes().empty());
    }

    void accentedlinesgobackinthecodepage() {
        CardWindow w;
        w.writedeck(twocards);
        w.writeini("[Position]\nTop=0\n");
        TForm1& f = w.open();
        inwindow(w, [&](TForm5& r) {
            retype(r, {QString::fromUtf8("Zoë Müller"), QString::fromUtf8("€ 5")});
            exitbutton(r);
        });
        // One byte for each character: "ë" is EB, "ü" is FC and "€" is 80. The last is not in
        // Latin-1, so a plain Latin-1 conversion would fail here.
        QCOMPARE(f.returnaddress, (Lines{"Zo\xeb M\xfcller", "\x80 5", "", ""}));
        QVERIFY(w.settings().find("Line 1=Zo\xeb M\xfcller\n") != std::string::npos);
    }

    void twolineswritetheothertwoempty() {
        CardWindow w;
        w.writedeck(twocards);
        w.writeini("[Position]\nTop=0\n[Return Address]\nLine 3=Old\nLine 4=Older\n");
        TForm1& f = w.open();
        inwindow(w, [](TForm5& r) {
            retype(r, {"Ann Lee", "1 Elm St"});
            exitbutton(r);
        });
        QCOMPARE(f.returnaddress, (Lines{"Ann Lee", "1 Elm St", "", ""}));
        const std::string ini = w.settings();
        QVERIFY(ini.find("Line 3=\n") != std::string::npos);
        QVERIFY(ini.find("Line 4=\n") != std::string::npos);
    }

    void awrappedlinefillstwoplaces() {
        CardWindow w;
        w.writedeck(twocards);
        w.writeini("[Position]\nTop=0\n");
        TForm1& f = w.open();
        const QString longline = "Department of Applied Cartography and Other Mapping Matters";
        inwindow(w, [&](TForm5& r) {
            retype(r, {longline, "Town"});
            exitbutton(r);
        });
        // The box wraps the long line at its width: its end is the second line, the town the
        // third.
        const QString first = QString::fromStdString(f.returnaddress[0]);
        // Where the box breaks the 59 characters depends on font and width, so no position is
        // fixed. The two pieces must join to the original with nothing between, so the space at
        // the break has to be kept.
        QVERIFY(first.size() < longline.size());
        QCOMPARE(first + QString::fromStdString(f.returnaddress[1]), longline);
        QCOMPARE(f.returnaddress[2], "Town");
        QCOMPARE(f.returnaddress[3], "");
    }

    void firstrunshowsfouremptylinesandexitwritesthesection() {
        CardWindow w;
        w.writedeck(twocards);
        TForm1& f = w.open();
        // Opening the card window alone must not create the section; only then does the check
        // after Exit prove that Exit wrote it.
        QVERIFY(w.settings().find("Return Address") == std::string::npos);
        const QString shown = inwindow(w, [](TForm5& r) { exitbutton(r); });
        QCOMPARE(shown, "\n\n\n");
        QCOMPARE(f.returnaddress, (Lines{"", "", "", ""}));
        QCOMPARE(storedlines(w), (Lines{"", "", "", ""}));
        QVERIFY(w.settings().find("[Return Address]\nLine 1=\nLine 2=\nLine 3=\nLine 4=\n") !=
                std::string::npos);
    }

    void thecloseboxchangesnothing() {
        CardWindow w;
        w.writedeck(twocards);
        w.writeini("[Position]\nTop=0\n[Return Address]\nLine 1=Ann Lee\n");
        TForm1& f = w.open();
        // Taken after open(), so anything written at start-up is not counted as a change made by
        // the window.
        const std::string before = w.settings();
        inwindow(w, [](TForm5& r) {
            retype(r, {"Somebody Else"});
            r.close();  // the window's close box
        });
        QCOMPARE(f.returnaddress, (Lines{"Ann Lee", "", "", ""}));
        QCOMPARE(w.settings(), before);
        // A second opening shows the old line again, so the dropped typing is not kept in the
        // window either.
        QCOMPARE(inwindow(w, [](TForm5&) {}), "Ann Lee\n\n\n");
    }

    void arefusedwriteistoldandthewindowstaysopen() {
        CardWindow w;
        w.writedeck(twocards);
        w.writeini("[Position]\nTop=0\n");
        TForm1& f = w.open();
        // A settings file that can no longer be written.
        std::filesystem::remove(w.dir() / "vellumar.ini");
        // A directory under the file's name makes the write fail whatever the user's permissions
        // are. The file has to be removed first, as a directory cannot be created over it.
        std::filesystem::create_directory(w.dir() / "vellumar.ini");
        bool stayed = false;
        QString kept;
        inwindow(w, [&](TForm5& r) {
            retype(r, {"Ann Lee"});
            exitbutton(r);
            // Visibility and text are read before close(), which ends the window that the refused
            // Exit left open.
            stayed = r.isVisible();
            kept = r.Memo2->toPlainText();
            r.close();
        });
        QVERIFY(stayed);
        QCOMPARE(kept, "Ann Lee");
        const auto boxes = w.boxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].error);
        QCOMPARE(boxes[0].text,
                 QString::fromStdString("Unable to write to " +
                                        deck::settingspath(w.dir().path().string())));
        // The lines in memory are the new ones, as the next envelope will print them.
        QCOMPARE(f.returnaddress, (Lines{"Ann Lee", "", "", ""}));
        // remove() deletes an empty directory as well as a file, so this clears the obstacle made
        // above.
        std::filesystem::remove(w.dir() / "vellumar.ini");
    }
};

QTEST_MAIN(ReturnAddressTest)
#include "returnaddress_test.moc"
