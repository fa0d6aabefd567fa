// The card window's smaller commands: the clipboard within the card's limit, always on top, the
// card font, the about box and the help.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWindow>

#include "platform/cardeditor.h"
#include "platform/helpwindow.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/Aboutbox.h"
#include "windows/Search.h"
#include "windows/list.h"

namespace {

const std::vector<std::string> twocards = {card("Adams\r\n12 Elm Rd"), card("Baker")};

QPushButton* dialogbutton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    for (auto* box : dialog->findChildren<QDialogButtonBox*>()) {
        if (QPushButton* b = box->button(which)) return b;
    }
    return nullptr;
}

QUrl helpshown(TForm1& f) {
    return f.help()->isVisible() ? f.help()->browser()->source() : QUrl();
}

}  // namespace

class ConveniencesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::clipboard()->clear(); }

    // Cut, Copy and Paste from the menu and the buttons; a paste stops at the card's limit.
    void clipboardwithinthelimit() {
        const std::string long490 = std::string(488, 'x') + "\r\n";  // 490 characters
        CardWindow w;
        w.writedeck({long490, card("Zed")});
        TForm1& f = w.open();
        QClipboard* clip = QApplication::clipboard();

        clip->setText("keep");
        QVERIFY(w.menucommand('E', 'C'));  // Copy with nothing selected
        QCOMPARE(clip->text(), "keep");
        QVERIFY(!f.Memo1->modified());

        clip->setText("0123456789");
        f.Memo1->moveCursor(QTextCursor::End);
        QVERIFY(w.menucommand('E', 'P'));
        QCOMPARE(f.Memo1->cardlength(), 495);
        QVERIFY(f.Memo1->cardtext().ends_with("\r\n01234"));
        QVERIFY(f.Memo1->modified());
        w.clickbutton(8);  // Paste again: the card is full
        QCOMPARE(f.Memo1->cardlength(), 495);

        // Cut frees room that Paste may fill, a line break counting two.
        QTextCursor c = f.Memo1->textCursor();
        c.setPosition(0);
        c.setPosition(3, QTextCursor::KeepAnchor);
        f.Memo1->setTextCursor(c);
        w.clickbutton(6);
        QCOMPARE(clip->text(), "xxx");
        QCOMPARE(f.Memo1->cardlength(), 492);
        clip->setText("a\nbcd");
        w.clickbutton(8);
        QCOMPARE(f.Memo1->cardlength(), 495);
        QVERIFY(f.Memo1->cardtext().starts_with("a\r\nxx"));  // "bcd" did not fit

        // Copy from the button, and the edits are stored when the card is left.
        c = f.Memo1->textCursor();
        c.setPosition(0);
        c.setPosition(3, QTextCursor::KeepAnchor);
        f.Memo1->setTextCursor(c);
        w.clickbutton(7);
        QCOMPARE(clip->text(), "a\nx");
        w.clickbutton(5);
        QCOMPARE(w.deckfile()[0].substr(0, 5), "a\r\nxx");
        QCOMPARE(w.deckfile()[0].size(), std::size_t{497});
    }

    // The first use keeps the window above the others, the second ends that; the window keeps
    // its place and size, and the item's caption says what it will do.
    void alwaysontoptwice() {
        CardWindow w;
        w.writedeck(twocards);
        TForm1& f = w.open();
        const QRect before = f.frameGeometry();
        QCOMPARE(f.AlwaysonTop1->text(), "&Always on Top");
        QVERIFY(!f.ontop);

        QVERIFY(w.menucommand('M', 'A'));
        QVERIFY(f.ontop);
        QCOMPARE(f.AlwaysonTop1->text(), "Resume &Normal Pos.");
        QVERIFY(f.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.isVisible());
        QCOMPARE(f.frameGeometry(), before);

        // The help opened from it comes up over it, not behind.
        QTest::keyClick(f.Memo1, Qt::Key_F1);
        QVERIFY(f.help()->isVisible());
        QVERIFY(f.help()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

        QVERIFY(w.menucommand('M', 'N'));
        QVERIFY(!f.help()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        f.help()->close();
        QVERIFY(!f.ontop);
        QCOMPARE(f.AlwaysonTop1->text(), "&Always on Top");
        QVERIFY(!f.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(f.frameGeometry(), before);
        QVERIFY(f.isVisible());

        // Not kept: the next start is a normal window, whatever this one was at its end.
        QVERIFY(w.menucommand('M', 'A'));
        QVERIFY(w.closewindow());
        TForm1& g = w.open();
        QVERIFY(!g.ontop);
        QCOMPARE(g.AlwaysonTop1->text(), "&Always on Top");
        QVERIFY(!g.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Cancel leaves the card font as it was and still writes the settings; OK takes the font,
    // and OK with nothing changed leaves it as it was, plain and named as before.
    void setfont_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("change");
        QTest::newRow("Cancel") << false << false;
        QTest::newRow("OK") << true << true;
        QTest::newRow("OK with no change") << true << false;
    }

    void setfont() {
        QFETCH(bool, accept);
        QFETCH(bool, change);
        CardWindow w;
        w.writedeck(twocards);
        const std::string ini = "[Position]\nTop=0\n[Params]\nLastCard=2\n";
        w.writeini(ini);
        TForm1& f = w.open();
        QCOMPARE(w.settings(), ini);
        const QFont before = f.Memo1->font();
        bool fontdialog = false;
        ModalScript driver;
        driver.then<QFontDialog>([&](QFontDialog& window) {
            auto* dialog = &window;
            fontdialog = true;
            // The card's font as the desktop draws it.
            QCOMPARE(dialog->currentFont().family(), QFontInfo(before).family());
            if (change) {
                QFont chosen("Liberation Serif");
                chosen.setPointSize(14);
                chosen.setBold(true);
                chosen.setUnderline(true);
                dialog->setCurrentFont(chosen);
            }
            QTest::mouseClick(
                dialogbutton(dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                Qt::LeftButton);
        });
        QVERIFY(w.menucommand('M', 'F'));
        QVERIFY(fontdialog);
        const std::string written = w.settings();
        QVERIFY(written != ini);
        QVERIFY(written.find("LastCard=2") != std::string::npos);
        QVERIFY(written.find("[Font]") != std::string::npos);
        if (change) {
            QCOMPARE(f.Memo1->font().family(), "Liberation Serif");
            QVERIFY(f.Memo1->font().bold() && f.Memo1->font().underline());
            for (const char* line : {"Name=Liberation Serif\n", "Size=14\n", "Style1=fsbold\n",
                                     "Style3=fsunderline\n", "Style2=\n", "Pitch=fpdefault\n"})
                QVERIFY2(written.find(line) != std::string::npos, line);
        } else {
            QCOMPARE(f.Memo1->font(), before);
            QVERIFY(!f.Memo1->font().italic());
            QVERIFY(written.find("Name=System\n") != std::string::npos);
            QVERIFY(written.find("Size=10\n") != std::string::npos);
            QVERIFY(written.find("Style2=\n") != std::string::npos);
        }
    }

    void aboutbox() {
        CardWindow w;
        w.writedeck(twocards);
        TForm1& f = w.open();
        QString product, version, folder;
        QUrl help;
        ModalScript driver;
        driver.then<TAboutBox1>([&](TAboutBox1& window) {
            auto* box = &window;
            QVERIFY(QTest::qWaitFor([&] { return box->ProductName->text() != "Vellumar 2.0"; }));
            product = box->ProductName->text();
            version = box->Version->text();
            folder = box->Folder->text();
            QCOMPARE(box->size(), QSize(325, 213));
            QVERIFY(box->OKButton->hasFocus());
            QTest::keyClick(box, Qt::Key_F1);
            help = helpshown(f);
            QTest::mouseClick(box->OKButton, Qt::LeftButton);
        });
        QVERIFY(w.menucommand('H', 'A'));
        QVERIFY(driver.done());
        QCOMPARE(product, "Vellumar 2.06");
        QCOMPARE(version, "");
        QVERIFY(folder.contains(QString::fromStdString(w.dir().path().string())));
        QCOMPARE(help, platform::HelpWindow::topicurl(6));
        QVERIFY(!f.aboutbox().isVisible());
        QCOMPARE(f.aboutbox().result(), QDialog::Accepted);
        QVERIFY(w.boxtexts().isEmpty());
    }

    // The windows of a fixed size have a dialog's frame: without the customising hint the window
    // manager would give them buttons to minimise and maximise them.
    void fixedwindowsframe() {
        CardWindow w;
        w.writedeck(twocards);
        TForm1& f = w.open();
        for (QWidget* window :
             std::initializer_list<QWidget*>{&f.searchwindow(), &f.cardlist(), &f.aboutbox()}) {
            const Qt::WindowFlags flags = window->windowFlags();
            QVERIFY2(flags.testFlag(Qt::CustomizeWindowHint), qPrintable(window->objectName()));
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!flags.testAnyFlags(Qt::WindowMinMaxButtonsHint));
        }
    }

    // F1 in the card window is topic 1; Help > Index is the contents.
    void helpfromthecardwindow() {
        CardWindow w;
        w.writedeck(twocards);
        TForm1& f = w.open();
        QVERIFY(!f.help()->isVisible());
        QTest::keyClick(f.Memo1, Qt::Key_F1);
        QCOMPARE(helpshown(f), platform::HelpWindow::topicurl(1));
        QVERIFY(f.help()->browser()->toPlainText().contains("card window"));
        QVERIFY(!f.Memo1->modified());
        f.help()->close();
        QVERIFY(w.menucommand('H', 'I'));
        QCOMPARE(helpshown(f), platform::HelpWindow::contentsurl());
        // The search window and the card list are about finding a card.
        QVERIFY(w.menucommand('C', 'S'));
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f.searchwindow(); }));
        QTest::keyClick(f.searchwindow().Edit1, Qt::Key_F1);
        QCOMPARE(helpshown(f), platform::HelpWindow::topicurl(6));
    }

    // F1 in a real box opens that box's topic, and the help takes input while the box waits.
    void f1inarealbox() {
        CardWindow w(CardWindow::realboxes);
        w.writedeck(twocards);
        TForm1& f = w.open();
        QVERIFY(w.menucommand('C', 'S'));
        TForm4& s = f.searchwindow();
        s.Edit1->setText("nowhere");
        QString text;
        QUrl help;
        bool helpusable = false;
        ModalScript driver;
        driver.then<QMessageBox>([&](QMessageBox& window) {
            auto* box = &window;
            text = box->text();
            QTest::keyClick(box->focusWidget(), Qt::Key_F1);
            help = helpshown(f);
            auto* contents = f.help()->findChild<QToolButton*>("Contents");
            QTest::mouseClick(contents, Qt::LeftButton);
            helpusable = helpshown(f) == platform::HelpWindow::contentsurl();
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        QTest::mouseClick(s.BitBtn1, Qt::LeftButton);
        QVERIFY(driver.done());
        QCOMPARE(text, "The specified string was not found.");
        QCOMPARE(help, platform::HelpWindow::topicurl(6));
        QVERIFY(helpusable);
        QVERIFY(f.help()->isVisible());
    }
};

QTEST_MAIN(ConveniencesTest)
#include "conveniences_test.moc"
