// The card window's printing, through the real printer into a PDF file that is read back: the
// listing of a run of cards from the print dialog, the current card, the address book, Print
// Setup, and what the user is told when a job cannot be made.
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdftext.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"

using testsupport::PdfPage;
using testsupport::pointsperpixel;

namespace {

// One-line cards in sorted order, each under its own letter, so a card's number gives its name and
// letter: card 3 is Clark, card 7 is Green. The ranges and starting cards in the tests below count
// on this order.
std::vector<std::string> tencards() {
    std::vector<std::string> cards;
    for (const char* name :
         {"adams", "Baker", "Clark", "Davis", "Evans", "Frank", "Green", "Hill", "Irwin", "Jones"})
        cards.push_back(card(name));
    return cards;
}

// A card of `lines` lines: its name, then "line 2" and on.
std::string tallcard(const std::string& name, int lines) {
    std::string text = name;
    for (int i = 2; i <= lines; ++i) text += "\r\nline " + std::to_string(i);
    return card(text);
}

// The print dialog answered: all the cards, or the range from..to, with copies.
platform::DialogRunner printdialog(int from, int to, int copies = 1, bool collate = false) {
    // Captures by value, because the runner is called after this function has returned.
    return [=](QDialog& d) {
        QPrinter* p = qobject_cast<QPrintDialog*>(&d)->printer();
        // Only 0 and 0 together mean all cards. A range such as 0..4 still goes through as a page
        // range, which the bad-parameters test needs.
        p->setPrintRange(from == 0 && to == 0 ? QPrinter::AllPages : QPrinter::PageRange);
        p->setFromTo(from, to);
        p->setCopyCount(copies);
        p->setCollateCopies(collate);
        // True stands for the dialog being accepted; the cancelling test returns false here.
        return true;
    };
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The first argument is in points, as read from the PDF, the second in printer pixels. The
// tolerance is one point, not one pixel.
bool near(double points, double pixels) {
    return std::abs(points - pixels * pointsperpixel) <= 1.0;
}

// The words' tops on a page that read `text`, in pixels.
std::vector<long> tops(const PdfPage& page, const std::string& text) {
    std::vector<long> y;
    for (const auto& w : page.words) {
        // Rounding to whole pixels lets callers compare positions exactly as integers. A text that
        // is not on the page gives an empty list.
        if (w.text == text) y.push_back(std::lround(w.ymin / pointsperpixel));
    }
    return y;
}

std::string pagelabel(const PdfPage& page) {
    // Looks for three words in a row, "Page", "-" and the number. Writing the bound as i + 2 <
    // size keeps a page of fewer than three words from wrapping the unsigned count; such a page
    // gives an empty label.
    for (std::size_t i = 0; i + 2 < page.words.size(); ++i) {
        if (page.words[i].text == "Page" && page.words[i + 1].text == "-")
            return page.words[i + 2].text;
    }
    return {};
}

// A modal dialog's frame: a title and a close box, nothing to minimise or maximise.
bool modaldialogframe(const QDialog& d) {
    const Qt::WindowFlags flags = d.windowFlags();
    // With CustomizeWindowHint Qt adds no default title bar buttons, so the other flags say
    // exactly which ones the frame has.
    return flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowCloseButtonHint) &&
           !flags.testFlag(Qt::WindowMinimizeButtonHint) &&
           !flags.testFlag(Qt::WindowMaximizeButtonHint);
}

}  // namespace

// Each slot is a test with its own card window. The deck and settings are written before open(),
// and the printer is pointed at a PDF and the dialog answers are set up before the menu command,
// since the command runs the dialog and the whole job before it returns. The file can then be read
// back at once. The printer itself is shared by all the tests, so a setting changed on it lasts
// into the next one.
class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void listingOfARunOfCards() {
        CardWindow w;
        w.writedeck(tencards());
        // Starts on Green, outside the printed range, so that coming back to card 7 can be told
        // from staying on the last card printed.
        w.writeini(lastcardsettings(7));
        TForm1& f = w.open();
        testsupport::printtopdf(w.dir() / "listing.pdf");
        testsupport::AnswerDialogs answer(printdialog(3, 5));
        QVERIFY(w.menucommand('M', 'P'));

