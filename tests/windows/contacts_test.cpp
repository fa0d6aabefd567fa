// Contacts in and out through the card window's Cards menu, given from the keyboard: files
// shaped like the exports of the programs people use, chosen in the file dialog and reviewed
// card by card; the deck written out in each type; and the deck file checked at close.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "contacts/contactsfile.h"
#include "platform/cardeditor.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/Addcard.h"

using namespace testsupport;

namespace {

// The file dialog: the name typed over what its name box holds, the type chosen by moving
// `filterdown` places down its type list, then Enter.
void choosefile(ModalScript& s, const QString& name, int filterdown = 0) {
    // The step runs when the dialog comes up, after this function has returned, so the name and
    // count are captured by value.
    s.then<QFileDialog>([=](QFileDialog& d) {
        if (filterdown > 0) {
            // "fileTypeCombo" and "fileNameEdit" are the object names Qt's own dialog gives its
            // widgets, so this helper depends on that dialog being shown and not a platform one.
            auto* types = d.findChild<QComboBox*>("fileTypeCombo");
            for (int k = 0; k < filterdown; ++k) QTest::keyClick(types, Qt::Key_Down);
        }
        auto* box = d.findChild<QLineEdit*>("fileNameEdit");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

// The two lists run in parallel, one entry in each for every review window. The script's steps
// hold a reference to this record, so it must outlive the command that runs them.
struct Seen {
    std::vector<std::string> texts;  // the memo's text as each review opened
    QStringList notes;
};

// Each card of the import closed by Add or by Abort.
void review(ModalScript& s, bool add, Seen& seen) {
    // Queues a single step, so a test calls this once for each window it expects. The text and
    // note are read before the click, which ends that review.
    s.then<TForm7>([add, &seen](TForm7& f7) {
        seen.texts.push_back(f7.Memo1->cardtext());
        seen.notes << f7.Notes->text();
        QTest::mouseClick(add ? f7.BitBtn1 : f7.BitBtn2, Qt::LeftButton);
    });
}

// Gives a command of the Cards menu and holds it to the script: it fails if the menu did not take
// the letter, if a step was left over or failed, or if the review window is still visible. The
// steps must be queued beforehand, because done() is read as soon as the command returns. Failures
// are printed here since the caller sees only false.
bool runcommand(CardWindow& w, ModalScript& s, char item) {
    const bool given = w.menucommand('C', item);
    if (!s.failures().isEmpty()) qWarning() << s.failures();
    return given && s.done() && s.failures().isEmpty() && !w.form().importreview().isVisible();
}

// Ends each line with CR LF, the last one too: {"A", "B"} gives "A\r\nB\r\n".
std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s.append(l).append("\r\n");
    return s;
}

// These are compared as part of the whole note, so wording and line breaks must match exactly: the
// card count, an empty line, then one remark to a line.
const QString picturenote = "Its picture was not imported.";
const QString replacednote = "Some characters came in as \"?\".";
const QString cutnote = "It was cut to fit a card.";

}  // namespace

class ContactsTest : public QObject {
    Q_OBJECT

private slots:
    // Imports four files in turn into the same deck, so each starts from the cards the earlier
    // ones added.
    void importsfilesofthecommonprograms() {
        CardWindow w;
        w.writedeck({card("Baker, Ann")});
        TForm1& f = w.open();
        // The cards and notes are what each review window should show, in the order of the
        // contacts in the file.
        struct File {
            const char* name;
            std::string bytes;
            std::vector<std::string> cards;
            QStringList notes;
        };
        // These lines take 50 bytes, so of the 600 letters in the note cardlength - 50 remain. The
        // closing CR LF is not counted in the limit.
        const std::string evefields = "Eve Ng\r\nWork\t+1-555-0103 ext. 5\r\neve@example.org\r\n";
        // The files differ in what has to be decoded. In phone.vcf the UTF-8 pair C3 BC becomes
        // the single byte FC, =0D=0A becomes a line break within the card, and Cole has only an FN
        // to be named by. In apple.vcf a line that begins with a space continues the one before
        // and loses that one space, so the second space keeps "over" and "two" apart; the symbol
        // at the end has no single-byte form and becomes "?". In webmail.csv a quoted field holds
        // both a comma and a line break.
        const std::vector<File> files = {
            {"phone.vcf",
             crlf({"BEGIN:VCARD", "VERSION:2.1",
                   "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;",
                   "TEL;CELL;PREF:+49 170 1234567",
                   "NOTE;ENCODING=QUOTED-PRINTABLE:Met at the fair=0D=0Asecond line",
                   "END:VCARD", "BEGIN:VCARD", "VERSION:2.1", "FN:Cole", "END:VCARD"}),
             {"M\xfcller, J\xfcrgen\r\nCell\t+49 170 1234567\r\nMet at the fair\r\nsecond line\r\n",
              "Cole\r\n"},
             {"Card 1 of 2.", "Card 2 of 2."}},
            {"apple.vcf",
             crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Dale;Chris;;;", "FN:Chris Dale",
                   "NOTE:A note folded over", "  two lines \xe2\x98\xba",
                   "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgH",
                   " HBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA/8QAFAAB",
                   "END:VCARD"}),
             {"Dale, Chris\r\nA note folded over two lines ?\r\n"},
             {"Card 1 of 1.\n\n" + picturenote + "\n" + replacednote}},
            {"server.vcf",
             "BEGIN:VCARD\nVERSION:4.0\nFN:Eve Ng\nTEL;VALUE=uri;TYPE=work:tel:+1-555-0103;ext=5\n"
             "EMAIL:eve@example.org\nNOTE:" + std::string(600, 'n') + "\nEND:VCARD\n",
             {evefields + std::string(contacts::cardlength - evefields.size(), 'n') + "\r\n"},
             {"Card 1 of 1.\n\n" + cutnote}},
            {"webmail.csv",
             "First Name,Last Name,Notes,Phone 1 - Type,Phone 1 - Value\r\n"
             "Gil,Fox,\"Two lines,\r\nquoted\",Mobile,555-0104\r\n,Hale,,,\r\n",
             {"Fox, Gil\r\nCell\t555-0104\r\nTwo lines,\r\nquoted\r\n", "Hale\r\n"},
             {"Card 1 of 2.", "Card 2 of 2."}},
        };
        std::vector<std::string> all = {card("Baker, Ann")};
        for (const File& file : files) {
            writefile(w.dir() / file.name, file.bytes);
            // A script and a record for this file alone, so that leftover steps and notes are
            // charged to the right one.
            ModalScript s;
            Seen seen;
            choosefile(s, file.name);
            // One step for each expected card: if fewer windows open, steps remain and runcommand
            // fails.
            for (std::size_t k = 0; k < file.cards.size(); ++k) review(s, true, seen);
            QVERIFY2(runcommand(w, s, 'O'), file.name);
            QCOMPARE(seen.texts, file.cards);
            QCOMPARE(seen.notes, file.notes);
            QVERIFY(w.boxtexts().isEmpty());
            all.insert(all.end(), file.cards.begin(), file.cards.end());
        }
        // The last card added is shown; the deck goes to its file at close.
        QCOMPARE(f.Memo1->cardtext(), "Hale\r\n");
        // One card from the start and 2 + 1 + 1 + 2 imported make 7.
        QCOMPARE(f.table.numcards, static_cast<int>(all.size()));
        QVERIFY(w.closewindow());
        std::vector<std::string> saved = w.deckfile();
        // The deck keeps its own order, not that of the imports. Sorting both sides compares the
        // cards alone, and a lost or doubled one still shows.
        std::sort(saved.begin(), saved.end());
        std::sort(all.begin(), all.end());
        QCOMPARE(saved, all);
        QVERIFY(openwindows().isEmpty());
    }

