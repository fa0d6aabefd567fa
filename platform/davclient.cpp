/*
 * Sends HTTP requests to a user's server and turns whatever comes back into one DavReply: an
 * answer with a status, or a failure in words. A request enters through send and passes to start,
 * which checks the address, sets the limits and hands it to Qt. When Qt is done, finished reads
 * the reply and either calls the callback or goes back to start, for a redirect or a second try
 * with a password. The login handler and the limits leave marks on the reply as dynamic
 * properties, which later steps read to tell one ending from another.
 */
#include "platform/davclient.h"

#include <QAuthenticator>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

// Counted from 0 for the first address, so five redirects are followed and a sixth ends the
// request as a failure.
constexpr int maxredirects = 5;
// Name of a property set on a reply once its challenge was answered. It belongs to the reply, so a
// request started anew, after a redirect for instance, begins without it.
constexpr const char* challenged = "vellumar-challenged";
// Whether the toolkit sends these characters as the server reads them: it sends a user name
// and password in Latin-1, and servers read UTF-8; the two agree in ASCII only.
bool ascii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool hasheader(const DavClient::Headers& headers, const QByteArray& name) {
    // Header names are compared without regard to case, as HTTP treats them, so "authorization"
    // from a caller counts as "Authorization".
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Why a request was stopped before its answer had come whole.
constexpr const char* overdue = "vellumar-overdue";
constexpr const char* toolarge = "vellumar-toolarge";
// A whole answer may take this many times the silence a request waits through.
constexpr int wholeanswerfactor = 4;

bool loopback(const QString& host) {
    if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QString hostof(const QUrl& url) {
    // QUrl gives -1 when the address names no port, so a port shows up in messages only where it
    // was written out, as in "host:8443".
    return url.port() > 0 ? url.host() + ":" + QString::number(url.port()) : url.host();
}

}  // namespace

// Writes `reason` only when it returns false. Both start and the redirect step in finished ask
// here, so a change to the rule reaches first requests and redirects alike.
bool allowedaddress(const QUrl& url, QString& reason) {
    if (!url.isValid() || url.host().isEmpty()) {
        reason = QString("\"%1\" is not a server address.").arg(url.toDisplayString());
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == "https") return true;
    if (scheme == "http" && loopback(url.host())) return true;
    reason = scheme == "http"
                 ? QString(
                       "The address %1 is not encrypted (http). Vellumar sends cards and "
                       "passwords only over https, or over http to this computer itself.")
                       .arg(url.toDisplayString(QUrl::RemoveUserInfo))
                 : QString("\"%1\" is not an https address.")
                       .arg(url.toDisplayString(QUrl::RemoveUserInfo));
    return false;
}

QString explain(const DavReply& reply) {
    // The failure is looked at first because a status can stand beside it: after one redirect too
    // many, status may still hold 302 while failure holds the reason.
    if (!reply.failure.isEmpty()) return reply.failure;
    const QString server = hostof(reply.url);
    switch (reply.status) {
        case 401:
            return QString("The server %1 refused the user name or password.").arg(server);
        case 403:
            return QString("The server %1 does not allow this user to do that (403 Forbidden).")
                .arg(server);
        case 404:
            return QString("The server %1 has no address book at %2 (404 Not Found).")
                .arg(server, reply.url.path());
        case 412:
            return QString("The address book on %1 changed while Vellumar worked on it (412).")
                .arg(server);
        case 507:
            return QString(
                       "The server %1 has no room left for the cards (507 Insufficient Storage).")
                .arg(server);
        default:
            break;
    }
    // 507 has been dealt with above, since trying again later would not make room on the server.
    if (reply.status >= 500)
        return QString("The server %1 failed (%2). Try again later.").arg(server).arg(reply.status);
    return QString("The server %1 answered with an error (%2).").arg(server).arg(reply.status);
}

DavClient::DavClient(QString user, QString password, int timeoutms, qint64 mostbytes,
                     QObject* parent)
    : QObject(parent),
      manager_(this),
      user_(std::move(user)),
      password_(std::move(password)),
      timeoutms_(timeoutms),
      mostbytes_(mostbytes) {
    // The password goes only to a server that asks for it, once per request: asked again, the
    // server has refused it, and the request ends with its 401.
    connect(&manager_, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply* reply, QAuthenticator* auth) {
                // Leaving the authenticator untouched makes Qt end the request with the 401. For a
                // name or password beyond ASCII that is wanted: finished sees the 401 and sends
                // the request again with its own header.
                if (reply->property(challenged).toBool() || !ascii(user_ + password_)) return;
                reply->setProperty(challenged, true);
                auth->setUser(user_);
                auth->setPassword(password_);
            });
    manager_.setAutoDeleteReplies(false);
    // Qt must not follow redirects by itself: finished has to see the 3xx answer to check the new
    // address, count the step and drop the password header.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DavClient::~DavClient() = default;

void DavClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                     const Headers& headers, std::function<void(const DavReply&)> done) {
    // Counted here and not in start, because finished calls start again for the same request. The
    // count falls where the request ends: at a refused address in start, or at the end of
    // finished.
    ++pending_;
    start(method, url, body, headers, 0, std::move(done));
}

