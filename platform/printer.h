// The program's printer: one QPrinter for the whole run, set up by the user in Print Setup (the
// printer or a PDF file, the paper, the orientation) and used by every printout.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace platform {

// Made on first use, at high resolution: the system's default printer, or, where the system
// has none, printing to ~/vellumar.pdf. Ask for it again rather than keeping the reference.
QPrinter& Printer();

// The file printing to a file begins with: vellumar.pdf in the home directory.
QString defaultprintfile();

// Sets a printer to print to a PDF file.
void printtofile(QPrinter& printer, const QString& file);

// The Print Setup dialog on Printer(); true when the user took the settings.
bool runprintersetup(QWidget* parent);

// The print dialog's choice for a listing whose pages stand for the cards 1..maxpage.
struct PrintChoice {
    bool all = true;
    int from = 0, to = 0;
    int copies = 1;
    bool collate = false;
};

// The print dialog on Printer(): all or a page range, copies, collation, and the printer itself.
// It opens with the values of its last use. On OK the printer is left making one copy of each
// page, since the printouts make their copies themselves; nothing when the user cancels.
std::optional<PrintChoice> runprintdialog(QWidget* parent, int maxpage);

// The file printed to that the print dialog asked about replacing when it was last closed with
// OK, which the job it was opened for does not ask about again; empty when it asked about none.
// Taken once.
QString takeconfirmedfile();

// A CUPS printer's dialog can leave a page range to the print server (its "page-ranges" job
// option), which would then pick pages of the printout: they are no card numbers. Takes such a
// range back from the printer into the choice as its run of cards.
void takeserverpageranges(QPrinter& printer, PrintChoice& choice);

// Every modal dialog of the printing goes through here: by default it runs the dialog and says
// whether the user pressed OK. Tests put in a function that fills the dialog in and answers for
// the user; an empty function puts the default back.
using DialogRunner = std::function<bool(QDialog& dialog)>;
void setdialogrunner(DialogRunner runner);
bool rundialog(QDialog& dialog);

}  // namespace platform