        const auto pdf = testsupport::readpdf(w.dir() / "listing.pdf");
        QCOMPARE(qs(pdf.title), "Vellumar Print");
        QCOMPARE(pdf.pages.size(), 1u);
        const PdfPage& p = pdf.pages[0];
        // Words come in reading order. The letter C follows Clark because it stands on the same
        // line at the right; Davis and Evans on the same page add no letter of their own.
        QCOMPARE(qs(p.text()),
                 "Page - 1 Vellumar File Clark C ---------- Davis ---------- Evans "
                 "----------");
        QVERIFY(near(p.find("C")->xmin, 2550 - 450));
        QVERIFY(near(p.find("C")->ymin, 225));
        // The two words' outer edges average to the middle of the page: 1275 is half of the 2550
        // pixels across.
        QVERIFY(near((p.find("Vellumar")->xmin + p.find("File")->xmax) / 2, 1275));
        QVERIFY(near(p.find("Vellumar")->ymin, 112));
        QVERIFY(near(p.find("Page")->xmin, 225));
        QVERIFY(near(p.find("Page")->ymin, 112));
        QVERIFY(near(p.find("Clark")->xmin, 225));
        QCOMPARE(tops(p, "Clark"), std::vector<long>{225});
        // A one-line card takes 100 pixels, 50 for its text and 50 for the separator, so the third
        // card starts at 225 + 2 * 100 = 425.
        QCOMPARE(tops(p, "Evans"), std::vector<long>{425});
        // Separators under each one-line card; pdftotext's tops can be a pixel off the point.
        std::vector<long> separators = tops(p, "----------");
        // Checked before the loop, which indexes three entries. The expected tops are 275, 375 and
        // 475.
        QCOMPARE(separators.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            QVERIFY(std::abs(separators[i] - (275 + 100 * long(i))) <= 3);

        // Back on the card it started from.
        QCOMPARE(f.table.curcard, 7);
        QCOMPARE(f.Memo1->cardtext(), card("Green"));
        // Tab 0 is what shows for a card without a letter, so A is tab 1 and G is tab 7.
        QCOMPARE(f.TabSet1->currentIndex(), 'G' - 'A' + 1);
        QVERIFY(w.boxtexts().isEmpty());
    }

    void copiesCollatedAndNot() {
        struct Case {
            bool collate;
            std::vector<std::string> labels;
        };
        const Case cases[] = {
            {true, {"1", "2", "3", "1", "2", "3"}},
            {false, {"1", "1", "2", "2", "3", "3"}},
        };
        for (const Case& c : cases) {
            CardWindow w;
            // With its separator a 30-line card takes 31 * 50 = 1550 pixels. From 225 a second one
            // would end at 3325, too far down, so each card gets a page and a copy is three pages
            // long.
            w.writedeck({tallcard("Alpha", 30), tallcard("Bravo", 30), tallcard("Charlie", 30)});
            w.open();
            testsupport::printtopdf(w.dir() / "copies.pdf");
            testsupport::AnswerDialogs answer(printdialog(0, 0, 2, c.collate));
            QVERIFY(w.menucommand('M', 'P'));
            const auto pdf = testsupport::readpdf(w.dir() / "copies.pdf");
            std::vector<std::string> labels;
            for (const auto& p : pdf.pages) labels.push_back(pagelabel(p));
            // Comparing the whole list checks the number of pages, six, and their order together.
            QCOMPARE(labels, c.labels);
            QCOMPARE(qs(pdf.pages[0].wordat(2100 * pointsperpixel, 225 * pointsperpixel)), "A");
            // Bravo's first page is the second one when collated (1, 2, 3, ...) and the third when
            // not (1, 1, 2, ...).
            QCOMPARE(qs(pdf.pages[c.collate ? 1 : 2].wordat(2100 * pointsperpixel,
                                                            225 * pointsperpixel)),
                     "B");
            QCOMPARE(platform::Printer().copyCount(), 1);  // the copies are ours alone
        }
    }