void DavClient::start(const QByteArray& method, const QUrl& url, const QByteArray& body,
                      const Headers& headers, int redirects,
                      std::function<void(const DavReply&)> done) {
    DavReply refused;
    refused.url = url;
    // A refused address is reported within this very call, so `done` can run before send has
    // returned; a caller must have its own state ready by then.
    if (!allowedaddress(url, refused.failure)) {
        --pending_;
        done(refused);
        return;
    }
    // A password written into the address is never sent: the user's own is, when asked for.
    QUrl bare = url;
    bare.setUserInfo({});
    QNetworkRequest request(bare);
    request.setTransferTimeout(timeoutms_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, "Vellumar/2.0");
    // Set after the user agent, so a header of the same name from the caller replaces it.
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    QNetworkReply* reply = manager_.sendCustomRequest(request, method, body);
    // Only notes the reasons for the message in finished. The errors are not ignored, so Qt breaks
    // the connection off with SslHandshakeFailedError.
    connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>& errors) {
        QStringList reasons;
        for (const QSslError& e : errors) reasons << e.errorString();
        reply->setProperty("vellumar-sslerrors", reasons);
    });
    // The time-out above counts a silence: a server that trickles its answer is stopped at a
    // deadline for the whole of it, and one that sends more than any book needs, at a size.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply] {
        reply->setProperty(overdue, true);
        reply->abort();
    });
    // With the default of 30000 ms the whole answer has 120000 ms, two minutes, however steadily
    // the bytes arrive.
    deadline->start(timeoutms_ * wholeanswerfactor);
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64) {
        // An answer of exactly `mostbytes_` still passes. The mark is set before the abort because
        // the abort brings on finished, which reads it.
        if (received <= mostbytes_ || reply->property(toolarge).toBool()) return;
        reply->setProperty(toolarge, true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [=, this] { finished(reply, method, body, headers, redirects, done); });
}

