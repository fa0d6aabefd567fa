/*
 * Times printing the address book from a list of card texts, with a card editor of its own instead
 * of the card window. The constructor sets up the printer and runs the layout once on a
 * TextRecorder, which leaves the texts and page breaks in Impl. ours() then lays out and prints
 * the cards anew, while floor() only replays what was kept, so the gap between them is the cost of
 * measuring and layout. Both can be run again and again on the same object.
 */
#include "bench/printbench.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTextItem>
#include <stdexcept>

#include "platform/cardeditor.h"
#include "platform/paintercanvas.h"
#include "platform/printer.h"
#include "platform/printjob.h"
#include "print/listing.h"

namespace bench {

namespace {

// What was drawn: a text at a point in a font, or a page break.
struct DrawnText {
    // Marks a page break, for which the fields below stay empty.
    bool newpage = false;
    QPointF at;
    QFont font;
    QString text;
};

// A device of the printer's size and resolution that keeps the texts drawn on it.
class TextRecorder : public QPagedPaintDevice {
public:
    explicit TextRecorder(const QPrinter& like) : QPagedPaintDevice(nullptr), like_(like) {}

    std::vector<DrawnText> drawn;

    bool newPage() override {
        drawn.push_back({true, {}, {}, {}});
        return true;
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // The layout reads the page through these numbers, so they have to agree with the printer's,
    // or the recorded points would not fit its page.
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
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return like_.depth();
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& device) : device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Called by QPainter for the text it draws; a single drawn string can arrive as more than
        // one item, each with its own point and font.
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            device_.drawn.push_back({false, p, item.font(), item.text()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder& device_;
    };

    const QPrinter& like_;
    // Handed out by the const paintEngine(), hence mutable.
    mutable Engine engine_{*this};
};

}  // namespace

// Serves as the card source itself, so the recording and each timed run measure cards in the same
// editor.
struct AddressBookBench::Impl : print::CardSource {
    std::vector<std::string> cards;
    std::filesystem::path dir;
    platform::CardEditor editor;
    std::vector<DrawnText> drawn;

    print::ShownCard show(int k) override {
        // Cards are counted from 1 and the vector from 0: card 1 is cards[0]. k has to lie between
        // 1 and the number of cards.
        const std::string& text = cards[static_cast<std::size_t>(k - 1)];
        editor.setcardtext(text);
        // Text and line count are read back from the editor, so they describe the card as it is
        // wrapped there.
        return {editor.cardtext(), editor.linecount()};
    }
};

AddressBookBench::AddressBookBench(const std::vector<std::string>& cards,
                                   const std::filesystem::path& dir)
    : impl_(new Impl) {
    // A copy, so the caller's list need not outlive the bench.
    impl_->cards = cards;
    impl_->dir = dir;
    // The card window's editor at its designed size, shown so that it wraps as on screen.
    impl_->editor.setFixedSize(317, 193);
    impl_->editor.show();

    QPrinter& printer = platform::Printer();
    // Set once for all runs: ours() names no output file, so the printer has to keep this one
    // until the last of them.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "addressbook.pdf").string()));
    printer.setPageSize(QPageSize(QPageSize::Letter));

    // What the address book draws, for the floor to draw again.
    TextRecorder recorder(printer);
    QPainter painter(&recorder);
    platform::PainterCanvas canvas(painter, recorder);
    print::printlisting(canvas, *impl_, print::addressbook, 1, static_cast<int>(cards.size()));
    painter.end();
    impl_->drawn = std::move(recorder.drawn);
}

AddressBookBench::~AddressBookBench() {
    // Impl is complete only in this file, so the destructor has to be defined here.
    delete impl_;
}

void AddressBookBench::ours() {
    // A printout replaces a file only when the user says so: the last run's goes first.
    std::filesystem::remove(impl_->dir / "addressbook.pdf");
    platform::PrintJob job("Printing Address Book", nullptr, impl_->dir);
    print::printlisting(job.canvas(), *impl_, print::addressbook, 1,
                        static_cast<int>(impl_->cards.size()));
    // Ends the job within the run, so that finishing the printout is part of what is measured.
    job.end();
}

void AddressBookBench::floor() {
    // A fresh printer for each run, so opening and closing the PDF counts for the floor as well.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((impl_->dir / "floor.pdf").string()));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&printer);
    for (const DrawnText& d : impl_->drawn) {
        if (d.newpage) {
            printer.newPage();
            continue;
        }
        painter.setFont(d.font);
        painter.drawText(d.at, d.text);
    }
    // Throws where the PDF was not finished, which includes a painter that could not start on it.
    if (!painter.end()) throw std::runtime_error("the floor's PDF could not be written");
}

}  // namespace bench