    void badPageParametersPrintNothing() {
        struct Range {
            int from, to;
        };
        // The first range starts below card 1, the second ends past the tenth and last card.
        for (Range r : {Range{0, 4}, Range{8, 11}}) {
            CardWindow w;
            w.writedeck(tencards());
            w.writeini(lastcardsettings(2));
            TForm1& f = w.open();
            testsupport::printtopdf(w.dir() / "bad.pdf");
            testsupport::AnswerDialogs answer(printdialog(r.from, r.to));
            QVERIFY(w.menucommand('M', 'P'));
            const auto boxes = w.boxes();
            // A failed QCOMPARE returns from the test, so boxes[0] is never read from an empty
            // list.
            QCOMPARE(boxes.size(), 1u);
            QCOMPARE(boxes[0].text, "Bad page parameters in the print dialog.");
            QCOMPARE(boxes[0].helptopic, 14);
            QCOMPARE(boxes[0].buttons, platform::Buttons::ok);
            // The range is refused before the job opens its file, so not even an empty PDF is
            // left.
            QVERIFY(!std::filesystem::exists(w.dir() / "bad.pdf"));
            QCOMPARE(f.table.curcard, 2);
        }
    }

    void cancelledDialogPrintsNothing() {
        CardWindow w;
        w.writedeck(tencards());
        TForm1& f = w.open();
        testsupport::printtopdf(w.dir() / "none.pdf");
        // Carried out of the lambda in a variable, because a failing QVERIFY returns without a
        // value and the lambda has to return a bool. Starting as false, it also shows that the
        // dialog was reached at all.
        bool dialogframe = false;
        testsupport::AnswerDialogs answer([&](QDialog& d) {
            dialogframe = modaldialogframe(d);
            return false;
        });
        QVERIFY(w.menucommand('M', 'P'));
        QVERIFY(dialogframe);
        QVERIFY(!std::filesystem::exists(w.dir() / "none.pdf"));
        QCOMPARE(f.table.curcard, 1);
        QVERIFY(w.boxtexts().isEmpty());
    }

    // The print dialog itself, as the user fills it in: after a run of cards and then all of
    // them, it opens again on All with the run's numbers still in their boxes.
    void printDialogKeepsItsRangeAfterAnAllPrint() {
        CardWindow w;
        w.writedeck(tencards());
        w.open();
        // Serves both as the choice to make in the dialog and as the state found in it on opening.
        struct Use {
            bool all;
            int from, to;
        };
        std::vector<Use> shown;
        // Opens the real dialog from the menu, notes what it shows, then makes the choice and
        // prints. Without a choice it only looks and cancels.
        const auto use = [&](const char* file, std::optional<Use> choice) {
            testsupport::printtopdf(w.dir() / file);
            return w.inmodal<QPrintDialog>('M', 'P', [&](QPrintDialog& d) {
                // The range controls are visible only once the options are unfolded, and a
                // simulated click needs a visible button.
                for (QPushButton* b : d.findChildren<QPushButton*>())
                    if (b->text() == "&Options >>") QTest::mouseClick(b, Qt::LeftButton);
                auto* all = d.findChild<QRadioButton*>("printAll");
                auto* range = d.findChild<QRadioButton*>("printRange");
                auto* from = d.findChild<QSpinBox*>("from");
                auto* to = d.findChild<QSpinBox*>("to");
                QVERIFY(all && range && from && to && all->isVisible());
                // Noted before anything is changed, so each entry shows what the previous printing
                // left behind.
                shown.push_back({all->isChecked(), from->value(), to->value()});
                if (!choice) {
                    d.reject();
                    return;
                }
                QRadioButton* button = choice->all ? all : range;  // on its circle
                // QRadioButton takes clicks only on its circle and label; the middle of a wide
                // button may lie beyond both.
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
                if (!choice->all) {
                    // The upper number goes in first, so that from does not pass to on the way:
                    // for 2..4, first 4, then 2.
                    for (auto [box, value] : {std::pair{to, choice->to}, {from, choice->from}}) {
                        // With the old number selected, the typed digits replace it instead of
                        // joining it.
                        box->selectAll();
                        QTest::keyClicks(box, QString::number(value));
                    }
                }
                for (QPushButton* b : d.findChildren<QPushButton*>())
                    if (b->text() == "&Print") QTest::mouseClick(b, Qt::LeftButton);
            });
        };
        QVERIFY(use("run.pdf", Use{false, 2, 4}));
        QCOMPARE(qs(testsupport::readpdf(w.dir() / "run.pdf").pages.at(0).text()),
                 "Page - 1 Vellumar File Baker B ---------- Clark ---------- Davis ----------");
        // The zeros are never typed, since choosing All skips the number boxes.
        QVERIFY(use("all.pdf", Use{true, 0, 0}));
        const QString all = qs(testsupport::readpdf(w.dir() / "all.pdf").pages.at(0).text());
        QVERIFY(all.contains("adams") && all.contains("Jones"));
        QVERIFY(use("none.pdf", std::nullopt));
        QCOMPARE(shown.size(), 3u);
        // The entries lag one step behind the printings: shown[1] is the dialog after the run
        // 2..4, shown[2] after the printing of all.
        QVERIFY(!shown[1].all && shown[1].from == 2 && shown[1].to == 4);
        QVERIFY(shown[2].all && shown[2].from == 2 && shown[2].to == 4);
    }

