/*
 * Asks for a file name, opens that file as a card file and passes its cards to the review window.
 * A click on OK runs getcardfile, which goes through opening, parsing and offering in turn; a
 * failure in either of the first two shows a warning and ends the import before a card is offered.
 * The deck table, the review window and the save callback come from the caller and are handed on
 * to the offering step.
 */
#include "windows/Mscard.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <variant>

#include "import/cardfile.h"
#include "platform/warningbox.h"
#include "windows/importoffer.h"

namespace {

using platform::Buttons;
using platform::warningbox;

}  // namespace

// The table and the review window are held by reference, so both must outlive this window.
TForm6::TForm6(deck::CardTable& table, TForm7& review, std::function<void()> savedeck,
               QWidget* parent)
    : platform::DialogForm(parent, "Form6", "Microsoft Card File Convert", QSize(427, 98)),
      table_(table),
      review_(review),
      savedeck_(std::move(savedeck)) {
    Label1 = new QLabel("Name of Card File:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 10, 395, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(16, 32, 395, 24);
    Label1->setBuddy(Edit1);

    BitBtn1 = platform::glyphbutton(this, "BitBtn1", "OK", platform::Glyph::ok);
    BitBtn1->setGeometry(226, 63, 90, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = platform::glyphbutton(this, "BitBtn2", "Abort", platform::Glyph::abort);
    BitBtn2->setGeometry(321, 63, 90, 28);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm6::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    platform::helpkey(this, platform::importtopic);
}

// Each import starts in the name box, the name typed last selected, so that typing replaces it.
void TForm6::showEvent(QShowEvent* e) {
    platform::DialogForm::showEvent(e);
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm6::BitBtn1Click() {
    // Nothing is returned from here, so the window closes after a warning too.
    getcardfile();
    accept();
}

void TForm6::getcardfile() {
    const QString name = Edit1->text();
    cardimport::OpenedFile file = cardimport::openfile(QFile::encodeName(name).toStdString());
    if (!file.source) {
        QString text = "Invalid filename";
        // A missing file gets the bare message. One arg call fills both places, so a name
        // containing "%2" is not itself expanded.
        if (!file.missing) text += QString("\n\n%1: %2").arg(name, file.reason.c_str());
        warningbox(this, text, Buttons::ok, 0);
        return;
    }
    auto opened = cardimport::CardfileReader::open(std::move(file.source));
    // Holds either a problem text or the reader; returning on the text keeps the std::get below
    // from throwing.
    if (const auto* problem = std::get_if<std::string>(&opened)) {
        warningbox(this,
                   QString("The card file %1 cannot be read: %2. No card was imported.")
                       .arg(name, problem->c_str()),
                   Buttons::ok, 0);
        return;
    }
    // Offered in index order; the file is closed when the reader goes.
    auto& reader = std::get<cardimport::CardfileReader>(opened);
    // The lambda refers to the local reader, so it must not be called once this function has
    // returned.
    offerforreview(
        this, table_, review_, {name, "card file", "card", "cards"}, reader.count(),
        [&](int k) { return reader.card(k); }, savedeck_);
}
