/*
 * Writes the XML request bodies of a synchronisation and reads the multistatus answers. The query
 * functions go through document(), which sets up the namespaces and the root and lets a callback
 * write the inside. For an answer, parse() walks the tree with one stream reader that it hands
 * down to readpropstat(), readprop() and hrefs(). Each of these starts on an opening tag and must
 * leave the reader on the matching closing tag, or its caller loses its place among the siblings.
 */
#include "platform/davxml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform::davxml {

namespace {

constexpr const char* dav = "DAV:";
constexpr const char* carddav = "urn:ietf:params:xml:ns:carddav";

// A request body: <ROOT xmlns="DAV:" xmlns:C=...> with the given build inside.
template <typename Build>
QByteArray document(const char* ns, const char* root, Build build) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Declared before the root is opened, so both prefixes land on the root and the elements
    // inside need no declarations of their own.
    w.writeNamespace(dav, "D");
    w.writeNamespace(carddav, "C");
    w.writeStartElement(ns, root);
    build(w);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

template <typename... Names>
QByteArray propfind(Names... names) {
    return document(dav, "propfind", [&](QXmlStreamWriter& w) {
        w.writeStartElement(dav, "prop");
        (w.writeEmptyElement(names.first, names.second), ...);
        w.writeEndElement();
    });
}

using Name = std::pair<const char*, const char*>;

// Takes the second word as a number, 404 in the line below. A line of one word, or a second word
// that is no number, gives 0, which readpropstat() treats as a failure.
int statusof(const QString& line) {
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.simplified().split(' ');
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// Compares the namespace and not the prefix, since a server is free to choose its own prefixes.
bool is(const QXmlStreamReader& r, const char* ns, const char* name) {
    return r.namespaceUri() == QLatin1String(ns) && r.name() == QLatin1String(name);
}

// The hrefs inside the current element, up to its end.
QStringList hrefs(QXmlStreamReader& r) {
    QStringList out;
    while (r.readNextStartElement()) {
        if (is(r, dav, "href"))
            out << r.readElementText().trimmed();
        else
            r.skipCurrentElement();
    }
    return out;
}

void readprop(QXmlStreamReader& r, Response& into) {
    while (r.readNextStartElement()) {
        if (is(r, dav, "getetag")) {
            into.etag = r.readElementText().trimmed().toUtf8();
        } else if (is(r, dav, "displayname")) {
            into.displayname = r.readElementText().trimmed();
        } else if (is(r, dav, "resourcetype")) {
            while (r.readNextStartElement()) {
                if (is(r, carddav, "addressbook")) into.addressbook = true;
                if (is(r, dav, "collection")) into.collection = true;
                // Moves to the end of this child whether or not it was recognised, so a
                // resourcetype holding both collection and addressbook sets both flags.
                r.skipCurrentElement();
            }
        } else if (is(r, dav, "supported-report-set")) {
            // <supported-report><report><sync-collection/></report></supported-report>
            int depth = 1;
            // Runs until the supported-report-set itself closes: the depth goes 2, 3, 4 at
            // sync-collection, then back down to 0. atEnd() is also true after a parse error,
            // which ends the loop on a cut-off body.
            while (depth > 0 && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement()) {
                    ++depth;
                    if (is(r, dav, "sync-collection")) into.syncreport = true;
                } else if (r.isEndElement()) {
                    --depth;
                }
            }
        } else if (is(r, dav, "current-user-principal")) {
            into.principal = hrefs(r);
        } else if (is(r, carddav, "addressbook-home-set")) {
            into.home = hrefs(r);
        } else if (is(r, carddav, "address-data")) {
            into.addressdata = r.readElementText().toUtf8();
            into.hasaddressdata = true;
        } else {
            r.skipCurrentElement();
        }
    }
}

void readpropstat(QXmlStreamReader& r, Response& into) {
    // The properties gather here first, because the status that decides whether they count may
    // come after them.
    Response found;
    int status = 0;
    while (r.readNextStartElement()) {
        if (is(r, dav, "prop"))
            readprop(r, found);
        else if (is(r, dav, "status"))
            status = statusof(r.readElementText());
        else
            r.skipCurrentElement();
    }
    // A 404 gives 4 and is dropped; so is a propstat without a status, which stays at 0.
    if (status / 100 != 2) return;  // the properties the server does not have
    // A response may hold several propstats, so a value missing from this one must not wipe out
    // what an earlier one gave.
    if (!found.etag.isEmpty()) into.etag = found.etag;
    if (!found.displayname.isEmpty()) into.displayname = found.displayname;
    into.addressbook = into.addressbook || found.addressbook;
    into.collection = into.collection || found.collection;
    into.syncreport = into.syncreport || found.syncreport;
    into.principal += found.principal;
    into.home += found.home;
    // The flag, not the text, decides, so an address-data that came empty still differs from one
    // that did not come.
    if (found.hasaddressdata) {
        into.addressdata = found.addressdata;
        into.hasaddressdata = true;
    }
}

}  // namespace

