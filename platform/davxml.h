// The XML of WebDAV and CardDAV: the bodies of the requests a synchronisation sends, and the
// multistatus answers read into what they say (RFC 4918, 6352, 6578).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::davxml {

// What an address is: a principal's, an address book's, a home of address books.
QByteArray discoveryquery();
QByteArray bookquery();  // resourcetype, displayname, the reports a collection supports
QByteArray etagquery();  // getetag
QByteArray synccollection(const QString& token);
QByteArray multiget(const QStringList& hrefs);

// One <response> of a multistatus.
struct Response {
    QString href;      // as the server wrote it
    int status = 200;  // the response's own status (404: deleted, in a sync report)
    QByteArray etag;
    QString displayname;
    bool addressbook = false;  // a CardDAV address book
    bool collection = false;
    bool syncreport = false;  // offers the sync-collection report
    QStringList principal;    // current-user-principal hrefs
    QStringList home;         // addressbook-home-set hrefs
    QByteArray addressdata;   // the vCard, UTF-8
    bool hasaddressdata = false;
};

struct Multistatus {
    QList<Response> responses;
    QString synctoken;
};

// The answer read, or nothing with what is wrong in `problem`.
std::optional<Multistatus> parse(const QByteArray& body, QString& problem);

}  // namespace platform::davxml
