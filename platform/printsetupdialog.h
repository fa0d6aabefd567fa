// Print Setup: the printer (or printing to a PDF file), the paper and the orientation, taken into
// the printer on OK and kept for the run.
//
//   printer      the printers of the system, then "Print to file (PDF)"
//   file, browse the PDF file, when printing to a file
//   paper        the paper sizes the printer takes
//   portrait, landscape
#pragma once

#include <QDialog>
#include <QPageSize>

class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace platform {

class PrintSetupDialog : public QDialog {
    Q_OBJECT

public:
    PrintSetupDialog(QPrinter& printer, QWidget* parent);

    // Puts the choices into the printer.
    void apply();

private:
    bool tofile() const;
    void printerchanged();
    void browse();
    void fillpapers(const QPageSize& wanted);
    void checkok();

    QPrinter& printer_;
    QComboBox* printers_;
    QLineEdit* file_;
    QPushButton* browse_;
    QComboBox* papers_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QPushButton* ok_;
};

}  // namespace platform
