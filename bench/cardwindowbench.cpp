/*
 * Times printing the whole deck and moving to another card in the card window, each against a bare
 * floor. ShownCardWindow has to come first: it moves the process into the deck's directory and
 * builds the form that ListingBench and MoveBench drive. ListingBench sends the printing walk once
 * to a TextRecorder and keeps the texts; floor() draws those again, while ours() goes through the
 * form's own command. MoveBench times an event to its last paint, in the form or in a plain editor
 * in a second window. Checks that fail end the process through fail().
 */
#include "bench/cardwindowbench.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTest>
#include <QTextItem>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/frames.h"
#include "deck/codepage.h"
#include "deck/settings.h"
#include "platform/cardeditor.h"
#include "platform/displayedlines.h"
#include "platform/paintercanvas.h"
#include "platform/paintthread.h"
#include "platform/printer.h"
#include "platform/warningbox.h"
#include "windows/Main.h"
#include "windows/Search.h"

namespace bench {

namespace {

// Exits without unwinding, so the destructors of the window and the benches do not run.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "vellumar-bench: %s\n", what);
    std::exit(1);
}

// What was drawn: a text at a point in a font, or a page break.
struct DrawnText {
    // When true, the other fields are empty and the replay only starts a new page.
    bool newpage = false;
    QPointF at;
    QFont font;
    QString text;
};

// A device of the printer's size and resolution that keeps the texts drawn on it.
class TextRecorder : public QPagedPaintDevice {
public:
    explicit TextRecorder(const QPrinter& like) : QPagedPaintDevice(nullptr), like_(like) {}

    // In drawing order, with the page breaks between the texts; the replay relies on that order to
    // put each text on its page.
    std::vector<DrawnText> drawn;

    bool newPage() override {
        drawn.push_back({true, {}, {}, {}});
        return true;
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // Sizes and resolutions are asked of the printer, so a layout worked out from this device
    // places its texts as it would on the printer.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return like_.width();
            case PdmHeight:
                return like_.height();
            case PdmWidthMM:
                return like_.widthMM();
            case PdmHeightMM:
                return like_.heightMM();
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return like_.logicalDpiX();
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return like_.logicalDpiY();
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // The same ratio of 1 in Qt's fixed-point form, where the scale factor itself
                // stands for 1.
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return like_.depth();
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& device) : device_(device) {}
        // QPainter does not start on an engine whose begin() returns false.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // State changes need no keeping, because each text item brings its own font.
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            device_.drawn.push_back({false, p, item.font(), item.text()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder& device_;
    };

    // Not owned: the printer has to outlive the recorder, since metric() asks it on each call.
    const QPrinter& like_;
    // Mutable because paintEngine() is const but hands out a non-const engine. Only a reference to
    // the recorder is bound here, so it does not matter that the recorder is still being built.
    mutable Engine engine_{*this};
};

// Each card loaded into the card editor, its height the lines the editor shows it in: what
// the card window's printing walk draws.
class EditorCards : public print::CardSource {
public:
    explicit EditorCards(TForm1& form) : form_(form) {}
    // Moves the form itself to card k, so whoever runs the walk has to put curcard back
    // afterwards.
    print::ShownCard show(int k) override {
        form_.table.curcard = static_cast<std::int16_t>(k);
        form_.showcard();
        const QStringList lines = platform::displayedlines(*form_.Memo1);
        // An empty last line is not counted: the lines "Ann", "12 Oak Ave" and "" give 3 - 1 = 2.
        // back() needs at least one line in the list.
        const int n = static_cast<int>(lines.size()) - (lines.back().isEmpty() ? 1 : 0);
        return {form_.Memo1->cardtext(), n};
    }

private:
    TForm1& form_;
};

QString pdfname(const std::filesystem::path& dir, const char* name) {
    return QString::fromStdString((dir / name).string());
}

void printtopdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::Letter));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ShownCardWindow::ShownCardWindow(const std::filesystem::path& dir)
    : olddir_(std::filesystem::current_path()),
      noboxes_(std::make_unique<platform::ScriptedAnswers>()) {
    // The directory should be absolute: homedir keeps it as given, and a relative one would be
    // looked up from inside itself once the process has moved.
    std::filesystem::current_path(dir);
    homedir = dir.string();
    // Written before the form is built, so that the settings are already in place when it starts.
    deck::writeinifile(deck::settingspath(homedir), {100, 100, 338, 465, {}}, 2500);
    platform::startpaintthread();
    // Set only while the constructor runs; everything after it sees a form that has started.
    startingup = true;
    form_ = std::make_unique<TForm1>();
    startingup = false;
    if (!form_->started()) fail("the card window did not start");
    showandpaint(form_.get());
    form_->activateWindow();
    // Activation can bring paints of its own; they are waited out here so that they do not fall
    // into the first measurement.
    letsettle(form_.get());
    checkquiet();
}

