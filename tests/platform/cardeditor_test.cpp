// The card editor: the length limit on every way text comes in, the code page at its boundary,
// the modified flag and the lines as displayed, and as counted for a card it does not show.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>
#include <memory>

#include "platform/cardeditor.h"
#include "platform/cardlines.h"

using platform::CardEditor;

namespace {

// Used as a column type in the insertion table, so one set of rows can drive all three ways in.
enum class Route { paste, drop, inputmethod };

// One byte and no line break for each character, so n is also the card length. The tables work
// against a limit of 495 bytes: xs(490) leaves room for five more.
QByteArray xs(int n) {
    return QByteArray(n, 'x');
}

// The size goes along with the pointer, so the length does not depend on a terminating zero. The
// view borrows the memory of card, which outlives the call.
void load(CardEditor& editor, const QByteArray& card) {
    editor.setcardtext(std::string_view(card.constData(), card.size()));
}

// The bytes are copied without decoding, so a code page byte such as \x80 is compared as it stands
// and not taken for UTF-8.
QByteArray text(const CardEditor& editor) {
    return QByteArray::fromStdString(editor.cardtext());
}

// Selects [from, to); from == to only places the cursor, -1 puts it at the end.
void select(CardEditor& editor, int from, int to) {
    // textCursor() hands out a copy, so nothing changes in the editor until setTextCursor() below.
    QTextCursor c = editor.textCursor();
    if (from < 0) {
        c.movePosition(QTextCursor::End);
    } else {
        // The first call moves the anchor too, the second only the cursor, which leaves [from, to)
        // selected. Positions count a line break as one, while the card length counts it as two.
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
    }
    editor.setTextCursor(c);
}

// Types one code point per key as a keyboard does; "\n" is Enter and U+2028 Shift+Enter.
// (QTest::keyClicks sends Latin-1 only.)
void type(QWidget* w, const QString& keys) {
    // Going by code points keeps an emoji one key press; stepping through the QString would send
    // its two surrogates as separate keys.
    for (const char32_t c : keys.toUcs4()) {
        if (c == u'\n') {
            QTest::keyClick(w, Qt::Key_Return);
        } else if (c == QChar::LineSeparator) {
            QTest::keyClick(w, Qt::Key_Return, Qt::ShiftModifier);
        } else {
            // Beyond ASCII no key code is looked up; the character travels in the event's text,
            // which for an emoji is two QChars long.
            const Qt::Key key = c < 0x80 ? QTest::asciiToKey(char(c)) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, w, key, QString::fromUcs4(&c, 1), Qt::NoModifier);
        }
    }
}

// Drops text at the end of the card, as from another program.
void drop(CardEditor& editor, const QString& what) {
    // The events hold only a pointer to this, so it has to live until the drop has been handled.
    QMimeData data;
    data.setText(what);
    // A copy again: it serves to find the point where the text ends, and the editor's own cursor
    // stays where it was.
    QTextCursor end = editor.textCursor();
    end.movePosition(QTextCursor::End);
    const QPoint at = editor.cursorRect(end).center();
    // Enter, move and drop follow each other as in a real drag, all at the same point. They go to
    // the viewport, since that is the part of a scroll area that receives mouse and drag events.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &move);
    QDropEvent dropevent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &dropevent);
}

// from counts from the cursor and length is how many characters the commit replaces: -2 and 2
// replace the two before the cursor. With both at 0 the text goes in at the cursor or over the
// selection.
void commit(CardEditor& editor, const QString& committed, int from = 0, int length = 0) {
    QInputMethodEvent e;
    e.setCommitString(committed, from, length);
    QApplication::sendEvent(&editor, &e);
}

// Goes by way of the application's clipboard, so whatever an earlier step copied there is
// replaced.
void paste(CardEditor& editor, const QString& pasted) {
    QApplication::clipboard()->setText(pasted);
    editor.paste();
}

}  // namespace

// QtTest calls init() and cleanup() around each test function and around each row of its data, so
// no test sees the card, undo history or flag left by another. A slot whose name ends in _data
// fills the table for the slot of the same name without it.
class CardEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CardEditor> editor;

