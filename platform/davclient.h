// The HTTP side of CardDAV: requests to the user's server through Qt Network, with the system's
// certificate check, the user's name and password answered to the server's challenge (and to
// nobody else's), redirects followed only where they keep to the same rules, and a time limit
// on every request. Replies come back on the thread the client lives on; nothing waits.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

namespace platform {

// Whether Vellumar may talk to `url`: https, or plain http to this machine alone (a server on
// the loopback address); `reason` says why not, in words.
bool allowedaddress(const QUrl& url, QString& reason);

struct DavReply {
    int status = 0;  // the HTTP status; 0 when no answer came
    QByteArray body;
    QByteArray etag;  // the ETag header, as sent
    QUrl url;         // where the answer came from, after redirects
    QString failure;  // why no answer came (refused address, no connection, certificate, time-out)

    bool answered() const { return failure.isEmpty(); }
    bool ok() const { return answered() && status >= 200 && status < 300; }
};

// What went wrong with a request, in words a user understands: the failure, or the status.
QString explain(const DavReply& reply);

class DavClient : public QObject {
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // More than any address book's answer holds, its photos included.
    static constexpr qint64 mostanswer = qint64{256} << 20;

    // A request waits `timeoutms` through a silence of the server, and four times that for its
    // whole answer, of at most `mostbytes`.
    DavClient(QString user, QString password, int timeoutms = 30000,
              qint64 mostbytes = mostanswer, QObject* parent = nullptr);
    ~DavClient() override;

    // Sends one request; `done` gets the reply, on this client's thread, once it has come.
    void send(const QByteArray& method, const QUrl& url, const QByteArray& body,
              const Headers& headers, std::function<void(const DavReply&)> done);

    // How many requests are under way.
    int pending() const { return pending_; }

private:
    void start(const QByteArray& method, const QUrl& url, const QByteArray& body,
               const Headers& headers, int redirects, std::function<void(const DavReply&)> done);
    void finished(QNetworkReply* reply, const QByteArray& method, const QByteArray& body,
                  const Headers& headers, int redirects,
                  const std::function<void(const DavReply&)>& done);

    QNetworkAccessManager manager_;
    QString user_;
    QString password_;
    int timeoutms_;
    qint64 mostbytes_;
    int pending_ = 0;
};

}  // namespace platform
