// The lines a card takes, counted without the card editor, against the editor's own count of
// the lines it shows the card in: cards that are hard to wrap, in several fonts, at the card
// window's width, a narrow one and none, and a whole generated deck.
#include <QApplication>
#include <QtTest>
#include <random>
#include <string>
#include <vector>

#include "platform/cardeditor.h"
#include "platform/cardlines.h"
#include "tests/support/realdeck.h"

using platform::CardEditor;
using platform::CardLines;

namespace {

// The editor's own count: the lines it shows, less the empty one after a closing break.
int shownlines(CardEditor& editor, const std::string& card) {
    editor.setcardtext(card);
    const QStringList lines = editor.displayedlines();
    return static_cast<int>(lines.size()) - (lines.back().isEmpty() ? 1 : 0);
}

std::string repeated(const std::string& piece, std::size_t length) {
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

std::vector<std::string> hardcases() {
    std::string everybyte;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') everybyte += static_cast<char>(b);
    return {
        "",
        "\r\n",
        "Adams\r\n",
        "Adams",
        "a\r\n\r\n\r\n\r\nb\r\n\r\n",                            // runs of CR LF
        "\n\r\r\nx\ry\nz\r",                                     // lone CRs and LFs, LF CR
        std::string(200, 'W') + "\r\n" + std::string(495, 'i'),  // words longer than a line
        repeated("Wide Wide Wider ", 495),   // a full card that wraps at every line
        repeated("\tName\t\tValue\t", 300),  // tabs, at and around the wrap
        std::string(80, '\t') + "end",
        "word" + std::string(300, ' ') + "\r\nnext",  // trailing blanks hang past the edge
        "a" + std::string(100, ' ') + "b" + std::string(100, ' ') + "c",
        repeated("AVAVAVAV To Ty Wa Yo LT ", 495),  // kerning pairs
        repeated("extra\xAD"
                 "ordinarily\xAD"
                 "long\xAD"
                 "compound ",
                 495),  // soft hyphens
        repeated("no\xA0"
                 "break\xA0"
                 "here\xA0"
                 "at\xA0"
                 "all ",
                 495),  // no-break spaces
        repeated("(555) 123-4567, ext. 89; ", 495),
        everybyte.substr(0, 120) + "\r\n" + everybyte.substr(120),
        "Smith & Jones Attorneys\r\n\tSuite 5\r\n" + repeated("Notes: call after six. ", 420),
    };
}

// A deck of 5000 cards as varied as can be: words of every length, tabs, runs of blanks, every
// character of the code page, and line breaks of every kind, up to a full card.
std::vector<std::string> generateddeck() {
    std::mt19937 random(21);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::string> deck;
    for (int k = 0; k < 5000; ++k) {
        std::string card;
        const std::size_t length = static_cast<std::size_t>(1 + below(495));
        while (card.size() < length) {
            switch (below(20)) {
                case 0:
                    card += "\r\n";
                    break;
                case 1:
                    card += below(2) ? "\r" : "\n";
                    break;
                case 2:
                    card += '\t';
                    break;
                case 3:
                    card += std::string(static_cast<std::size_t>(1 + below(12)), ' ');
                    break;
                case 4:
                    card += static_cast<char>(0xA0 + below(0x60));
                    break;
                default: {
                    std::string word(static_cast<std::size_t>(1 + below(below(10) ? 9 : 60)), 'x');
                    for (char& c : word) c = static_cast<char>(0x21 + below(0x5E));
                    card += word + ' ';
                }
            }
        }
        card.resize(length);
        deck.push_back(card);
    }
    return deck;
}

QFont font(const char* family, int points, bool bold = false, bool italic = false) {
    QFont f(family);
    f.setPointSize(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

}  // namespace

class CardLinesTest : public QObject {
    Q_OBJECT

private slots:
    void hardcasesineveryfontandwidth() {
        const QFont fonts[] = {QApplication::font(),
                               font("DejaVu Sans", 10),
                               font("DejaVu Sans Mono", 9),
                               font("Liberation Serif", 12, true, true),
                               font("Liberation Sans Narrow", 14),
                               font("Liberation Sans", 20)};
        struct Width {
            int pixels;  // 0: an editor never shown
            const char* name;
        };
        const Width widths[] = {{317, "the card window's"}, {120, "narrow"}, {0, "none yet"}};
        std::vector<std::string> cards = hardcases();
        for (const std::string& card : testsupport::realisticdeck()) cards.push_back(card);
        for (const QFont& f : fonts) {
            for (const Width& w : widths) {
                CardEditor editor;
                editor.setFont(f);
                if (w.pixels > 0) {
                    editor.setFixedSize(w.pixels, 193);
                    editor.show();
                    QVERIFY(QTest::qWaitForWindowExposed(&editor));
                }
                const CardLines lines(editor);
                for (const std::string& card : cards) {
                    QCOMPARE(lines.count(card), shownlines(editor, card));
                    if (QTest::currentTestFailed())
                        qWarning() << f << w.name << QByteArray::fromStdString(card);
                }
            }
        }
    }

    void awholegenerateddeck() {
        CardEditor editor;
        editor.setFixedSize(317, 193);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const CardLines lines(editor);
        int wrapped = 0;
        for (const std::string& card : generateddeck()) {
            const int shown = shownlines(editor, card);
            QCOMPARE(lines.count(card), shown);
            if (QTest::currentTestFailed()) qWarning() << QByteArray::fromStdString(card);
            wrapped += shown > 1 + static_cast<int>(std::count(card.begin(), card.end(), '\n'));
        }
        QVERIFY(wrapped > 1000);  // the deck has lines to wrap, not only lines to count
    }
};

QTEST_MAIN(CardLinesTest)
#include "cardlines_test.moc"