private slots:
    // Font and size are fixed because scrolling, wrapping and the point of a drop depend on them.
    // The editor is shown so that it lays out its text at a real width.
    void init() {
        editor = std::make_unique<CardEditor>();
        QFont font("DejaVu Sans Mono");
        font.setPixelSize(12);
        editor->setFont(font);
        editor->setFixedSize(640, 480);
        editor->show();
    }
    void cleanup() { editor.reset(); }

    // from and to are handed to select(), so -1 means the end of the card. Each key is judged on
    // its own: one that does not fit is refused, and a later, smaller one may still go in.
    void typing_data() {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("expected");
        // 490 and five letters make 495; f, g and h are refused.
        QTest::newRow("stops mid-string") << xs(490) << -1 << -1 << "abcdefgh" << xs(490) + "abcde";
        // Enter takes 492 to 494, a makes 495, and b no longer fits.
        QTest::newRow("Enter counts two") << xs(492) << -1 << -1 << "\nab" << xs(492) + "\r\na";
        // A break would make 496, so Enter does nothing, but the z after it takes the last byte.
        QTest::newRow("Enter refused with one left")
            << xs(494) << -1 << -1 << "\nz" << xs(494) + "z";
        QTest::newRow("Shift+Enter is a plain break")
            << QByteArray("ab") << 1 << 1 << QString(QChar::LineSeparator) << QByteArray("a\r\nb");
        // The a replaces three characters and leaves 493, b and c fill the card to 495, and d is
        // refused.
        QTest::newRow("over a selection at the limit")
            << xs(495) << 492 << 495 << "abcd" << xs(492) + "abc";
        QTest::newRow("over-long card takes nothing") << xs(600) << -1 << -1 << "a\n" << xs(600);
        // Without the five selected characters the card still has 595, over the limit, yet the a
        // goes in because the card does not grow by it. The selection is then gone, and b is
        // refused.
        QTest::newRow("over-long card, over a selection") << xs(600) << 0 << 5 << "ab"
                                                          << "a" + xs(595);
        QTest::newRow("euro has a byte") << QByteArray() << -1 << -1 << "€" << QByteArray("\x80");
        QTest::newRow("no byte") << QByteArray() << -1 << -1 << "Āb" << QByteArray("?b");
        // The emoji is two UTF-16 units but one character, so it must not turn into two question
        // marks.
        QTest::newRow("emoji is one ?")
            << QByteArray() << -1 << -1 << "a\U0001F600b" << QByteArray("a?b");
        // The question mark standing in for the first character fills the card to 495, so the euro
        // has no room left.
        QTest::newRow("? counts against the limit") << xs(494) << -1 << -1 << "Ā€" << xs(494) + "?";
        // An accent typed after its letter, as a keyboard with combining keys sends it.
        QTest::newRow("accent composes with its letter")
            << QByteArray() << -1 << -1 << "e\u0301te\u0300" << QByteArray("\xE9t\xE8");
        // The e fills the card. The accent then turns it into the single byte \xE9, so the length
        // stays 495 and the full card must not refuse it.
        QTest::newRow("accent composes at the limit")
            << xs(494) << -1 << -1 << "e\u0301" << xs(494) + "\xE9";
        // The accent replaces the selected "bc" and joins the a in front of it, leaving one byte,
        // \xE4.
        QTest::newRow("accent over a selection")
            << QByteArray("abc") << 1 << 3 << "\u0308" << QByteArray("\xE4");
        // The first accent follows a line break and has no letter to join; the second follows a q,
        // for which there is no accented character. Each becomes a question mark.
        QTest::newRow("accent with no letter of its own")
            << QByteArray("q\r\n") << -1 << -1 << "\u0301q\u0301" << QByteArray("q\r\n?q?");
    }

    void typing() {
        QFETCH(QByteArray, card);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, keys);
        QFETCH(QByteArray, expected);
        load(*editor, card);
        select(*editor, from, to);
        type(editor.get(), keys);
        QCOMPARE(text(*editor), expected);
        // The length the editor reports has to agree with the bytes it hands out, each break
        // counted as two.
        QCOMPARE(editor->cardlength(), int(expected.size()));
    }

    // Alt with a letter that nothing took types nothing into the card; AltGr's characters,
    // which come without Alt, are typed.
    void altwithaletterisnotyping() {
        // Loading leaves the cursor at the start, so whatever is accepted later stands before
        // "card".
        load(*editor, "card");
        QTest::sendKeyEvent(QTest::Click, editor.get(), Qt::Key_Z, "z", Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Click, editor.get(), Qt::Key_Q, "Q",
                            Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(text(*editor), QByteArray("card"));
        QVERIFY(!editor->document()->isModified());
        QTest::sendKeyEvent(QTest::Click, editor.get(), Qt::Key_E, "\u20AC",
                            Qt::GroupSwitchModifier);
        QTest::sendKeyEvent(QTest::Click, editor.get(), Qt::Key_Z, "z", Qt::NoModifier);
        QCOMPARE(text(*editor), QByteArray("\x80zcard"));  // where the cursor was
    }

    // Pasting, dropping and input-method commits each bring a whole text at once.
    void insertion_data() {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QByteArray>("expected");
        // Half of a surrogate pair, which is no character by itself; the row for characters
        // without a byte expects a question mark for it.
        const QString lonesurrogate(QChar(0xD800));
        const std::pair<Route, const char*> routes[] = {
            {Route::paste, "paste"}, {Route::drop, "drop"}, {Route::inputmethod, "commit"}};
        for (const auto& [route, name] : routes) {
            // The name is copied in the capture because a structured binding cannot be captured
            // directly before C++20. It goes in front of each description, so the same row can be
            // told apart for each route.
            const auto row = [name = name](const char* what) -> QTestData& {
                return QTest::addRow("%s: %s", name, what);
            };
            row("cut at the limit")
                << route << xs(490) << -1 << -1 << "abcdefgh" << xs(490) + "abcde";
            // 490 and "ab" make 492, the break 494 and c 495; d is cut off. Counting CR and LF as
            // two breaks would have left no room for the c.
            row("CR LF is one break, counted two")
                << route << xs(490) << -1 << -1 << "ab\r\ncd" << xs(490) + "ab\r\nc";
            // Unlike typing, where the z after a refused Enter still goes in, an inserted text
            // ends at the first thing that does not fit, so that no later part is joined to the
            // wrong line.
            row("a break that does not fit ends it")
                << route << xs(494) << -1 << -1 << "\r\nz" << xs(494);
            // The "\r\r\n" before the f is a lone CR and then a CR LF, so it gives two breaks, not
            // one or three.
            row("every kind of break")
                << route << QByteArray() << -1 << -1 << "a\rb\nc\u2028d\u2029e\r\r\nf"
                << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n\r\nf");
            // The Ā, the emoji, the zero character and the lone surrogate each give one question
            // mark; the euro and the x keep bytes of their own.
            row("characters without a byte")
                << route << QByteArray() << -1 << -1
                << QString("€Ā\U0001F600") + QChar(0) + "x" + lonesurrogate
                << QByteArray("\x80???x?");
            row("over-long card takes nothing") << route << xs(600) << -1 << -1 << "a" << xs(600);
            row("accents composed with their letters")
                << route << QByteArray() << -1 << -1 << "Cafe\u0301 n\u0303"
                << QByteArray("Caf\xE9 \xF1");
            if (route == Route::drop) continue;  // a drop goes where the mouse is
            row("over a selection at the limit") << route << xs(495) << 0 << 3 << "abcd"
                                                 << "abc" + xs(492);
            // Five characters go and five may come, so the card stays at 600: an over-long card
            // may keep its length but not grow.
            row("over a selection in an over-long card") << route << xs(600) << 0 << 5 << "abcdefgh"
                                                         << "abcde" + xs(595);
        }
    }

    void insertion() {
        QFETCH(Route, route);
        QFETCH(QByteArray, card);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, inserted);
        QFETCH(QByteArray, expected);
        load(*editor, card);
        select(*editor, from, to);
        switch (route) {
            case Route::paste:
                paste(*editor, inserted);
                break;
            case Route::drop:
                drop(*editor, inserted);
                break;
            case Route::inputmethod:
                commit(*editor, inserted);
                break;
        }
        QCOMPARE(text(*editor), expected);
        QCOMPARE(editor->cardlength(), int(expected.size()));
    }

    // A commit that replaces text before the cursor has that much more room.
    void inputmethodreplacement() {
        load(*editor, xs(495));
        select(*editor, -1, -1);
        // The two replaced characters leave 493, so "ab" fits and c does not. Measured against the
        // full card, the commit would have no room at all.
        commit(*editor, "abc", -2, 2);
        QCOMPARE(text(*editor), xs(493) + "ab");
    }

    void richtextpastesasplain() {
        // The clipboard takes ownership of the data, so it is not deleted here. Only HTML is
        // offered, with no plain text beside it, and the editor must still agree to paste.
        auto* data = new QMimeData;
        data->setHtml("<p><b>Ann</b>&nbsp;Smith</p>");
        QApplication::clipboard()->setMimeData(data);
        QVERIFY(editor->canPaste());
        editor->paste();
        QCOMPARE(text(*editor), "Ann Smith");
    }

    // Undo takes back what was inserted, and redo brings back no more than that.
    void undoredoafterthelimit() {
        load(*editor, xs(490));
        select(*editor, -1, -1);
        paste(*editor, "abcdefgh");
        // The five letters that went in are one step to undo. The redo must bring back those five
        // and not the eight that were pasted.
        editor->undo();
        QCOMPARE(text(*editor), xs(490));
        editor->redo();
        QCOMPARE(text(*editor), xs(490) + "abcde");
    }

    void overlongcard() {
        // Loading does not cut a card to the limit; the limit holds only for what is added.
        // Deleting works at any length, but typing is refused until the card is short enough.
        load(*editor, xs(600));
        QCOMPARE(text(*editor), xs(600));
        select(*editor, -1, -1);
        QTest::keyClick(editor.get(), Qt::Key_Backspace);
        QCOMPARE(editor->cardlength(), 599);
        type(editor.get(), "a");
        QCOMPARE(text(*editor), xs(599));
        select(*editor, 0, 110);
        QTest::keyClick(editor.get(), Qt::Key_Delete);
        QCOMPARE(editor->cardlength(), 489);
        // 600 less one and less 110 leaves 489, so six of the eight letters fit. They stand in
        // front because the deleted selection began at the start.
        type(editor.get(), "abcdefgh");
        QCOMPARE(text(*editor), "abcdef" + xs(489));
    }

    void roundtrip() {
        QByteArray card;
        for (int b = 1; b < 256; ++b) {
            // CR and LF are left out as single bytes, since each would come back as a CR LF.
            // Breaks are added after bytes 64, 128 and 192 and at the end: 253 bytes and four
            // breaks make 261, well within the limit.
            if (b == '\r' || b == '\n') continue;
            card += char(b);
            if (b % 64 == 0) card += "\r\n";
        }
        card += "\r\n";
        load(*editor, card);
        QCOMPARE(text(*editor), card);
        QCOMPARE(editor->cardlength(), int(card.size()));
    }

    void linebreaks_data() {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty") << QByteArray() << QByteArray() << true;
        QTest::newRow("only a break") << QByteArray("\r\n") << QByteArray("\r\n") << false;
        QTest::newRow("LF") << QByteArray("a\nb") << QByteArray("a\r\nb") << false;
        QTest::newRow("CR") << QByteArray("a\rb") << QByteArray("a\r\nb") << false;
        // A CR LF pair is taken as one break only where the two stand together in that order. Here
        // the first CR is a break of its own, and so are both halves of the LF CR in the next row.
        QTest::newRow("CR then CR LF")
            << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb") << false;
        QTest::newRow("LF then CR") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb") << false;
        QTest::newRow("ends with a break") << QByteArray("a\r\n") << QByteArray("a\r\n") << false;
    }

    void linebreaks() {
        QFETCH(QByteArray, card);
        QFETCH(QByteArray, expected);
        QFETCH(bool, empty);
        load(*editor, card);
        QCOMPARE(text(*editor), expected);
        QCOMPARE(editor->cardlength(), int(expected.size()));
        QCOMPARE(editor->isempty(), empty);
    }

    // Loading a card starts it afresh: cursor and view at the top, nothing to undo.
    void loadingstartsafresh() {
        QByteArray lines;
        // 60 lines of six bytes make 360, which leaves room for the x typed below, and they are
        // too tall for the 480 pixels of the editor.
        for (int i = 0; i < 60; ++i) lines += "line\r\n";
        load(*editor, lines);
        select(*editor, -1, -1);
        type(editor.get(), "x");
        // Makes sure that the view really had scrolled; otherwise finding it at the top after
        // loading would prove nothing.
        QVERIFY(editor->verticalScrollBar()->value() > 0);
        load(*editor, lines);
        QCOMPARE(editor->textCursor().position(), 0);
        QCOMPARE(editor->verticalScrollBar()->value(), 0);
        QVERIFY(!editor->document()->isUndoAvailable());
    }

    // Each step is a name that modified() looks up and carries out in order. A name it does not
    // know is passed over silently, so a new step needs its line there too.
    void modified_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray card("Ann\r\nBob");
        QTest::newRow("as loaded") << QStringList{} << false << card;
        QTest::newRow("typing") << QStringList{"type"} << true << "x" + card;
        QTest::newRow("deleting") << QStringList{"delete"} << true << QByteArray("nn\r\nBob");
        QTest::newRow("cut") << QStringList{"select all", "cut"} << true << QByteArray();
        QTest::newRow("paste") << QStringList{"paste"} << true << "Zed" + card;
        // The flag stays set although the text is as loaded. QTextDocument's own modified state
        // would go back to unmodified here, so the two differ.
        QTest::newRow("undo back to the card as loaded")
            << QStringList{"type", "undo"} << true << card;
        QTest::newRow("undo after the flag was cleared")
            << QStringList{"type", "clear flag", "undo"} << true << card;
        QTest::newRow("redo") << QStringList{"type", "undo", "clear flag", "redo"} << true
                              << "x" + card;
        // What counts is that an edit was made, not whether the text came out different.
        QTest::newRow("a letter typed over itself")
            << QStringList{"select first", "type A"} << true << card;
        QTest::newRow("a paste over the same text")
            << QStringList{"select all", "paste card"} << true << card;
        QTest::newRow("loading clears it") << QStringList{"type", "load"} << false << card;
        QTest::newRow("clearcard clears it")
            << QStringList{"type", "clearcard"} << false << QByteArray();
        QTest::newRow("composing, moving, selecting, copying, a new font")
            << QStringList{"compose", "end", "select all", "copy", "font"} << false << card;
    }

    void modified() {
        QFETCH(QStringList, steps);
        QFETCH(bool, modified);
        QFETCH(QByteArray, expected);
        // Has to be the same card as in modified_data(), whose expected texts are built from it.
        const QByteArray card("Ann\r\nBob");
        load(*editor, card);
        for (const QString& step : steps) {
            if (step == "type") type(editor.get(), "x");
            if (step == "delete") QTest::keyClick(editor.get(), Qt::Key_Delete);
            if (step == "select all") editor->selectAll();
            if (step == "select first")
                QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ShiftModifier);
            if (step == "type A") type(editor.get(), "A");
            if (step == "paste card") paste(*editor, "Ann\nBob");
            if (step == "cut") editor->cut();
            if (step == "copy") editor->copy();
            if (step == "paste") paste(*editor, "Zed");
            if (step == "undo") editor->undo();
            if (step == "redo") editor->redo();
            if (step == "clear flag") editor->setmodified(false);
            if (step == "load") load(*editor, card);
            if (step == "clearcard") editor->clearcard();
            if (step == "end") QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier);
            if (step == "font") editor->setFont(QFont("DejaVu Serif", 20));
            if (step == "compose") {
                // Text still being composed, with nothing committed: it is displayed at the cursor
                // but is not part of the card, so the flag must stay clear.
                QInputMethodEvent preedit("Zed", {});
                QApplication::sendEvent(editor.get(), &preedit);
            }
        }
        QCOMPARE(text(*editor), expected);
        QCOMPARE(editor->modified(), modified);
    }

    // A card's bytes survive the clipboard: no-break spaces stay, breaks travel as LF.
    void copyandpastekeepbytes() {
        // The literal is split after \xA0 because a hex escape runs on as long as hex digits
        // follow, and the b would be taken as one.
        const QByteArray card(
            "a\xA0"
            "b\r\nc");
        load(*editor, card);
        editor->selectAll();
        editor->cut();
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf16(u"a\u00A0b\nc"));
        // The cut has emptied the card, so everything compared below comes from the clipboard.
        editor->paste();
        QCOMPARE(text(*editor), card);
    }

    // The menu keeps its commands but loses "Insert Unicode control character", which would
    // bypass the code page (Qt offers it only where right-to-left input is on).
    void contextmenuinsertsnothing() {
        const QPoint at(10, 10);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, editor->viewport()->mapToGlobal(at));
        // The menu is looked up after this call returns, so the editor has to open it without
        // waiting for a choice.
        QApplication::sendEvent(editor->viewport(), &e);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(!menu->actions().isEmpty());
        // Qt puts the control characters in a submenu, so no command here may have one.
        for (const QAction* action : menu->actions()) QVERIFY(!action->menu());
        menu->close();
    }

    void displayedlines() {
        QString paragraph;
        // 40 times five characters and "end" make 203. With 40 short lines of seven bytes, the
        // break and the last line, the card comes to 491 bytes.
        for (int i = 0; i < 40; ++i) paragraph += "abcd ";
        paragraph += "end";
        QByteArray card;
        for (int i = 0; i < 40; ++i) card += "short\r\n";  // puts the long one out of view
        card += paragraph.toLatin1() + "\r\nlast\r\n";
        editor->setFixedSize(200, 60);
        load(*editor, card);

        const QStringList lines = editor->displayedlines();
        QCOMPARE(editor->firstdisplayedline(), "short");
        QCOMPARE(lines.mid(0, 40), QStringList(40, "short"));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"last", ""}));
        // The closing break adds none.
        QCOMPARE(platform::CardLines(*editor).count(card.toStdString()), lines.size() - 1);
        // 40 short lines stand before the paragraph and two lines after it, so it takes the size
        // less 42: of 50 lines, the eight from index 40.
        const QStringList wrapped = lines.mid(40, lines.size() - 42);
        QVERIFY(wrapped.size() > 2);
        QCOMPARE(wrapped.join(""), paragraph);
        const QFontMetrics metrics(editor->font());
        // The last piece is left out, since it holds only the rest of the paragraph and ends in
        // "end".
        for (int i = 0; i < wrapped.size() - 1; ++i) {
            // Broken between words, at the same place on every line of this monospaced text.
            QCOMPARE(wrapped[i], wrapped[0]);
            QVERIFY(wrapped[i].endsWith("abcd "));
            // Measured without the blank at the end, which may hang past the edge where a line
            // wraps.
            QVERIFY(metrics.horizontalAdvance(wrapped[i].trimmed()) <= editor->viewport()->width());
        }
    }

    // An editor that was never shown has no width to wrap at, so each paragraph comes back as one
    // line, even a word of 300 letters.
    void displayedlinesbeforeshown() {
        CardEditor hidden;
        hidden.setcardtext(QByteArray(300, 'y').toStdString() + " z\r\nsecond");
        QCOMPARE(hidden.displayedlines(), (QStringList{QString(300, 'y') + " z", "second"}));
        QCOMPARE(hidden.firstdisplayedline(), QString(300, 'y') + " z");
    }

    void linecountleavesoutonlythelineafteraclosingbreak() {
        const std::pair<const char*, int> cases[] = {
            {"a\r\nb\r\n", 2}, {"a\r\nb", 2}, {"\r\n", 1}, {"a\r\n\r\n", 2}, {"", 0}};
        // One CardLines counts all the cards, and none of them is loaded into the editor it was
        // made from.
        const platform::CardLines lines(*editor);
        for (const auto& [text, count] : cases) QCOMPARE(lines.count(text), count);
    }

    // An empty document still has one line to show, while CardLines counts none for the same card.
    void emptyeditorshowsoneemptyline() {
        editor->clearcard();
        QCOMPARE(editor->displayedlines(), QStringList{""});
        QCOMPARE(editor->firstdisplayedline(), "");
        QVERIFY(editor->isempty());
    }
};

// Supplies a main() with a QApplication, which the widgets and the clipboard need. The moc output
// is included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(CardEditorTest)
#include "cardeditor_test.moc"
