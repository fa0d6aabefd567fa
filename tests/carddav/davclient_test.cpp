// Finding address books and talking to a real Radicale: the addresses allowed, the password
// answered and refused, certificates that fail the check, a server that stops or freezes.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "platform/davclient.h"
#include "platform/davdiscovery.h"
#include "platform/davxml.h"
#include "tests/support/radicale.h"

using testsupport::Radicale;

namespace {

// What a search reported; the failure is empty when it went well.
struct Found {
    QList<platform::Book> books;
    QString failure;
};

// Makes the asynchronous search a plain call by running an event loop until the callback ends it.
// The callback must come after exec has started, as a quit before that is lost and the loop would
// not end. The client and the captured locals live until then because the function does not return
// earlier.
Found find(const QString& address, const QString& password = Radicale::password,
           int timeoutms = 30000) {
    platform::DavClient client(Radicale::user, password, timeoutms);
    Found found;
    QEventLoop loop;
    platform::findbooks(client, QUrl(address), [&](QList<platform::Book> b, QString f) {
        found = {b, f};
        loop.quit();
    });
    loop.exec();
    return found;
}

// Sorted, so that a comparison does not depend on the order in which the server lists its books.
QString names(const QList<platform::Book>& books) {
    QStringList n;
    for (const auto& b : books) n << b.name + "=" + b.url.path();
    n.sort();
    return n.join(", ");
}

// A server of the test's own on a loopback port: it answers a request with a 207 that claims
// `total` bytes and sends them `chunk` at a time, one chunk each `everyms`.
class DrippingServer : public QObject {
public:
    // No port is given, so the system picks a free one, which url() reads back. The timer is a
    // child of the socket and goes when the socket does. Connecting to lambdas needs no Q_OBJECT
    // in this class.
    DrippingServer(qint64 total, qint64 chunk, int everyms) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [=, this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            auto* drip = new QTimer(socket);
            connect(socket, &QTcpSocket::readyRead, socket, [=] {
                // The request is read and thrown away. It may arrive in several pieces, and a
                // running timer shows that the header has been sent already, so it goes out once
                // per connection.
                socket->readAll();
                if (drip->isActive()) return;
                socket->write("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
                              "Content-Length: " +
                              QByteArray::number(total) + "\r\n\r\n");
                drip->start(everyms);
            });
            connect(drip, &QTimer::timeout, socket, [=] {
                // The count is kept as a property on the socket because the lambda's copies cannot
                // be changed. A property not set yet reads as 0.
                const qint64 sent = socket->property("sent").toLongLong();
                const qint64 n = std::min(chunk, total - sent);
                // With an interval of 0 the timer fires whenever the loop is free. Holding back
                // while more than a chunk is unsent keeps the answer from piling up in memory.
                if (n <= 0 || socket->bytesToWrite() > chunk) return;
                socket->write(QByteArray(n, ' '));
                socket->setProperty("sent", sent + n);
            });
        });
    }
    // The path plays no part, as the server answers each request alike.
    QUrl url() const {
        return QUrl(QString("http://127.0.0.1:%1/alice/book/").arg(server_.serverPort()));
    }

private:
    QTcpServer server_;
};

// Like find, but for a single request, with a limit on the bytes of the answer that the caller
// chooses.
platform::DavReply askonce(const QUrl& url, int timeoutms, qint64 mostbytes) {
    platform::DavClient client(Radicale::user, Radicale::password, timeoutms, mostbytes);
    platform::DavReply got;
    QEventLoop loop;
    client.send("PROPFIND", url, "<propfind xmlns=\"DAV:\"/>", {},
                [&](const platform::DavReply& r) {
                    got = r;
                    loop.quit();
                });
    loop.exec();
    return got;
}

}  // namespace

class DavClientTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, and a skip here skips that function. Without
    // Radicale even the tests that start no server are therefore left out.
    void init() {
        if (!Radicale::available()) QSKIP("radicale is not installed");
    }

    void addresses() {
        const struct {
            const char* url;
            bool allowed;
            const char* says;
        } cases[] = {
            {"https://dav.example.org/", true, ""},
            {"http://127.0.0.1:5232/", true, ""},
            {"http://127.9.9.9/", true, ""},
            {"http://localhost/", true, ""},
            {"http://[::1]:8080/", true, ""},
            {"http://dav.example.org/", false, "not encrypted"},
            {"http://192.168.1.5/", false, "not encrypted"},
            {"ftp://dav.example.org/", false, "not an https address"},
            {"dav.example.org", false, "not a server address"},
        };
        for (const auto& c : cases) {
            QString reason;
            QCOMPARE(platform::allowedaddress(QUrl(c.url), reason), c.allowed);
            // The allowed cases expect an empty text, which every string contains, so the reason
            // is checked only for the refused ones.
            QVERIFY2(reason.contains(c.says), qPrintable(reason));
        }
    }

    void findsthebooks() {
        Radicale server;
        server.makebook("family", "Family");
        const QString root = QString::fromStdString(server.base());
        // From the server's address: its well-known place, the principal, the home.
        Found one = find(root);
        QVERIFY2(one.failure.isEmpty(), qPrintable(one.failure));
        QCOMPARE(names(one.books), QString("Family=/alice/family/"));
        server.makebook("work", "Work");
        QCOMPARE(names(find(root + "/").books),
                 QString("Family=/alice/family/, Work=/alice/work/"));
        // The address of a book is that book.
        QCOMPARE(names(find(root + "/alice/work/").books), QString("Work=/alice/work/"));
    }

    // One server goes through the failures in turn, so the order of the steps matters: it has no
    // book throughout, and it is stopped last.
    void failurestold() {
        Radicale server;
        const QString root = QString::fromStdString(server.base());
        Found f = find(root, "wrong");
        QVERIFY(f.books.isEmpty());
        QVERIFY2(f.failure.contains("refused the user name or password"), qPrintable(f.failure));
        // The password tried is itself the word looked for, which shows that the message does not
        // repeat it.
        QVERIFY(!f.failure.contains("wrong"));
        f = find(root);
        QVERIFY2(f.failure.contains("No address book was found"), qPrintable(f.failure));

        server.freeze();
        // A limit of 1000 ms instead of the usual 30000 keeps the wait short, and the message
        // gives it as 1 second.
        f = find(root, Radicale::password, 1000);
        QVERIFY2(f.failure.contains("did not answer within 1 seconds"), qPrintable(f.failure));
        server.thaw();
        server.stop();
        f = find(root);
        QVERIFY2(f.failure.contains("does not answer"), qPrintable(f.failure));
    }

    // A server that never stops being silent for long, or never stops sending, is left in the
    // end, and says why.
    void answersthatneverendarestopped() {
        // A byte every 100 ms never leaves the 300 ms of silence that would end the request, and
        // 100000 bytes would take 10000 seconds. So it is the limit on the whole answer that must
        // stop it, here 1.2 seconds, four times the 300 ms.
        const DrippingServer slow(100000, 1, 100);  // a byte each tenth of a second
        platform::DavReply r = askonce(slow.url(), 300, platform::DavClient::mostanswer);
        QVERIFY2(r.failure.contains("did not finish its answer within 1.2 seconds"),
                 qPrintable(r.failure));
        // 8 MB are announced in chunks of 64 KB against a limit of 1 MB. Sixteen chunks reach the
        // limit and the next one passes it, long before the 30 seconds are over.
        const DrippingServer huge(qint64{8} << 20, qint64{64} << 10, 0);
        r = askonce(huge.url(), 30000, qint64{1} << 20);
        QVERIFY2(r.failure.contains("sent more than 1 MB in one answer"), qPrintable(r.failure));
        // The part that did arrive is not handed on as if it were an answer.
        QVERIFY(r.body.isEmpty());
    }

    // A password beyond ASCII reaches the server as UTF-8, as it expects it.
    void apasswordbeyondasciiistakeninutf8() {
        Radicale server;
        const QUrl home(QString::fromStdString(server.base()) + "/bob/");
        const QByteArray query = "<propfind xmlns=\"DAV:\"><prop><resourcetype/></prop></propfind>";
        const QString wide = QString::fromUtf8(Radicale::widepassword);
        // The second password is wrong but also goes beyond ASCII. Its 401 shows that the server
        // does check, so the 207 of the first means the bytes arrived as they should.
        for (const auto& [password, status] : {std::pair{wide, 207}, {QString("p\u00e4ss"), 401}}) {
            platform::DavClient client(Radicale::wideuser, password);
            platform::DavReply got;
            QEventLoop loop;
            client.send("PROPFIND", home, query,
                        {{"Depth", "0"}, {"Content-Type", "application/xml"}},
                        [&](const platform::DavReply& r) {
                            got = r;
                            loop.quit();
                        });
            loop.exec();
            // A refusal with 401 is still an answer, so this holds in both rounds and the status
            // is compared separately.
            QVERIFY2(got.answered(), qPrintable(got.failure));
            QCOMPARE(got.status, status);
            QCOMPARE(client.pending(), 0);
        }
    }

    void certificatesthatfailarerefused() {
        Radicale server(true);
        // The failure must say both that the connection is refused as not safe and what is wrong
        // with the certificate.
        const Found f = find(QString::fromStdString(server.base()));
        QVERIFY(f.books.isEmpty());
        QVERIFY2(f.failure.contains("not safe") && f.failure.contains("self-signed"),
                 qPrintable(f.failure));
    }

    // The replies are made by hand with just a status and an address, so no server is asked. The
    // 404 text takes its path from the address, each text must name the host, and the last two
    // cases show the number itself.
    void statusesinwords() {
        const struct {
            int status;
            const char* says;
        } cases[] = {
            {401, "refused the user name or password"},
            {403, "does not allow this user"},
            {404, "has no address book at /alice/x/"},
            {412, "changed while Vellumar worked"},
            {507, "has no room left"},
            {503, "failed (503). Try again later."},
            {418, "answered with an error (418)"},
        };
        for (const auto& c : cases) {
            platform::DavReply r;
            r.status = c.status;
            r.url = QUrl("https://dav.example.org/alice/x/");
            const QString text = platform::explain(r);
            QVERIFY2(text.contains(c.says) && text.contains("dav.example.org"), qPrintable(text));
        }
    }

    // In turn: nothing at all, well-formed markup with the wrong root, an answer cut off inside a
    // response, and an end tag that does not match the open one. Each must fail with a problem
    // given.
    void malformedanswers() {
        const char* cases[] = {
            "",
            "<html><body>Welcome</body></html>",
            "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/a</href>",
            "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response></D:multistatus>",
        };
        for (const char* body : cases) {
            QString problem;
            QVERIFY(!platform::davxml::parse(body, problem));
            QVERIFY(!problem.isEmpty());
        }
    }
};

// Makes a QCoreApplication, which the event loops need, without requiring a display. The moc file
// is included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(DavClientTest)
#include "davclient_test.moc"
