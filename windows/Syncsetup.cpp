/*
 * Asks for a server address and an account, and settles on one address book there. SyncButtonClick
 * tidies and checks the fields, then hands them to the synchronizer, whose answer comes back
 * through a callback to found(). A single book is taken at once; several are listed in BookBox,
 * and a second press of the button takes the one picked. searched_ ties the list to the fields it
 * was found with, and books_ keeps the order of the box's entries. When the dialog is accepted,
 * book_ holds the choice.
 */
#include "windows/Syncsetup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/davclient.h"
#include "platform/dialogform.h"
#include "platform/oneline.h"
#include "platform/synchronizer.h"
#include "platform/warningbox.h"

TSyncSetup::TSyncSetup(platform::Synchronizer& synchronizer, QWidget* parent)
    : QDialog(parent), synchronizer_(synchronizer) {
    setObjectName("SyncSetup");
    platform::dialogframe(*this);
    setWindowTitle("Synchronize");
    platform::helpkey(this, platform::synctopic);

    auto* intro = new QLabel(
        "Vellumar keeps the deck and a CardDAV address book alike: your cards go there, and "
        "the contacts there become cards.",
        this);
    intro->setWordWrap(true);
    AddressEdit = new QLineEdit(this);
    AddressEdit->setObjectName("AddressEdit");
    AddressEdit->setPlaceholderText("https://dav.example.org/");
    AddressEdit->setValidator(new platform::OneLineValidator(AddressEdit));
    UserEdit = new QLineEdit(this);
    UserEdit->setObjectName("UserEdit");
    UserEdit->setValidator(new platform::OneLineValidator(UserEdit));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName("PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    BookBox = new QComboBox(this);
    BookBox->setObjectName("BookBox");

    auto* form = new QFormLayout;
    form->addRow("&Address:", AddressEdit);
    form->addRow("&User name:", UserEdit);
    form->addRow("&Password:", PasswordEdit);
    form->addRow("Address &book:", BookBox);
    // addRow made this label itself; it is fetched so that it can be hidden and shown together
    // with the box.
    BookLabel = qobject_cast<QLabel*>(form->labelForField(BookBox));
    BookLabel->hide();
    BookBox->hide();
    AddressEdit->setAccessibleName("Address");
    UserEdit->setAccessibleName("User name");
    PasswordEdit->setAccessibleName("Password");
    BookBox->setAccessibleName("Address book");

    Message = new QLabel(this);
    Message->setObjectName("Message");
    Message->setWordWrap(true);
    Message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three lines is held even while the message is empty, so short messages come and go
    // without moving the buttons.
    Message->setMinimumHeight(Message->fontMetrics().lineSpacing() * 3);

    SyncButton = new QPushButton("&Synchronize", this);
    SyncButton->setObjectName("SyncButton");
    SyncButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // Keeps Synchronize the default button even while Cancel has the focus.
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SyncButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(Message);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    setTabOrder(AddressEdit, UserEdit);
    setTabOrder(UserEdit, PasswordEdit);
    setTabOrder(PasswordEdit, BookBox);
    setTabOrder(BookBox, SyncButton);
    setTabOrder(SyncButton, CancelButton);

    connect(SyncButton, &QPushButton::clicked, this, &TSyncSetup::SyncButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The focus goes to the first field still to be filled: the address, then the user name, and with
// both given the password, which is cleared here.
void TSyncSetup::prefill(const QString& address, const QString& user, const QString& message) {
    AddressEdit->setText(address);
    UserEdit->setText(user);
    PasswordEdit->clear();
    Message->setText(message);
    (address.isEmpty() ? AddressEdit : user.isEmpty() ? UserEdit : PasswordEdit)->setFocus();
}

QString TSyncSetup::user() const {
    return UserEdit->text().trimmed();
}

// Not trimmed, unlike the user name: a space at either end can belong to a password.
QString TSyncSetup::password() const {
    return PasswordEdit->text();
}

// Cancel is left out, so the user can still leave while a search runs. With the fields disabled,
// they can't be edited away from what searched_ recorded before the answer comes.
void TSyncSetup::setbusy(bool busy) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{AddressEdit, UserEdit, PasswordEdit, BookBox, SyncButton})
        w->setEnabled(!busy);
}

// Works in two steps: the first press searches, and a later one with the same fields and the book
// box showing accepts the picked book without asking the server again.
void TSyncSetup::SyncButtonClick() {
    QString address = AddressEdit->text().trimmed();
    if (!address.isEmpty() && !address.contains("://")) address.prepend("https://");
    // A user or password written into the address goes to the fields, never into the settings.
    if (QUrl typed(address); !typed.userInfo().isEmpty()) {
        // What is already in a field wins over the same part of the address; either way that part
        // is cut from the address, and the field shows the shortened one.
        if (UserEdit->text().trimmed().isEmpty()) UserEdit->setText(typed.userName());
        if (PasswordEdit->text().isEmpty()) PasswordEdit->setText(typed.password());
        typed.setUserInfo({});
        address = typed.toString();
        AddressEdit->setText(address);
    }
    // Built after the address is completed, so typing the scheme by hand or leaving it out gives
    // the same key. A change to the address, user name or password makes a different key and so a
    // new search.
    const QString searched = address + "\n" + user() + "\n" + password();
    if (BookBox->isVisible() && searched == searched_) {
        book_ = books_.value(BookBox->currentIndex()).url;
        accept();
        return;
    }
    QString reason;
    if (address.isEmpty() || user().isEmpty() || password().isEmpty()) {
        Message->setText("Give the address, your user name and your password.");
        return;
    }
    if (!platform::allowedaddress(QUrl(address), reason)) {
        Message->setText(reason);
        return;
    }
    searched_ = searched;
    Message->setText("Looking for the address books at " + address + "\u2026");
    setbusy(true);
    // The answer may come after the window has been destroyed; the QPointer is null by then and
    // the answer is dropped.
    synchronizer_.findbooks(
        QUrl(address), user(), password(),
        [self = QPointer<TSyncSetup>(this)](QList<platform::Book> books, QString failure) {
            if (self) self->found(books, failure);
        });
}

// The fields are enabled again first, whatever the outcome, so that after a failure the user can
// correct them and retry.
void TSyncSetup::found(const QList<platform::Book>& books, const QString& failure) {
    setbusy(false);
    books_ = books;
    if (books.isEmpty()) {
        Message->setText(failure);
        return;
    }
    if (books.size() == 1) {
        book_ = books.first().url;
        accept();
        return;
    }
    // Entries of an earlier search must go: the index picked in the box is used to look up books_,
    // which now holds only the new books.
    BookBox->clear();
    // The path tells apart books that have the same name.
    for (const platform::Book& b : books) BookBox->addItem(b.name + "  (" + b.url.path() + ")");
    BookLabel->show();
    BookBox->show();
    BookBox->setFocus();
    Message->setText(QString("The server has %1 address books: pick the one to synchronise "
                             "with, then Synchronize.")
                         .arg(books.size()));
}