    void abortbrokenandrefusedfiles() {
        CardWindow w;
        w.writedeck({card("Baker, Ann")});
        TForm1& f = w.open();
        writefile(w.dir() / "three.vcf",
                  crlf({"BEGIN:VCARD", "FN:Adams", "END:VCARD", "BEGIN:VCARD", "FN:Broken",
                        "NOTE lost its colon", "END:VCARD", "BEGIN:VCARD", "FN:Cole",
                        "END:VCARD", "BEGIN:VCARD", "FN:Dunn", "END:VCARD"}));
        ModalScript s;
        Seen seen;
        choosefile(s, "three.vcf");
        review(s, true, seen);
        // The second contact is broken and gets no window, so three steps serve four contacts and
        // the second window is Cole's.
        review(s, false, seen);  // Abort leaves Cole out, and the import goes on
        review(s, true, seen);
        QVERIFY(runcommand(w, s, 'O'));
        QCOMPARE(seen.texts, std::vector<std::string>({"Adams\r\n", "Cole\r\n", "Dunn\r\n"}));
        // The numbers count contacts in the file, the unreadable one included, hence the jump from
        // 1 to 3.
        QCOMPARE(seen.notes, QStringList({"Card 1 of 4.", "Card 3 of 4.", "Card 4 of 4."}));
        QCOMPARE(w.boxtexts(),
                 QStringList({"One contact in the contacts file three.vcf could not be read "
                              "and was not imported: contact 2, \"Broken\": line 6 is no vCard "
                              "property (it has no \":\" after a name)."}));

        writefile(w.dir() / "letter.txt", "Dear Ann,\r\nthanks for the cake.\r\n");
        writefile(w.dir() / "empty.csv", "First Name,Last Name\r\n");
        std::filesystem::create_directory(w.dir() / "folder.vcf");
        struct Case {
            QString name;
            QString box;
        };
        // The first file fails at its heading line; the second has a good heading but no rows,
        // which gets a message of its own.
        const Case cases[] = {
            {"letter.txt",
             "The file letter.txt cannot be imported: it is no contacts list: its first line "
             "names no column that an address book has (such as \"First Name\", \"Phone\" or "
             "\"E-mail Address\"). No card was imported."},
            {"empty.csv", "The contacts file empty.csv holds no contacts."},
        };
        for (const Case& c : cases) {
            ModalScript again;
            choosefile(again, c.name);
            QVERIFY2(runcommand(w, again, 'O'), qPrintable(c.name));
            QCOMPARE(w.boxtexts(), QStringList({c.box}));
        }
        // Baker, Adams and Dunn. Cole was aborted, and neither refused file added a card.
        QCOMPARE(f.table.numcards, 3);
    }

