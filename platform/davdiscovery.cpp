/*
 * Finds the user's address books from one starting address by a chain of PROPFIND requests.
 * findbooks() lists the places to try and ask() goes through them one at a time; a place may be a
 * book itself, or lead to the home that listhome() searches, directly or by way of askprincipal().
 * The state travels in the callbacks' captures, and each path ends in one call of `done`, with
 * either books or a message. The client is held by reference, as it is the one that runs the
 * callbacks.
 */
#include "platform/davdiscovery.h"

#include <memory>

#include "platform/davclient.h"
#include "platform/davxml.h"

namespace platform {

namespace {

using Done = std::function<void(QList<Book>, QString)>;

// Depth 0 asks about the resource itself; depth 1, below, also about its direct members, which is
// how a home lists its books.
const DavClient::Headers depth0 = {{"Content-Type", "application/xml; charset=utf-8"},
                                   {"Depth", "0"}};
const DavClient::Headers depth1 = {{"Content-Type", "application/xml; charset=utf-8"},
                                   {"Depth", "1"}};

// A book without a name is shown by the last part of its path: "/books/anna/work/" gives "work",
// the closing slash being skipped. A path with no parts falls back to the whole address.
Book bookof(const QUrl& url, const QString& name) {
    QString shown = name;
    if (shown.isEmpty()) {
        const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);
        shown = parts.isEmpty() ? url.toDisplayString() : parts.last();
    }
    return {url, shown};
}

QString notfound(const QUrl& start) {
    return QString(
               "No address book was found at %1. Give the address of the address book "
               "itself, or of a CardDAV server.")
        .arg(start.toDisplayString(QUrl::RemoveUserInfo));
}

// The books in a home: its members that are address books.
void listhome(DavClient& client, const QUrl& start, const QUrl& home, const Done& done) {
    client.send(
        "PROPFIND", home, davxml::discoveryquery(), depth1, [start, home, done](const DavReply& r) {
            QString problem;
            const auto ms = r.status == 207 ? davxml::parse(r.body, problem) : std::nullopt;
            if (!ms) {
                done({}, r.ok() ? "The server's answer cannot be read: " + problem : explain(r));
                return;
            }
            QList<Book> books;
            // At depth 1 the home itself and other collections may be listed too, so whatever is
            // not an address book is passed over.
            for (const davxml::Response& resp : ms->responses)
                if (resp.addressbook)
                    books << bookof(home.resolved(QUrl::fromEncoded(resp.href.toUtf8())),
                                    resp.displayname);
            if (books.isEmpty())
                done({}, notfound(start));
            else
                done(books, {});
        });
}

// The principal's address-book home.
void askprincipal(DavClient& client, const QUrl& start, const QUrl& principal, const Done& done) {
    client.send("PROPFIND", principal, davxml::discoveryquery(), depth0,
                [&client, start, principal, done](const DavReply& r) {
                    QString problem;
                    const auto ms = r.status == 207 ? davxml::parse(r.body, problem) : std::nullopt;
                    // Three cases end here: a failed request is explained, a readable answer
                    // without a home means nothing was found, and the rest is unreadable.
                    if (!ms || ms->responses.isEmpty() || ms->responses[0].home.isEmpty()) {
                        done({}, !r.ok() ? explain(r)
                                 : ms    ? notfound(start)
                                         : "The server's answer cannot be read: " + problem);
                        return;
                    }
                    const QUrl home = principal.resolved(
                        QUrl::fromEncoded(ms->responses[0].home.first().toUtf8()));
                    listhome(client, start, home, done);
                });
}

// What `at` is: a book, or a place that names the principal; else the next place to ask.
void ask(DavClient& client, const QUrl& start, QList<QUrl> places, const Done& done) {
    // `places` is this call's own copy; the callback captures it already shortened, so each
    // further ask() has one place fewer and the search must end.
    const QUrl at = places.takeFirst();
    client.send(
        "PROPFIND", at, davxml::discoveryquery(), depth0,
        [&client, start, at, places, done](const DavReply& r) {
            // These end the search at once, so the user reads the real reason and not "no address
            // book was found". Other statuses, such as 404, lead on to the next place.
            if (!r.answered() || r.status == 401 || r.status == 403) {
                done({}, explain(r));
                return;
            }
            QString problem;
            const auto ms = r.status == 207 ? davxml::parse(r.body, problem) : std::nullopt;
            if (ms && !ms->responses.isEmpty()) {
                const davxml::Response& here = ms->responses[0];
                const QUrl url = r.url;  // after redirects
                // Checked from the shortest way to the longest: a book ends the search, a home
                // needs one more request, a principal two.
                if (here.addressbook) {
                    done({bookof(url, here.displayname)}, {});
                    return;
                }
                if (!here.home.isEmpty()) {
                    listhome(client, start,
                             url.resolved(QUrl::fromEncoded(here.home.first().toUtf8())), done);
                    return;
                }
                if (!here.principal.isEmpty()) {
                    askprincipal(client, start,
                                 url.resolved(QUrl::fromEncoded(here.principal.first().toUtf8())),
                                 done);
                    return;
                }
            }
            if (places.isEmpty())
                done({}, notfound(start));
            else
                ask(client, start, places, done);
        });
}

}  // namespace

void findbooks(DavClient& client, const QUrl& start,
               std::function<void(QList<Book>, QString)> done) {
    QString reason;
    if (!allowedaddress(start, reason)) {
        done({}, reason);
        return;
    }
    // The given address comes first, so the address of a book itself wins over a search of the
    // server. From "/dav/anna" three places are tried; from "/" two, as the root is already
    // listed.
    QList<QUrl> places{start};
    for (const char* path : {"/.well-known/carddav", "/"}) {
        QUrl u = start;
        u.setPath(path);
        u.setQuery(QString());
        if (!places.contains(u)) places << u;
    }
    ask(client, start, places, done);
}

}  // namespace platform