ShownCardWindow::~ShownCardWindow() {
    // The form closes and goes while the scripted answers still exist and the process is still in
    // the deck's directory; only then is the old directory restored.
    form_->close();
    form_.reset();
    std::filesystem::current_path(olddir_);
}

void ShownCardWindow::checkquiet() const {
    if (!noboxes_->shown().empty()) fail("the card window showed a message box");
}

// ---------------------------------------------------------------------------------------------

struct ListingBench::Drawn {
    std::vector<DrawnText> texts;
};

ListingBench::ListingBench(ShownCardWindow& window, const std::filesystem::path& dir,
                           Command command)
    : window_(window), dir_(dir), command_(command), drawn_(std::make_unique<Drawn>()) {
    TForm1& form = window.form();
    QPrinter& printer = platform::Printer();
    // ours() does not choose a file itself, so this setting has to last until it runs. Another
    // bench that points the same printer at its own file must not come in between.
    printtopdf(printer, pdfname(dir, "listing.pdf"));
    // What the command draws, for the floor to draw again.
    const std::int16_t kept = form.table.curcard;
    TextRecorder recorder(printer);
    QPainter painter(&recorder);
    platform::PainterCanvas canvas(painter, recorder);
    EditorCards cards(form);
    print::printlisting(canvas, cards,
                        command == addressbook ? print::addressbook : print::decklisting, 1,
                        form.table.numcards);
    painter.end();
    drawn_->texts = std::move(recorder.drawn);
    // The walk left the form on the last card it showed; the card from before is put back and
    // loaded into the editor again.
    form.table.curcard = kept;
    form.showcard();
}

ListingBench::~ListingBench() = default;

void ListingBench::ours() {
    // A printout replaces a file only when the user says so: the last run's goes first.
    std::filesystem::remove(dir_ / "listing.pdf");
    TForm1& form = window_.form();
    if (command_ == addressbook) {
        form.PrintAddressBook1Click();
    } else {
        // Answers the print dialog without showing it: all pages, accepted. The runner is cleared
        // after the command so that later dialogs do not get this answer.
        platform::setdialogrunner([](QDialog&) {
            platform::Printer().setPrintRange(QPrinter::AllPages);
            return true;
        });
        form.Print1Click();
        platform::setdialogrunner({});
    }
    window_.checkquiet();
    // The old file was removed above, so one that exists now was written by this run.
    if (!std::filesystem::exists(dir_ / "listing.pdf")) fail("the printout was not written");
}

void ListingBench::floor() {
    // The recorded points are replayed without scaling, so this printer needs the resolution and
    // page size of the one they were recorded for.
    QPrinter printer(QPrinter::HighResolution);
    printtopdf(printer, pdfname(dir_, "floor.pdf"));
    QPainter painter(&printer);
    for (const DrawnText& d : drawn_->texts) {
        if (d.newpage) {
            printer.newPage();
            continue;
        }
        painter.setFont(d.font);
        painter.drawText(d.at, d.text);
    }
    // end() also returns false when the painter never became active, as when the file could not be
    // opened.
    if (!painter.end()) fail("the floor's PDF could not be written");
}