    void exportsthedeckineachtype() {
        CardWindow w;
        w.writedeck({card("Baker, Ann\r\nHome 555-0100"), card("Cole")});
        TForm1& f = w.open();
        w.type("Z");  // on the card shown: stored before the export
        struct Case {
            QString typed;
            int filterdown;  // 0 vCard 3.0, 1 vCard 4.0, 2 CSV
            const char* file;
            contacts::ExportType type;
        };
        // A typed extension decides the type, even with the list still on vCard 3.0, as
        // "sheet.csv" shows. A name without one takes the type chosen in the list and gets its
        // extension.
        const Case cases[] = {
            {"cards", 0, "cards.vcf", contacts::ExportType::vcard30},
            {"four", 1, "four.vcf", contacts::ExportType::vcard40},
            {"sheet.csv", 0, "sheet.csv", contacts::ExportType::csv},
            {"sheet2", 2, "sheet2.csv", contacts::ExportType::csv},
        };
        for (const Case& c : cases) {
            ModalScript s;
            choosefile(s, c.typed, c.filterdown);
            QVERIFY2(runcommand(w, s, 'E'), qPrintable(c.typed));
            QVERIFY(w.boxtexts().isEmpty());
            // The expected bytes come from the program's own exportbytes, so this checks the type
            // chosen and the writing of the file, not the format itself.
            QCOMPARE(readfile(w.dir() / c.file), contacts::exportbytes(f.table, c.type));
        }
        // The typed letter turned Baker into ZBaker, which now sorts after Cole.
        QCOMPARE(w.deckfile(), std::vector<std::string>({card("Cole"), card("ZBaker, Ann\r\nHome 555-0100")}));
        // Looks at the content itself: a comma within a vCard value is escaped with a backslash.
        QVERIFY(readfile(w.dir() / "cards.vcf").find("FN:ZBaker\\, Ann\r\n") != std::string::npos);

        // An existing file is replaced only after asking.
        writefile(w.dir() / "old.vcf", "keep me");
        // The refusal has to come first, as it needs the old content still there; after "yes" the
        // file holds the export. Each answer is pushed before the command that raises the
        // question.
        for (platform::Answer a : {platform::Answer::no, platform::Answer::yes}) {
            w.answers().push(a);
            ModalScript s;
            choosefile(s, "old.vcf");
            QVERIFY(runcommand(w, s, 'E'));
            QCOMPARE(w.boxtexts(), QStringList({"The file old.vcf exists already. Replace it?"}));
            // Checks both ways at once: the old content is there exactly when the answer was no.
            QCOMPARE(readfile(w.dir() / "old.vcf") == "keep me", a == platform::Answer::no);
        }
        // The program's own files are never written over.
        const std::string deck = readfile(w.dir() / "vellumar.db");
        for (const char* own : {"vellumar.db", "vellumar.ini"}) {
            ModalScript s;
            choosefile(s, own, 2);
            QVERIFY(runcommand(w, s, 'E'));
            QCOMPARE(w.boxtexts(),
                     QStringList({QString("%1 is one of the files Vellumar keeps your cards and "
                                          "settings in. Export to another file.")
                                      .arg(own)}));
        }
        QCOMPARE(readfile(w.dir() / "vellumar.db"), deck);
        // A file that cannot be written is told: a link into a folder that is not there.
        std::filesystem::create_symlink("nosuch/target.vcf", w.dir() / "dangling.vcf");
        {
            ModalScript s;
            choosefile(s, "dangling.vcf");
            QVERIFY(runcommand(w, s, 'E'));
            const QStringList boxes = w.boxtexts();
            // A single box also means no question about replacing came first, although the link
            // itself exists. The size is tested before boxes[0] is read, and the middle of the
            // message is left out of the comparison.
            QVERIFY2(boxes.size() == 1 && boxes[0].startsWith("The cards could not be exported ") &&
                         boxes[0].endsWith("nosuch/target.vcf: No such file or directory. The "
                                           "file is as it was."),
                     qPrintable(boxes.join(" | ")));
        }
    }

    void notduringentry() {
        CardWindow w;
        w.writedeck({card("Baker")});
        w.open();
        // Begins a new card, which the Abort below ends.
        w.clickbutton(13);
        // False here means the letter did not close the menu, as with a disabled item. The helper
        // then closes it with Escape, so the next command starts with no menu open.
        QVERIFY(!w.menucommand('C', 'O'));
        QVERIFY(!w.menucommand('C', 'E'));
        QVERIFY(w.boxtexts().isEmpty());
        w.form().Abort1Click();
        // Both commands must come back once the entry is over.
        QVERIFY(w.form().ImportContacts1->isEnabled() && w.form().ExportCards1->isEnabled());
    }
};

QTEST_MAIN(ContactsTest)
#include "contacts_test.moc"
