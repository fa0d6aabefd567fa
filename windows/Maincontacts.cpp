// The card window's contacts commands: the contacts of a vCard or CSV file reviewed one by one
// into the deck, as a Cardfile file's cards are, and every card of the deck written out as a
// vCard or CSV file.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <array>

#include "contacts/contactsfile.h"
#include "contacts/utf8.h"
#include "deck/deckfile.h"
#include "deck/ownfiles.h"
#include "platform/cardeditor.h"
#include "platform/warningbox.h"
#include "windows/Main.h"
#include "windows/importoffer.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::warningbox;

// A file as the messages name it: relative to the deck's folder when it lies inside it.
QString shownname(const QString& path) {
    // A file in the current folder gives "friends.vcf" and is shown so; one in the folder above
    // gives "../friends.vcf", so its full path is shown in the platform's own separators.
    const QString relative = QDir::current().relativeFilePath(path);
    return relative.startsWith("..") ? QDir::toNativeSeparators(path) : relative;
}

// Turns a Qt path into the byte string the contacts and deck functions take, in the encoding the
// system uses for file names.
std::string filename(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Moves the text out of a composed card, so call it once for each result: a second call could not
// count on finding the text still there.
cardimport::CardResult reviewcard(contacts::ImportResult& result) {
    if (auto* broken = std::get_if<contacts::BrokenContact>(&result)) {
        bool replaced = false;
        // The name goes from UTF-8 to the code page 1252. The replaced flag only satisfies the
        // call here: an unreadable card carries just a name and a reason.
        return cardimport::UnreadableCard{contacts::cp1252ofutf8(broken->name, replaced),
                                          broken->reason};
    }
    // Any alternative of the variant other than a composed card would make std::get throw here.
    auto& card = std::get<contacts::ComposedCard>(result);
    return cardimport::ImportedCard{std::move(card.text), card.cut, card.picture, card.replaced};
}

struct ExportChoice {
    const char* filter;
    contacts::ExportType type;
};
// The order matters twice: it is the order of the filters in the export dialog, and a filter's
// position there is used as the index into this table. Both vCard entries share the ending .vcf,
// so the ending alone cannot tell their versions apart.
constexpr std::array<ExportChoice, 3> exportchoices = {{
    {"vCard 3.0 (*.vcf)", contacts::ExportType::vcard30},
    {"vCard 4.0 (*.vcf)", contacts::ExportType::vcard40},
    {"CSV (*.csv)", contacts::ExportType::csv},
}};

}  // namespace

void TForm1::ImportContacts1Click() {
    // Every card the import adds becomes the current card: an edit of the card shown is stored
    // first, or showing the new current card at the end would drop it.
    if (Memo1->modified()) {
        textchange();
        showcard();
    }
    QFileDialog dialog(this, "Import Contacts");
    dialog.setObjectName("ImportContactsDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Contacts (*.vcf *.vcard *.csv)", "vCard (*.vcf *.vcard)",
                           "CSV (*.csv)", "All files (*)"});
    // Import and export share this folder, so each opens where the other last chose a file; until
    // one has been chosen it is the current folder.
    dialog.setDirectory(contactsfolder_.isEmpty() ? QDir::currentPath() : contactsfolder_);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().constFirst();
        // Remembered before the file is read, so the folder is kept even when the import is
        // refused.
        contactsfolder_ = QFileInfo(path).absolutePath();
        importcontacts(path);
    }
    showcard();
    litealpha();
}

// A file that cannot be read, one that is refused and one without contacts each end here with a
// single box, before any card is offered.
void TForm1::importcontacts(const QString& path) {
    const QString name = shownname(path);
    const contacts::FileBytes file = contacts::readcontactsfile(filename(path));
    if (!file.ok) {
        warningbox(this,
                   QString("The file %1 cannot be read: %2.").arg(name, file.reason.c_str()),
                   Buttons::ok, platform::contactstopic);
        return;
    }
    // Not const, since reviewcard later moves the card texts out of it.
    auto read = contacts::importcards(file.bytes, filename(path));
    if (const auto* refused = std::get_if<std::string>(&read)) {
        warningbox(this,
                   QString("The file %1 cannot be imported: %2. No card was imported.")
                       .arg(name, QString::fromStdString(*refused)),
                   Buttons::ok, platform::contactstopic);
        return;
    }
    auto& cards = std::get<std::vector<contacts::ImportResult>>(read);
    if (cards.empty()) {
        warningbox(this, QString("The contacts file %1 holds no contacts.").arg(name),
                   Buttons::ok, platform::contactstopic);
        return;
    }
    offerforreview(
        this, table, importreview(), {name, "contacts file", "contact", "contacts"},
        static_cast<int>(cards.size()),
        [&](int k) { return reviewcard(cards[static_cast<std::size_t>(k - 1)]); },
        [this] { savedeck(); });
}

void TForm1::ExportCards1Click() {
    // Every card goes out: the one being edited as the editor holds it.
    textchange();
    QFileDialog dialog(this, "Export Cards");
    dialog.setObjectName("ExportCardsDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, of the name written
    QStringList filters;
    for (const ExportChoice& c : exportchoices) filters << c.filter;
    dialog.setNameFilters(filters);
    dialog.setDirectory(contactsfolder_.isEmpty() ? QDir::currentPath() : contactsfolder_);
    dialog.selectFile("cards");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // A filter not found in the list gives -1, which is raised to 0 and so means vCard 3.0; the
    // CSV filter gives 2, the last entry.
    const auto chosen = static_cast<std::size_t>(
        std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
    const contacts::ExportType choice = exportchoices[chosen].type;
    // The name can differ from the one picked in the dialog, so from here on only this path is
    // used, for the folder, the questions and the writing.
    const QString path = QString::fromStdString(
        contacts::exportname(dialog.selectedFiles().constFirst().toStdString(), choice));
    contactsfolder_ = QFileInfo(path).absolutePath();
    exportcards(path, contacts::exporttype(path.toStdString(), choice));
}

void TForm1::exportcards(const QString& path, contacts::ExportType type) {
    const QString name = shownname(path);
    // Tested before the question about replacing, so that a yes there can never reach one of the
    // deck's own files.
    if (deck::isownfile(filename(path), homedir)) {
        warningbox(this,
                   QString("%1 is one of the files Vellumar keeps your cards and settings in. "
                           "Export to another file.")
                       .arg(name),
                   Buttons::ok, platform::contactstopic);
        return;
    }
    // The question is put only when the file exists, and any answer but yes leaves without
    // writing.
    if (QFileInfo::exists(path) &&
        warningbox(this, QString("The file %1 exists already. Replace it?").arg(name),
                   Buttons::yesno, platform::contactstopic) != Answer::yes)
        return;
    const deck::SaveReport written =
        deck::replacefile(filename(path), contacts::exportbytes(table, type));
    if (!written.ok)
        warningbox(this,
                   QString("The cards could not be exported to %1: %2. The file is as it was.")
                       .arg(QString::fromStdString(written.file),
                            QString::fromStdString(written.reason)),
                   Buttons::ok, platform::contactstopic);
}
