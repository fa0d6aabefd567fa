/*
 * Lets the user choose a printer or a PDF file, a paper and an orientation, and writes the choices
 * into the caller's QPrinter. The constructor reads the printer's present settings into the
 * widgets; until apply() runs, the printer itself stays unchanged. The last entry of the printer
 * list stands for the PDF file, and tofile() turns that position into the question the other
 * methods ask. A change of printer runs through printerchanged(), which rebuilds the papers and
 * rechecks the OK button.
 */
#include "platform/printsetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/dialogform.h"
#include "platform/printer.h"

namespace platform {

namespace {

// Paper for a PDF file: the usual sheets and envelopes.
const QPageSize::PageSizeId pdfpapers[] = {QPageSize::Letter,    QPageSize::Legal,
                                           QPageSize::Executive, QPageSize::A4,
                                           QPageSize::A5,        QPageSize::B5,
                                           QPageSize::Comm10E,   QPageSize::DLE,
                                           QPageSize::C5E,       QPageSize::EnvelopeMonarch};

}  // namespace

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
    dialogframe(*this);
    setWindowTitle("Print Setup");

    printers_ = new QComboBox(this);
    printers_->setObjectName("printer");
    for (const QString& name : QPrinterInfo::availablePrinterNames()) printers_->addItem(name);
    printers_->addItem("Print to file (PDF)");
    // The PDF entry is last, so with two printers it has index 2. findText gives -1 for a printer
    // that is no longer listed, and max turns that into 0, the first entry; with no printers at
    // all, entry 0 is the PDF one.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    const int current = pdf ? printers_->count() - 1 : printers_->findText(printer.printerName());
    printers_->setCurrentIndex(std::max(current, 0));

    file_ = new QLineEdit(this);
    file_->setObjectName("file");
    file_->setMinimumWidth(260);
    file_->setText(printer.outputFileName().isEmpty() ? defaultprintfile()
                                                      : printer.outputFileName());
    browse_ = new QPushButton("&Browse...", this);
    browse_->setObjectName("browse");
    auto* filerow = new QHBoxLayout;
    filerow->addWidget(file_);
    filerow->addWidget(browse_);

    papers_ = new QComboBox(this);
    papers_->setObjectName("paper");

    // Both radio buttons have the group box as parent, which makes Qt treat them as exclusive:
    // checking one clears the other.
    auto* orientation = new QGroupBox("Orientation", this);
    portrait_ = new QRadioButton("P&ortrait", orientation);
    portrait_->setObjectName("portrait");
    landscape_ = new QRadioButton("&Landscape", orientation);
    landscape_->setObjectName("landscape");
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? landscape_ : portrait_)
        ->setChecked(true);
    auto* orientations = new QVBoxLayout(orientation);
    orientations->addWidget(portrait_);
    orientations->addWidget(landscape_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");

    auto* form = new QFormLayout;
    form->addRow("&Printer:", printers_);
    auto* filelabel = new QLabel("&File:", this);  // a row of two widgets names no buddy itself
    filelabel->setBuddy(file_);
    form->addRow(filelabel, filerow);
    form->addRow("P&aper:", papers_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientation);
    layout->addWidget(buttons);

    // Connected after the widgets are filled, so filling them calls no slot; the two calls at the
    // end do that first pass by hand.
    connect(printers_, &QComboBox::currentIndexChanged, this, &PrintSetupDialog::printerchanged);
    connect(browse_, &QPushButton::clicked, this, &PrintSetupDialog::browse);
    connect(file_, &QLineEdit::textChanged, this, &PrintSetupDialog::checkok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Must come before printerchanged(), which rereads the wanted paper from the list's current
    // entry and would find none in an empty list.
    fillpapers(printer.pageLayout().pageSize());
    printerchanged();
}

bool PrintSetupDialog::tofile() const {
    return printers_->currentIndex() == printers_->count() - 1;
}

void PrintSetupDialog::printerchanged() {
    file_->setEnabled(tofile());
    browse_->setEnabled(tofile());
    // The paper chosen so far is copied out before the list is cleared, so it survives a change of
    // printer.
    fillpapers(papers_->currentData().value<QPageSize>());
    checkok();
}

void PrintSetupDialog::fillpapers(const QPageSize& wanted) {
    QList<QPageSize> sizes;
    if (tofile()) {
        for (QPageSize::PageSizeId id : pdfpapers) sizes << QPageSize(id);
    } else {
        sizes = QPrinterInfo::printerInfo(printers_->currentText()).supportedPageSizes();
    }
    // A wanted paper the printer does not report is put first rather than dropped, so opening the
    // dialog does not silently change the paper.
    if (wanted.isValid() && !sizes.contains(wanted)) sizes.prepend(wanted);
    papers_->clear();
    for (const QPageSize& size : sizes) papers_->addItem(size.name(), QVariant::fromValue(size));
    // An invalid wanted paper is not found (-1) and becomes entry 0. If the printer reports no
    // sizes either, the list stays empty and apply() leaves the paper alone.
    papers_->setCurrentIndex(std::max(papers_->findData(QVariant::fromValue(wanted)), 0));
}

void PrintSetupDialog::browse() {
    const QString name =
        QFileDialog::getSaveFileName(this, "Print to File", file_->text(), "PDF files (*.pdf)");
    // A cancelled file dialog returns an empty name, and the old one stays. A new name reaches
    // checkok() through textChanged.
    if (!name.isEmpty()) file_->setText(name);
}

void PrintSetupDialog::checkok() {
    // A name of blanks counts as empty, matching the trimming in apply().
    ok_->setEnabled(!tofile() || !file_->text().trimmed().isEmpty());
}

// For the caller to run once the dialog is accepted, since OK by itself only closes it. The output
// is switched first, then paper and orientation are set on it.
void PrintSetupDialog::apply() {
    if (tofile()) {
        printtofile(printer_, file_->text().trimmed());
    } else {
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(printers_->currentText());
    }
    const QPageSize paper = papers_->currentData().value<QPageSize>();
    if (paper.isValid()) printer_.setPageSize(paper);
    printer_.setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
}

}  // namespace platform