void DavClient::finished(QNetworkReply* reply, const QByteArray& method, const QByteArray& body,
                         const Headers& headers, int redirects,
                         const std::function<void(const DavReply&)>& done) {
    // Deleted later, not now: the reply is still emitting its signal, and its properties and
    // headers are read further down.
    reply->deleteLater();
    DavReply r;
    r.url = reply->url();
    // Without an HTTP answer the attribute is missing and toInt gives 0, the value the cases below
    // test for.
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen()) r.body = reply->readAll();
    r.etag = reply->rawHeader("ETag");
    const QString server = hostof(r.url);
    switch (reply->error()) {
        // Qt reports HTTP error statuses as errors too. Here they count as answers: failure stays
        // empty and the caller judges by the status, unless no status came at all.
        case QNetworkReply::NoError:
        case QNetworkReply::AuthenticationRequiredError:
        case QNetworkReply::ContentAccessDenied:
        case QNetworkReply::ContentNotFoundError:
        case QNetworkReply::ContentOperationNotPermittedError:
        case QNetworkReply::ContentConflictError:
        case QNetworkReply::ContentGoneError:
        case QNetworkReply::ContentReSendError:
        case QNetworkReply::UnknownContentError:
        case QNetworkReply::InternalServerError:
        case QNetworkReply::OperationNotImplementedError:
        case QNetworkReply::ServiceUnavailableError:
        case QNetworkReply::UnknownServerError:
        case QNetworkReply::ProtocolInvalidOperationError:
            if (r.status == 0)
                r.failure = QString("The server %1 sent no valid answer.").arg(server);
            break;
        case QNetworkReply::ConnectionRefusedError:
            r.failure = QString("The server %1 does not answer: nothing takes connections there.")
                            .arg(server);
            break;
        case QNetworkReply::HostNotFoundError:
            r.failure = QString("The server %1 is not known: check the address.").arg(r.url.host());
            break;
        case QNetworkReply::TimeoutError:
        // The aborts made in start arrive here as well; their marks replace this text below.
        case QNetworkReply::OperationCanceledError:
            r.failure = QString("The server %1 did not answer within %2 seconds.")
                            .arg(server)
                            .arg(timeoutms_ / 1000.0);
            break;
        case QNetworkReply::SslHandshakeFailedError: {
            const QStringList reasons = reply->property("vellumar-sslerrors").toStringList();
            r.failure =
                QString("The connection to %1 is not safe, so Vellumar refused it: %2")
                    .arg(server, reasons.isEmpty() ? reply->errorString() : reasons.join("; "));
            break;
        }
        default:
            r.failure = QString("The connection to the server %1 failed: %2")
                            .arg(server, reply->errorString());
            break;
    }
    // A stopped reply may already carry a 200 and part of a body. Both are wiped so that a cut-off
    // answer cannot be taken for a whole one.
    if (reply->property(toolarge).toBool()) {
        r.status = 0;
        r.body.clear();
        r.failure = QString("The server %1 sent more than %2 MB in one answer, more than an "
                            "address book needs; Vellumar stopped reading it.")
                        .arg(server)
                        .arg(mostbytes_ >> 20);
    } else if (reply->property(overdue).toBool()) {
        r.status = 0;
        r.body.clear();
        r.failure = QString("The server %1 did not finish its answer within %2 seconds.")
                        .arg(server)
                        .arg(timeoutms_ * wholeanswerfactor / 1000.0);
    }
    // A server that asks for a password in Basic gets one beyond ASCII as UTF-8 (RFC 7617),
    // once, in the same request sent again.
    if (r.answered() && r.status == 401 && !ascii(user_ + password_) &&
        !hasheader(headers, "Authorization") &&
        reply->rawHeader("WWW-Authenticate").trimmed().toLower().startsWith("basic")) {
        // The added header is also what ends the repetition: if the second try gets a 401 too,
        // hasheader finds it and the 401 goes to the caller. The redirect count is passed on
        // unchanged.
        Headers withpassword = headers;
        withpassword.append(
            {"Authorization", "Basic " + (user_ + ':' + password_).toUtf8().toBase64()});
        start(method, r.url, body, withpassword, redirects, done);
        return;
    }
    if (r.answered() && r.status >= 300 && r.status < 400 && r.status != 304) {
        // A relative Location is resolved against the address that answered. From https only https
        // is followed, even to this machine, where plain http would do for a first address.
        const QUrl to = r.url.resolved(reply->header(QNetworkRequest::LocationHeader).toUrl());
        QString why;
        if (redirects >= maxredirects) {
            r.failure = QString("The server %1 sends Vellumar round in circles.").arg(server);
        } else if (!to.isValid() || !allowedaddress(to, why) ||
                   (r.url.scheme() == "https" && to.scheme() != "https")) {
            r.failure = QString("The server %1 sends Vellumar to %2, which it does not trust: %3")
                            .arg(server, to.toDisplayString(QUrl::RemoveUserInfo), why);
        } else {
            // A PROPFIND or REPORT keeps its method and body across the redirect; a password
            // goes only to the server that asks for it.
            Headers kept;
            // With the header gone, a 401 from the new address can again lead to the second try
            // above.
            for (const auto& h : headers)
                if (h.first.compare("Authorization", Qt::CaseInsensitive) != 0) kept.append(h);
            start(method, to, body, kept, redirects + 1, done);
            return;
        }
    }
    // Lowered before the callback, so pending() asked from within `done` no longer counts this
    // request.
    --pending_;
    done(r);
}

}  // namespace platform
