// The help pages: every topic the program gives has its place, every link leads somewhere, and
// the window moves between them.
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "deck/cardlength.h"
#include "deck/cardtable.h"
#include "deck/deckfile.h"
#include "platform/helpwindow.h"
#include "platform/warningbox.h"

using platform::HelpWindow;

namespace {

// Only the path of the URL is used, so "qrc:/help/index.html#topic1" reads ":/help/index.html" and
// the fragment is left for hasanchor. A page that can't be opened comes back as a null string,
// which the callers see as empty text or a missing anchor.
QString page(const QUrl& url) {
    QFile f(":" + url.path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The match is on exact text, closing quote included, so "topic1" isn't found in a page that holds
// only "topic17". An anchor written with single quotes or with another attribute before its name
// wouldn't count.
bool hasanchor(const QString& html, const QString& name) {
    return html.contains(QString("<a name=\"%1\">").arg(name));
}

}  // namespace

// The tests compare two views of the same pages: the raw HTML that page() reads from the
// resources, and what a HelpWindow shows after a call, a click or a key. Each test builds its own
// window, so no browsing history passes from one to the next.
class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void everytopichasitsplace() {
        HelpWindow help;  // loads the pages
        for (int topic : {1, 6, 13, 14, 15, 16, 17, 18, 19, 20, platform::importtopic,
                          platform::returnaddresstopic, platform::contactstopic, platform::synctopic}) {
            const QUrl url = HelpWindow::topicurl(topic);
            // A number without a topic is answered with the contents page, as the last two checks
            // here show, so a topic that lost its place is caught first by this comparison.
            QVERIFY2(url != HelpWindow::contentsurl(), qPrintable(QString::number(topic)));
            QCOMPARE(url.fragment(), QString("topic%1").arg(topic));
            QVERIFY2(hasanchor(page(url), url.fragment()), qPrintable(url.toString()));
        }
        QCOMPARE(HelpWindow::topicurl(0), HelpWindow::contentsurl());
        QCOMPARE(HelpWindow::topicurl(7), HelpWindow::contentsurl());
    }

    void everylinkleadssomewhere() {
        // Built before the folder is listed, because building the window is what brings the pages
        // in.
        HelpWindow help;
        const QStringList pages = QDir(":/help").entryList({"*.html"});
        QVERIFY(pages.contains("index.html"));
        const QRegularExpression href("href=\"([^\"]*)\"");
        for (const QString& name : pages) {
            const QUrl base("qrc:/help/" + name);
            const QString html = page(base);
            QVERIFY2(html.contains("<h1>"), qPrintable(name));
            for (auto m = href.globalMatch(html); m.hasNext();) {
                // Links resolve against their own page, so "#topic1" in index.html becomes
                // "qrc:/help/index.html#topic1". Since page() looks up only the path among the
                // resources, a link out to the web fails here unless a page has that same path.
                const QUrl target = base.resolved(QUrl(m.next().captured(1)));
                const QString text = page(target);
                QVERIFY2(!text.isEmpty(), qPrintable(name + " -> " + target.toString()));
                if (target.hasFragment())
                    QVERIFY2(hasanchor(text, target.fragment()),
                             qPrintable(name + " -> " + target.toString()));
            }
        }
    }

    // The pages give the program's own figures and names where they tell its limits, and none
    // it does not have.
    void pagessaywhattheprogramdoes_data() {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("never");
        // Taken from the deck's own limit, so a changed limit fails these rows until the pages'
        // text follows.
        const QString cards = QString::number(deck::maxcards);
        QTest::newRow("deck size")
            << 16 << QStringList{cards + " cards", "fills the deck"} << QStringList{"1200"};
        // The prefix is looked for without its last character, so the page needn't show that one.
        QTest::newRow("damaged deck") << 13 << QStringList{QString(deck::damagedprefix).chopped(1)}
                                      << QStringList{"keeps the damaged file as vellumar.bak"};
        QTest::newRow("moving") << 1 << QStringList{"six cards or more", "five or more"}
                                << QStringList{};
        QTest::newRow("import") << platform::importtopic
                                << QStringList{"Add All", "Stop", cards + " cards",
                                               QString::number(deck::maxcardlength)}
                                << QStringList{"1200"};
        QTest::newRow("return address")
            << platform::returnaddresstopic << QStringList{"Alt+X", "four lines"} << QStringList{};
        QTest::newRow("typed address")
            << 19 << QStringList{"Print a Label", "Print an Envelope", "Ctrl+Tab"} << QStringList{};
    }

    // Runs once for each row above, with a new window each time, so a row that fails doesn't stop
    // the others.
    void pagessaywhattheprogramdoes() {
        QFETCH(int, topic);
        QFETCH(QStringList, says);
        QFETCH(QStringList, never);
        HelpWindow help;
        help.showtopic(topic);
        // Line breaks and runs of blanks become single blanks, so a phrase that wraps in the page
        // still matches; the phrases in the rows must have single blanks too.
        const QString text = help.browser()->toPlainText().simplified();
        help.close();
        for (const QString& s : says) QVERIFY2(text.contains(s), qPrintable(s));
        for (const QString& s : never) QVERIFY2(!text.contains(s), qPrintable(s));
    }

    void contentsbackandforward() {
        HelpWindow help;
        help.showtopic(17);
        QVERIFY(help.isVisible());
        QCOMPARE(help.browser()->source(), HelpWindow::topicurl(17));
        QVERIFY(help.browser()->toPlainText().contains("Adding a card"));
        // These are object names, not button labels, and must stay the same as those the window
        // sets.
        auto* contents = help.findChild<QToolButton*>("Contents");
        auto* back = help.findChild<QToolButton*>("Back");
        auto* forward = help.findChild<QToolButton*>("Forward");
        QTest::mouseClick(contents, Qt::LeftButton);
        QCOMPARE(help.browser()->source(), HelpWindow::contentsurl());
        QVERIFY(back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(help.browser()->source(), HelpWindow::topicurl(17));
        // Forward has somewhere to go only once Back has been used, so this check has to follow
        // that click.
        QVERIFY(forward->isEnabled());
        help.close();
    }

    // The tool buttons carry the program's own pictures, on a desktop with no icon theme too.
    void toolbuttonpictures() {
        // Set before the window is built, so that no theme can supply the icons. It holds for the
        // whole application, and so for the tests that run after this one.
        QIcon::setThemeName(QString());
        HelpWindow help;
        for (const char* name : {"Contents", "Back", "Forward"}) {
            auto* button = help.findChild<QToolButton*>(name);
            QVERIFY2(button && !button->icon().pixmap(18, 18).isNull(), name);
        }
    }

    // The keyboard alone follows the links and closes the window.
    void bykeyboard() {
        HelpWindow help;
        help.showcontents();
        // The browser gets the keyboard focus only while its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&help));
        help.browser()->setFocus();
        QTest::keyClick(help.browser(), Qt::Key_Tab);  // the first link
        QTest::keyClick(help.browser(), Qt::Key_Return);
        // Ties the test to the order of the contents page: its first link has to lead to topic 1.
        QCOMPARE(help.browser()->source(), HelpWindow::topicurl(1));
        // Sent to the browser, which has the focus, and not to the window that must close.
        QTest::keyClick(help.browser(), Qt::Key_Escape);
        QVERIFY(!help.isVisible());
    }
};

QTEST_MAIN(HelpWindowTest)
#include "helpwindow_test.moc"
