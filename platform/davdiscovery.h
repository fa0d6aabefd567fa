// Finding the address books behind what the user typed: the address of a book itself, or of a
// server, whose /.well-known/carddav (RFC 6764) or root names the user's principal, whose
// address-book home holds the books.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

class DavClient;

struct Book {
    QUrl url;
    QString name;  // its display name, or the last part of its address
};

// Calls `done` with the books found, or with nothing and why.
void findbooks(DavClient& client, const QUrl& start,
               std::function<void(QList<Book> books, QString failure)> done);

}  // namespace platform
