// The synchronisation's first window: where the address book is, and who the user is there.
//
//   AddressEdit   the address book's address, or just the server's
//   UserEdit      the user name on the server
//   PasswordEdit  the password, kept in the desktop's secret service (never in a file)
//   BookBox       the address book, when the server has several (shown only then)
//   Message       what is being done, or what went wrong
//   SyncButton    Synchronize (the default button): finds the book, then synchronises
//   CancelButton  closes, changing nothing
#pragma once

#include <QDialog>
#include <QList>
#include <QUrl>

#include "platform/davdiscovery.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Synchronizer;
}

class TSyncSetup : public QDialog {
    Q_OBJECT

public:
    TSyncSetup(platform::Synchronizer& synchronizer, QWidget* parent = nullptr);

    // Filled in from what was used before; the password never is.
    void prefill(const QString& address, const QString& user, const QString& message = {});

    // After Synchronize: the book chosen and the account.
    QUrl book() const { return book_; }
    QString user() const;
    QString password() const;

    void SyncButtonClick();

    QLineEdit* AddressEdit;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QLabel* BookLabel;
    QComboBox* BookBox;
    QLabel* Message;
    QPushButton* SyncButton;
    QPushButton* CancelButton;

private:
    void found(const QList<platform::Book>& books, const QString& failure);
    void setbusy(bool busy);

    platform::Synchronizer& synchronizer_;
    QList<platform::Book> books_;
    QString searched_;  // the address, user and password the books were found with
    QUrl book_;
};