// ---------------------------------------------------------------------------------------------

namespace {

// A bare editor's key to another card: F4 (no key of the card window's) shows the next card of the
// deck, and nothing else.
class NextOnKey : public QObject {
public:
    NextOnKey(QPlainTextEdit& editor, const deck::CardTable& table)
        : QObject(&editor), editor_(editor), table_(table) {
        editor.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F4)
            return false;
        // Card numbers run from 1 and wrap: in a deck of 5000, 1 % 5000 + 1 is 2, and 5000 % 5000
        // + 1 is 1 again. The first key therefore shows card 2.
        shown_ = shown_ % table_.numcards + 1;
        editor_.setPlainText(QString::fromStdU16String(deck::decode1252(table_.card(shown_))));
        // The key stops here, so the editor does no work of its own for it.
        return true;
    }

private:
    QPlainTextEdit& editor_;
    const deck::CardTable& table_;
    int shown_ = 1;
};

}  // namespace

MoveBench::MoveBench(ShownCardWindow& window) : window_(window) {
    TForm1& form = window.form();
    bare_ = std::make_unique<QMainWindow>();
    for (const char* menu : {"&Main", "&Cards", "&Edit", "&Dial", "&Print", "&Help"})
        bare_->menuBar()->addMenu(menu);
    // An editor like the card editor: its size, font, wrapping and scroll bar, with no frame.
    bareeditor_ = new QPlainTextEdit;
    bareeditor_->setFrameShape(QFrame::NoFrame);
    bareeditor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bareeditor_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    bareeditor_->setFont(form.Memo1->font());
    bare_->setCentralWidget(bareeditor_);
    bare_->move(form.pos());
    // The menu bar's height is added so that the editor below it gets the size of the form's
    // editor.
    bare_->resize(form.Memo1->size() + QSize(0, bare_->menuBar()->sizeHint().height()));
    // The editor is the filter's parent and deletes it. The filter reads the form's table, so the
    // form has to outlive the keys sent here.
    new NextOnKey(*bareeditor_, form.table);
    showandpaint(bare_.get());
    // Found every eight cards or so, across the letters.
    form.searchwindow().Edit1->setText("Oak Ave");
}

MoveBench::~MoveBench() = default;

void MoveBench::ready() {
    TForm1& form = window_.form();
    // Keeps cards ahead for the next move. With 5000 cards, 4900 stays and 4901 goes back to card
    // 1; a match every eight cards leaves about twelve in the last hundred. A deck of fewer than
    // 100 cards starts from card 1 each time.
    if (form.table.curcard > form.table.numcards - 100) {
        form.table.curcard = 1;
        form.showcard();
        form.litealpha();
    }
    form.activateWindow();
    letsettle(&form);
}

double MoveBench::findnext() {
    ready();
    TForm1& form = window_.form();
    const int before = form.table.curcard;
    const double ms = tolastframe(&form, [&] { QTest::keyClick(form.Memo1, Qt::Key_F3); });
    // The distance to the next match varies, so any other card counts as found.
    if (form.table.curcard == before) fail("Find Next stayed on its card");
    window_.checkquiet();
    return ms;
}

double MoveBench::nextcard() {
    ready();
    TForm1& form = window_.form();
    QToolButton* forward = form.SpeedButton[5];
    // The press is painted and settled before the clock starts, and the card is read after it, so
    // only what the release does is timed and checked.
    QTest::mousePress(forward, Qt::LeftButton);
    letsettle(&form);
    const int before = form.table.curcard;
    const double ms = tolastframe(&form, [&] { QTest::mouseRelease(forward, Qt::LeftButton); });
    if (form.table.curcard != before + 1) fail("Move forward did not move");
    return ms;
}

double MoveBench::bare() {
    letsettle(bare_.get());
    return tolastframe(bare_.get(), [&] { QTest::keyClick(bareeditor_, Qt::Key_F4); });
}

}  // namespace bench
