// The synchronisation's password in the desktop's secret service: kept, found again, forgotten,
// and written to no file in the clear. (Without a secret service: windows.synchronize.)
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QTest>

#include "platform/keyring.h"

namespace {

const QString address = "https://dav.example.org/alice/contacts/";
const QString secret = "correct-horse-battery";

bool write(const QString& password, QString* error = nullptr) {
    bool kept = false;
    QEventLoop loop;
    platform::writepassword(address, "alice", password, [&](bool k, QString e) {
        kept = k;
        if (error) *error = e;
        loop.quit();
    });
    loop.exec();
    return kept;
}

std::pair<platform::Kept, QString> read() {
    std::pair<platform::Kept, QString> got;
    QEventLoop loop;
    platform::readpassword(address, "alice", [&](platform::Kept k, QString p, QString) {
        got = {k, p};
        loop.quit();
    });
    loop.exec();
    return got;
}

// Whether any file under the home holds the text as it is.
bool inanyfile(const QString& text) {
    QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8())) return true;
    }
    return false;
}

}  // namespace

class PasswordTest : public QObject {
    Q_OBJECT

private slots:
    void keptfoundandforgotten() {
        QString error;
        QVERIFY2(write(secret, &error), qPrintable(error));
        QCOMPARE(read(), std::pair(platform::Kept::found, secret));
        QVERIFY(!inanyfile(secret));
        QVERIFY(write("another-one"));
        QCOMPARE(read().second, QString("another-one"));
        QEventLoop loop;
        platform::forgetpassword(address, "alice", [&] { loop.quit(); });
        loop.exec();
        QCOMPARE(read().first, platform::Kept::notfound);
    }
};

QTEST_GUILESS_MAIN(PasswordTest)
#include "password_test.moc"
