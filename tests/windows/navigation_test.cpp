// Showing and leaving cards: the notebook ring, the four buttons, the letter strip, and the
// edit that is stored when the user leaves a card.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleOptionTab>
#include <QTest>
#include <QToolButton>

#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "tests/windows/cardwindow.h"

namespace {

// 'Adams' .. 'Jones', ten cards.
std::vector<std::string> tencards() {
    std::vector<std::string> cards;
    for (const char* name :
         {"Adams", "Baker", "Clark", "Davis", "Evans", "Frank", "Green", "Hill", "Irwin", "Jones"})
        cards.push_back(card(name));
    return cards;
}

std::vector<std::string> firstcards(int n) {
    auto cards = tencards();
    cards.resize(static_cast<std::size_t>(n));
    return cards;
}

}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT

private slots:
    void buttons_data() {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("to");
        QTest::newRow("forward from the last") << 10 << 10 << 5 << 1;
        QTest::newRow("back from the first") << 10 << 1 << 4 << 10;
        QTest::newRow("page back keeps the ring") << 10 << 2 << 2 << 8;
        QTest::newRow("page forward") << 10 << 9 << 3 << 3;
        QTest::newRow("five cards: no single steps") << 5 << 3 << 5 << 3;
        QTest::newRow("five cards: back neither") << 5 << 3 << 4 << 3;
        QTest::newRow("five cards: pages") << 5 << 3 << 3 << 2;
        QTest::newRow("four cards: nothing") << 4 << 2 << 3 << 2;
        QTest::newRow("four cards: nothing back") << 4 << 2 << 2 << 2;
    }

    void buttons() {
        QFETCH(int, cards);
        QFETCH(int, from);
        QFETCH(int, button);
        QFETCH(int, to);
        CardWindow w;
        w.writedeck(firstcards(cards));
        w.writeini(lastcardsettings(from));
        TForm1& f = w.open();
        const ino_t deck = w.inode();
        w.clickbutton(button);
        QCOMPARE(f.table.curcard, to);
        QCOMPARE(f.Label3->text(), QString::number(to));
        QCOMPARE(f.Memo1->cardtext(), f.table.card(to));
        QCOMPARE(w.inode(), deck);  // nothing edited, nothing written
        QVERIFY(w.boxtexts().isEmpty());
    }

    void notebookring() {
        CardWindow w;
        w.writedeck(tencards());
        w.writeini(lastcardsettings(9));
        TForm1& f = w.open();
        auto* tabs = f.notebooktabs();
        QCOMPARE(w.notebookcaptions(), (QStringList{"9-Irwin", "10-Jones", "1-Adams", "2-Baker"}));
        w.clicktab(tabs, 1);  // the next card, on the second tab
        QCOMPARE(f.table.curcard, 10);
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(w.notebookcaptions(), (QStringList{"9-Irwin", "10-Jones", "1-Adams", "2-Baker"}));
        QCOMPARE(f.Label3->text(), "10");
        w.clicktab(tabs, 2);  // across the wrap
        QCOMPARE(f.table.curcard, 1);
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(w.notebookcaptions(), (QStringList{"9-Irwin", "10-Jones", "1-Adams", "2-Baker"}));
        QVERIFY(f.Memo1->hasFocus());
        // The arrow keys walk the tabs round.
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Right);
        QTest::keyClick(tabs, Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(f.table.curcard, 9);
        // The selected tab again: nothing at all.
        QSignalSpy changed(tabs, &QTabBar::currentChanged);
        w.clicktab(tabs, 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.table.curcard, 9);
    }

    // An index line too long for its tab is cut at its end, with a mark: the card number it
    // begins with stays whole (centred and cut at both sides, '12-…' could read as '2-…').
    void alongindexlinekeepsitsnumber() {
        CardWindow w;
        w.writedeck({card("Abbottsford & Finch Company Limited"), card("Baker")});
        TForm1& f = w.open();
        f.resize(300, f.height());  // narrower than designed: tabs of some 70 pixels
        QTRY_VERIFY(f.notebooktabs()->tabRect(0).width() < 90);
        struct Labels : QProxyStyle {
            using QProxyStyle::QProxyStyle;
            mutable QStringList drawn;
            void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const override {
                if (element == CE_TabBarTabLabel)
                    drawn << qstyleoption_cast<const QStyleOptionTab*>(option)->text;
                QProxyStyle::drawControl(element, option, painter, widget);
            }
        } labels(f.notebooktabs()->style()->name());
        f.notebooktabs()->setStyle(&labels);
        f.notebooktabs()->grab();
        f.notebooktabs()->setStyle(nullptr);
        QVERIFY(!labels.drawn.isEmpty());
        const QString first = labels.drawn.filter(QRegularExpression("^1-")).value(0);
        QVERIFY2(first.startsWith("1-Abbott") && first.endsWith(QChar(0x2026)), qPrintable(first));
        QVERIFY(labels.drawn.contains("2-Baker"));
    }

    void blanktabsonasmalldeck() {
        CardWindow w;
        w.writedeck(firstcards(3));
        TForm1& f = w.open();
        auto* tabs = f.notebooktabs();
        QCOMPARE(w.notebookcaptions(), (QStringList{"1-Adams", "2-Baker", "3-Clark", ""}));
        QSignalSpy changed(tabs, &QTabBar::currentChanged);
        w.type("X");  // stored even though the click is refused
        w.clicktab(tabs, 3);
        QCOMPARE(changed.count(), 0);  // the refused tab never shows
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(w.deckfile()[2], card("XAdams"));
    }

    void letterstrip() {
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker"), card("Davis")});
        TForm1& f = w.open();
        auto* strip = f.TabSet1;
        QCOMPARE(strip->currentIndex(), 1);  // 'A'
        w.clicktab(strip, 3);                // "C": the first card from C on
        QCOMPARE(f.table.curcard, 3);
        QCOMPARE(strip->currentIndex(), 3);  // the strip stays on the letter clicked
        w.clicktab(strip, 24);               // "X": nothing from X on, card 1
        QCOMPARE(f.table.curcard, 1);
        QCOMPARE(strip->currentIndex(), 24);
        w.clicktab(strip, 2);
        QCOMPARE(f.table.curcard, 2);
        w.clicktab(strip, 0);  // "#" is always card 1
        QCOMPARE(f.table.curcard, 1);
        f.SpeedButton[3]->click();  // nothing: three cards
        // The selected letter does not jump.
        w.clicktab(strip, 2);
        f.table.curcard = 3;
        f.showcard();
        w.clicktab(strip, 2);
        QCOMPARE(f.table.curcard, 3);
    }

    // Every letter of the strip is drawn whole at any width of the window, down to the least
    // the window takes, as wide as it is drawn alone in the strip's font.
    void letterstripletterswholeateverywidth_data() {
        QTest::addColumn<int>("width");
        for (int width : {457, 600, 900, 120})  // 120: the least it takes
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }

    void letterstripletterswholeateverywidth() {
        QFETCH(int, width);
        CardWindow w;
        w.writedeck({card("Adams"), card("Wright")});
        TForm1& f = w.open();
        f.resize(width, 450);
        QCoreApplication::processEvents();
        auto* strip = f.TabSet1;
        // The columns that hold ink, where the text is drawn black on the strip's grey.
        const auto inkcolumns = [](const QImage& image, const QRect& area) {
            int columns = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                bool ink = false;
                for (int y = area.top() + 2; y < area.bottom() - 2 && !ink; ++y)
                    ink = qGray(image.pixel(x, y)) < 100;
                columns += ink ? 1 : 0;
            }
            return columns;
        };
        const QImage drawn = strip->grab().toImage();
        for (int tab = 0; tab < 27; ++tab) {
            const QRect r = strip->tabRect(tab);
            QVERIFY(r.left() >= 0 && r.right() < strip->width());
            QImage alone(40, r.height(), QImage::Format_RGB32);
            alone.fill(strip->palette().color(QPalette::Button));
            QPainter painter(&alone);
            painter.setFont(strip->font());
            painter.setPen(Qt::black);
            painter.drawText(alone.rect(), Qt::AlignCenter, strip->tabText(tab));
            painter.end();
            const int whole = inkcolumns(alone, alone.rect());
            QVERIFY2(whole > 0, qPrintable(strip->tabText(tab)));
            QVERIFY2(inkcolumns(drawn, r) >= whole - 1, qPrintable(QString("%1: %2 of %3 columns")
                                                                       .arg(strip->tabText(tab))
                                                                       .arg(inkcolumns(drawn, r))
                                                                       .arg(whole)));
        }
    }

    void litealphamarksthefirstletter_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("tab");
        QTest::newRow("lower case") << "smith" << 19;
        QTest::newRow("a digit") << "1st Street Deli" << 0;
        QTest::newRow("a leading blank") << " Adams" << 0;
        QTest::newRow("a bracket leaves it") << "[note]" << 2;
        QTest::newRow("an accent leaves it") << QString::fromUtf8("\xC3\x89mile") << 2;
        QTest::newRow("an empty first line leaves it") << "\r\nLine two" << 2;
    }

    void litealphamarksthefirstletter() {
        QFETCH(QString, first);
        QFETCH(int, tab);
        CardWindow w;
        w.writedeck({card("Baker")});
        TForm1& f = w.open();
        QCOMPARE(f.TabSet1->currentIndex(), 2);
        f.Memo1->setcardtext(first.toLatin1().toStdString());
        f.litealpha();
        QCOMPARE(f.TabSet1->currentIndex(), tab);
        QVERIFY(f.alphaready);
    }

    // An edit that moves its card is written once, and the move goes on from its new place.
    void editmovesthecard() {
        CardWindow w;
        w.writedeck(tencards());
        TForm1& f = w.open();
        const std::vector<std::string> before = w.deckfile();
        f.Memo1->selectAll();
        w.type("Zeller");
        w.clickbutton(5);
        std::vector<std::string> after = tencards();
        after.erase(after.begin());
        after.push_back(card("Zeller"));
        QCOMPARE(w.deckfile(), after);
        QCOMPARE(w.deckfile("vellumar.bak"), before);  // one write: the backup is the old deck
        QCOMPARE(f.table.curcard, 1);
        QCOMPARE(f.Memo1->cardtext(), card("Baker"));
        QVERIFY(!f.table.deckchanged);
    }

    // The letter's first card is looked up after the edit is stored.
    void letterjumpafteraneditthatmovesthecard() {
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker"), card("Clark"), card("Davis")});
        w.writeini(lastcardsettings(2));
        TForm1& f = w.open();
        f.Memo1->selectAll();
        w.type("Zorn");
        w.clicktab(f.TabSet1, 3);  // "C"
        QCOMPARE(f.Memo1->cardtext(), card("Clark"));
        QCOMPARE(w.deckfile()[3], card("Zorn"));
    }

    void anemptiedcardisrefusedandthemovegoeson() {
        CardWindow w;
        w.writedeck(tencards());
        TForm1& f = w.open();
        const ino_t deck = w.inode();
        f.Memo1->selectAll();
        QTest::keyClick(f.Memo1, Qt::Key_Delete);
        w.clickbutton(5);
        QCOMPARE(w.boxtexts(),
                 QStringList{"There is no data in this card please use the delete action."});
        QCOMPARE(f.table.card(1), card("Adams"));
        QCOMPARE(f.table.curcard, 2);
        QCOMPARE(w.inode(), deck);
    }

    // Every change the user makes counts, also one that leaves the text as it was.
    void aneditthatleavesthetextequalisstillwritten_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("typed and taken back") << "undone";
        QTest::newRow("a letter typed over itself") << "over";
        QTest::newRow("pasted over the same text") << "paste";
    }

    void aneditthatleavesthetextequalisstillwritten() {
        QFETCH(QString, edit);
        CardWindow w;
        w.writedeck(tencards());
        TForm1& f = w.open();
        const ino_t deck = w.inode();
        if (edit == "undone") {
            w.type("x");
            QTest::keyClick(f.Memo1, Qt::Key_Backspace);
        } else if (edit == "over") {
            QTest::keyClick(f.Memo1, Qt::Key_Right, Qt::ShiftModifier);
            w.type("A");
        } else {
            QApplication::clipboard()->setText("Adams");
            QTest::keyClick(f.Memo1, Qt::Key_End, Qt::ShiftModifier);
            QVERIFY(w.menucommand('E', 'P'));
        }
        QCOMPARE(f.Memo1->cardtext(), card("Adams"));
        QVERIFY(f.Memo1->modified());
        w.clickbutton(5);
        QVERIFY(w.inode() != deck);
        QCOMPARE(w.deckfile(), tencards());
    }

    // A change of tab that is refused leaves the keyboard in the card, the caret where it was.
    void arefusedchangeleavesthefocusinthecard_data() {
        QTest::addColumn<bool>("entering");
        QTest::addColumn<bool>("letters");
        QTest::addColumn<int>("tab");
        QTest::newRow("a card tab during entry") << true << false << 2;
        QTest::newRow("a letter during entry") << true << true << 5;
        QTest::newRow("a blank card tab") << false << false << 3;
    }

    void arefusedchangeleavesthefocusinthecard() {
        QFETCH(bool, entering);
        QFETCH(bool, letters);
        QFETCH(int, tab);
        CardWindow w;
        w.writedeck(firstcards(3));
        TForm1& f = w.open();
        if (entering) QVERIFY(w.menucommand('C', 'A'));
        f.Memo1->selectAll();
        w.type("Ann Lee");
        QTest::keyClick(f.Memo1, Qt::Key_Left);
        QTest::keyClick(f.Memo1, Qt::Key_Left);
        w.clicktab(letters ? f.TabSet1 : f.notebooktabs(), tab);
        QCOMPARE(w.boxtexts().size(), entering ? 1 : 0);
        QVERIFY(f.Memo1->hasFocus());
        w.type("X");
        QCOMPARE(f.Memo1->toPlainText(), "Ann LXee");
        QCOMPARE(f.table.curcard, entering ? 0 : 1);
    }

    void everymoveisrefusedduringentry() {
        CardWindow w;
        w.writedeck(tencards());
        TForm1& f = w.open();
        QVERIFY(w.menucommand('C', 'A'));
        QSignalSpy notebook(f.notebooktabs(), &QTabBar::currentChanged);
        QSignalSpy strip(f.TabSet1, &QTabBar::currentChanged);
        w.clicktab(f.notebooktabs(), 2);
        w.clicktab(f.TabSet1, 5);
        f.SpeedButton5Click();
        QCOMPARE(w.boxtexts().size(), 3);
        QCOMPARE(notebook.count() + strip.count(), 0);
        QCOMPARE(f.table.curcard, 0);
    }
};

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
