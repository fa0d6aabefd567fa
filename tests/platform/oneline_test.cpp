// One-line fields turn line breaks into blanks, however the text comes in.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "platform/oneline.h"

class OneLineTest : public QObject {
    Q_OBJECT

private slots:
    void texts() {
        const struct {
            QString in, out;
        } cases[] = {
            {"555-1234", "555-1234"},
            {"555\r\n1234", "555  1234"},
            {"a\tb\x01"
             "c\x7f",
             "a b c "},
            {QString("a") + QChar::ParagraphSeparator + "b" + QChar::LineSeparator, "a b "},
            {QString::fromUtf8("Zoë (555) 1,2"), QString::fromUtf8("Zoë (555) 1,2")},
        };
        // Each control character or separator becomes one blank, with no merging or trimming: CR
        // LF gives two blanks, and a break at the end leaves one there. Letters outside ASCII stay
        // as they are.
        for (const auto& c : cases) QCOMPARE(platform::oneline(c.in), c.out);
    }

    void pasteandtyping() {
        QLineEdit edit;
        // The field doesn't take over a validator it is given; naming it as parent is what gets it
        // deleted.
        edit.setValidator(new platform::OneLineValidator(&edit));
        QApplication::clipboard()->setText("555\n1234");
        edit.paste();
        // Typed after the pasted text, which shows the field still takes keys once the break is a
        // blank.
        QTest::keyClicks(&edit, "9");
        QCOMPARE(edit.text(), "555 12349");
    }
};

QTEST_MAIN(OneLineTest)
#include "oneline_test.moc"