QByteArray discoveryquery() {
    return propfind(Name{dav, "current-user-principal"}, Name{dav, "resourcetype"},
                    Name{dav, "displayname"}, Name{carddav, "addressbook-home-set"});
}

QByteArray bookquery() {
    return propfind(Name{dav, "resourcetype"}, Name{dav, "displayname"},
                    Name{dav, "supported-report-set"});
}

QByteArray etagquery() {
    return propfind(Name{dav, "getetag"});
}

// Under RFC 6578 an empty token asks for the whole collection, and level 1 covers its direct
// members only.
QByteArray synccollection(const QString& token) {
    return document(dav, "sync-collection", [&](QXmlStreamWriter& w) {
        w.writeTextElement(dav, "sync-token", token);
        w.writeTextElement(dav, "sync-level", "1");
        w.writeStartElement(dav, "prop");
        w.writeEmptyElement(dav, "getetag");
        w.writeEndElement();
    });
}

QByteArray multiget(const QStringList& hrefs) {
    return document(carddav, "addressbook-multiget", [&](QXmlStreamWriter& w) {
        w.writeStartElement(dav, "prop");
        w.writeEmptyElement(dav, "getetag");
        w.writeEmptyElement(carddav, "address-data");
        w.writeEndElement();
        // The writer escapes characters such as an ampersand, so the hrefs are passed in as plain
        // text.
        for (const QString& href : hrefs) w.writeTextElement(dav, "href", href);
    });
}

std::optional<Multistatus> parse(const QByteArray& body, QString& problem) {
    QXmlStreamReader r(body);
    Multistatus out;
    if (!r.readNextStartElement() || !is(r, dav, "multistatus")) {
        problem = r.hasError() ? r.errorString() : "the answer is no WebDAV multistatus";
        if (r.hasError()) problem += QString(" (line %1)").arg(r.lineNumber());
        return std::nullopt;
    }
    while (r.readNextStartElement()) {
        if (is(r, dav, "sync-token")) {
            out.synctoken = r.readElementText().trimmed();
        } else if (is(r, dav, "response")) {
            // The status keeps its default of 200 when the response has only propstats and no
            // status of its own.
            Response resp;
            while (r.readNextStartElement()) {
                if (is(r, dav, "href"))
                    resp.href = r.readElementText().trimmed();
                else if (is(r, dav, "status"))
                    resp.status = statusof(r.readElementText());
                else if (is(r, dav, "propstat"))
                    readpropstat(r, resp);
                else
                    r.skipCurrentElement();
            }
            out.responses << resp;
        } else {
            r.skipCurrentElement();
        }
    }
    // readNextStartElement() returns false on an error just as at a closing tag, so a cut-off body
    // leaves the loops quietly. Without this check its partial list would pass for a complete
    // answer.
    if (r.hasError()) {
        problem = QString("the server's answer is not well-formed XML: %1 (line %2)")
                      .arg(r.errorString())
                      .arg(r.lineNumber());
        return std::nullopt;
    }
    return out;
}

}  // namespace platform::davxml