    // The print dialog asks before it prints over a file that is there; the printout then does
    // not ask again. Printing the same file again with no dialog asks once.
    void aFileThereIsAskedAboutOnce() {
        CardWindow w;
        w.writedeck(tencards());
        w.open();
        const std::filesystem::path out = w.dir() / "there.pdf";
        // This text is no PDF, so finding "adams" in the file later proves that it was replaced.
        testsupport::writefile(out, "the old printout");
        testsupport::printtopdf(out);
        QStringList asked;
        // Steps are taken in order: the print dialog first, then the question that the click on
        // Print brings up while that dialog is still open.
        ModalScript s;
        s.then<QPrintDialog>([](QPrintDialog& d) {
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == "&Print") QTest::mouseClick(b, Qt::LeftButton);
        });
        s.then<QMessageBox>([&](QMessageBox& box) {
            asked << box.text();
            box.button(QMessageBox::Yes)->click();
        });
        QVERIFY(w.menucommand('M', 'P'));
        // Done only if both steps were used, so a question that never came fails here.
        QVERIFY(s.done());
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("already exists"), qPrintable(asked[0]));
        QCOMPARE(w.boxtexts(), QStringList());  // nothing more was asked
        QVERIFY(testsupport::readpdf(out).pages.at(0).text().find("adams") != std::string::npos);

        // Queued beforehand, because the question is asked and answered while the menu command
        // runs.
        w.answers().push(platform::Answer::yes);
        QVERIFY(w.menucommand('P', 'C'));  // Print Card: no dialog
        QCOMPARE(w.boxtexts(),
                 QStringList({QString::fromStdString(out.string()) +
                              " already exists.\n\nReplace it with this printout?"}));
    }

    void listingStoresTheEditFirst() {
        CardWindow w;
        w.writedeck(tencards());
        w.writeini(lastcardsettings(2));
        TForm1& f = w.open();
        testsupport::printtopdf(w.dir() / "edited.pdf");
        // The card's text ends in a line break, so the end is an empty line below "Baker" and the
        // typing becomes a second line.
        f.Memo1->moveCursor(QTextCursor::End);
        w.type("Kelly");  // Baker becomes "Baker\nKelly"
        testsupport::AnswerDialogs answer(printdialog(2, 2));
        QVERIFY(w.menucommand('M', 'P'));
        const auto pdf = testsupport::readpdf(w.dir() / "edited.pdf");
        QCOMPARE(qs(pdf.pages.at(0).text()), "Page - 1 Vellumar File Baker B Kelly ----------");
        // Index 1 is card 2: the longer text still sorts between adams and Clark.
        QCOMPARE(w.deckfile().at(1), card("Baker\r\nKelly"));
        QCOMPARE(f.Memo1->cardtext(), card("Baker\r\nKelly"));
    }

    void printCardByButtonAndMenu() {
        CardWindow w;
        std::string lines = "Smith & Jones Attorneys\r\n\tSuite 5";
        // The first two lines are the name and the suite, so from the third on each line carries
        // its own number.
        for (int i = 3; i <= 50; ++i) lines += "\r\nL" + std::to_string(i);
        w.writedeck({card(lines), card("Zed")});
        TForm1& f = w.open();
        const auto printed = [&](const char* name) { return testsupport::readpdf(w.dir() / name); };

        testsupport::printtopdf(w.dir() / "button.pdf");
        f.Memo1->moveCursor(QTextCursor::End);
        w.type("typed");  // not stored: the card prints as shown
        w.clickbutton(9);
        const auto pdf = printed("button.pdf");
        // The title takes the first 15 characters of the card, "Smith & Jones A", and doubles the
        // "&". On the paper itself it stays single.
        QCOMPARE(qs(pdf.title), "Printing Smith && Jones A");
        QCOMPARE(pdf.pages.size(), 1u);
        const PdfPage& p = pdf.pages[0];
        QVERIFY(near(p.find("Smith")->xmin, 300));
        QVERIFY(near(p.find("Smith")->ymin, 300));
        QVERIFY(p.find("&"));
        // The tab has to move the text over on paper, not print as a single space or vanish.
        QVERIFY(p.find("Suite")->xmin > p.find("Smith")->xmin + 100 * pointsperpixel);
        QVERIFY(near(p.find("L3")->ymin, 300 + 2 * 60));
        // 45 lines of 60 fit between the margins; the rest is cut off.
        QVERIFY(p.find("L45"));
        QVERIFY(!p.find("L46"));
        QVERIFY(!p.find("L50typed"));
        QVERIFY(w.deckfile().at(0).find("typed") == std::string::npos);

        testsupport::printtopdf(w.dir() / "menu.pdf");
        QVERIFY(w.menucommand('P', 'C'));
        QCOMPARE(qs(printed("menu.pdf").title), "Printing Smith && Jones A");
        QVERIFY(f.Memo1->modified());  // still the user's typing, still not stored
    }

    void addressBookBreaksBeforeTheFourthCard() {
        CardWindow w;
        // Each of these cards takes 15 lines and a separator, 16 * 50 = 800 pixels. From 150 three
        // of them end at 2550, and the fourth would end at 3350.
        w.writedeck({tallcard("Avery", 15), tallcard("bishop", 15), tallcard("Cole", 15),
                     tallcard("dunn", 15), card("Ellis")});
        w.writeini(lastcardsettings(3));
        TForm1& f = w.open();
        testsupport::printtopdf(w.dir() / "book.pdf");
        QVERIFY(w.menucommand('P', 'A'));
        const auto pdf = testsupport::readpdf(w.dir() / "book.pdf");
        QCOMPARE(qs(pdf.title), "Printing Address Book");
        QCOMPARE(pdf.pages.size(), 2u);
        const PdfPage& one = pdf.pages[0];
        QCOMPARE(qs(one.wordat(2250 * pointsperpixel, 150 * pointsperpixel)), "A");
        QVERIFY(near(one.find("Address")->ymin, 75));
        QVERIFY(near(one.find("Page")->xmin, 150));
        // A card that does not fit moves to the next page whole, and none of it is left at the
        // foot of this one.
        QVERIFY(one.find("Cole") && !one.find("dunn"));
        const PdfPage& two = pdf.pages[1];
        QCOMPARE(qs(two.wordat(2250 * pointsperpixel, 150 * pointsperpixel)), "D");
        QCOMPARE(qs(pagelabel(two)), "2");
        QVERIFY(near(two.find("dunn")->ymin, 150));
        QVERIFY(two.find("Ellis"));
        // Card 1 afterwards, with its letter.
        QCOMPARE(f.table.curcard, 1);
        QCOMPARE(f.Label3->text(), "1");
        QCOMPARE(f.TabSet1->currentIndex(), 1);
    }

    // A card takes as many lines on paper as the card editor shows it in, wrapped lines too.
    void cardsAreAsTallOnPaperAsInTheEditor() {
        std::string notes = "Notes:";
        // One long line with many tabs, so that the editor and the paper must agree on tab widths
        // as well as on where to wrap.
        for (int i = 0; i < 30; ++i) notes += " call\tafter six";
        CardWindow w;
        w.writedeck({card("Alpha\r\n" + notes), card("Bravo")});
        TForm1& f = w.open();
        const QStringList shown = f.Memo1->displayedlines();
        const long lines = shown.size() - 1;  // less the empty one after the closing break
        // Unwrapped, the card would have two lines; this makes sure the comparison below is about
        // wrapping.
        QVERIFY(lines > 5);
        testsupport::printtopdf(w.dir() / "tall.pdf");
        QVERIFY(w.menucommand('P', 'A'));
        const auto pdf = testsupport::readpdf(w.dir() / "tall.pdf");
        // Bravo starts below all of the first card's lines and its separator: with 6 lines shown,
        // at 150 + 7 * 50 = 500.
        QCOMPARE(tops(pdf.pages.at(0), "Bravo"), std::vector<long>{150 + (lines + 1) * 50});
    }

    // The walk through the cards lights each one's letter; the card shown again afterwards
    // lights its own, unless it has none.
    void letterStripAfterAListing() {
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker"), card("[note]")});
        w.writeini(lastcardsettings(3));
        TForm1& f = w.open();
        QCOMPARE(f.TabSet1->currentIndex(), 0);
        testsupport::printtopdf(w.dir() / "letters.pdf");
        testsupport::AnswerDialogs answer(printdialog(1, 2));
        QVERIFY(w.menucommand('M', 'P'));
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(f.Memo1->cardtext(), card("[note]"));
        // The same card showed tab 0 when the window opened. Having no letter, it now leaves lit
        // the one from Baker, the last card of the walk.
        QCOMPARE(f.TabSet1->currentIndex(), 'B' - 'A' + 1);
    }

    void printSetupFromEitherMenu() {
        for (char menu : {'M', 'P'}) {
            CardWindow w;
            w.writedeck(tencards());
            w.open();
            testsupport::printtopdf(w.dir() / "setup.pdf");
            bool asked = false, dialogframe = false;
            // Also takes the place of running Print Setup: it reads the title and frame, picks
            // landscape and accepts, all inside the menu command below.
            testsupport::AnswerDialogs answer([&](QDialog& d) {
                asked = d.windowTitle() == "Print Setup";
                dialogframe = modaldialogframe(d);
                d.findChild<QRadioButton*>("landscape")->setChecked(true);
                d.accept();
                return true;
            });
            QVERIFY(w.menucommand(menu, 'S'));
            QVERIFY(asked);
            QVERIFY(dialogframe);
            QCOMPARE(platform::Printer().pageLayout().orientation(), QPageLayout::Landscape);
            w.clickbutton(9);
            const auto pdf = testsupport::readpdf(w.dir() / "setup.pdf");
            // 792 points are 11 inches, the long side of a Letter page, so the width shows that
            // the orientation reached the printed page.
            QCOMPARE(pdf.pages.at(0).width, 792.0);
        }
        // The printer outlives the card windows, so landscape would otherwise carry over into the
        // next test.
        platform::Printer().setPageOrientation(QPageLayout::Portrait);
    }

    void failedJobIsToldAndTheCardComesBack() {
        CardWindow w;
        w.writedeck(tencards());
        w.writeini(lastcardsettings(4));
        TForm1& f = w.open();
        // The folders do not exist, so the job fails before its first page.
        testsupport::printtopdf(w.dir() / "no" / "such" / "dir.pdf");
        QVERIFY(w.menucommand('P', 'A'));
        auto boxes = w.boxes();
        QCOMPARE(boxes.size(), 1u);
        QVERIFY(boxes[0].error);
        QVERIFY(boxes[0].text.contains("no/such/dir.pdf"));
        // A finished address book would have left card 1 showing; a failed one goes back to where
        // it started.
        QCOMPARE(f.table.curcard, 4);
        QCOMPARE(f.Memo1->cardtext(), card("Davis"));

        w.clickbutton(9);
        boxes = w.boxes();
        // Still one, because each call to boxes() gives only the boxes shown since the last.
        QCOMPARE(boxes.size(), 1u);
        QVERIFY(boxes[0].error);

        // A job that fails on its way (the disk full) is dropped the same way.
        platform::Printer().setOutputFileName("/dev/full");
        // On Linux /dev/full opens normally but every write to it fails for lack of space, so this
        // job starts and breaks down later, which has a message of its own.
        QVERIFY(w.menucommand('P', 'A'));
        boxes = w.boxes();
        QCOMPARE(boxes.size(), 1u);
        QVERIFY(boxes[0].text.contains("could not be finished"));
        QCOMPARE(f.table.curcard, 4);
        QCOMPARE(f.Memo1->cardtext(), card("Davis"));
    }
};

// Makes the QApplication the windows need and runs the slots in the order they are declared. The
// include after it is needed because a class with Q_OBJECT stands in a .cpp file, and moc's output
// for it must be compiled here.
QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
