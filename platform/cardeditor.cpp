#include "platform/cardeditor.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <algorithm>
#include <memory>
#include <utility>

#include "deck/codepage.h"
#include "platform/displayedlines.h"

namespace platform {

namespace {

constexpr QChar kbreak = u'\n';

int cardlengthof(const QTextDocument& doc) {
    // characterCount holds every character and one separator per block.
    return doc.characterCount() + doc.blockCount() - 2;
}

// Card characters in a selection, where a line break is U+2029.
int cardunits(const QString& selected) {
    return int(selected.size() + selected.count(QChar::ParagraphSeparator));
}

// The part of `text` that may go into the card when `room` card characters are left: letters
// and their combining accents are composed first ("e" U+0301 is "é"), every kind of line break
// becomes one break, a character without a byte (or NUL) becomes "?", one per code point, and
// the text is cut before the first character that does not fit in full.
QString fitted(const QString& given, int room) {
    const QString text = given.normalized(QString::NormalizationForm_C);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        QChar piece = u'?';
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            piece = kbreak;
        } else if (c != 0 && deck::unicodetocp1252(c)) {
            piece = QChar(char16_t(c));  // the code page lies within the BMP
        }
        const int cost = piece == kbreak ? 2 : 1;
        if (cost > room) break;
        room -= cost;
        out += piece;
    }
    return out;
}

// Whether QPlainTextEdit inserts the text of this key, by the rule of Qt's text input control.
bool istyping(const QKeyEvent* e) {
    const QString text = e->text();
    if (text.isEmpty()) return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format) return true;
    if (e->modifiers() == Qt::ControlModifier ||
        e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isHighSurrogate() ||
           c == u'\t';
}

}  // namespace

CardEditor::CardEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the line breaks at the edge instead of running out of sight.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChanged, this, &CardEditor::notechange);
    // An edit that puts back the same text (a letter typed over itself, a paste over the same
    // words) leaves the text as it was, but is a step of its own on the undo stack.
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] { modified_ = true; });
}

std::string CardEditor::cardtext() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return deck::encode1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}

void CardEditor::setcardtext(std::string_view bytes) {
    // setPlainText makes CR LF, lone CR and lone LF block breaks, forgets the undo history and
    // puts the cursor and the view at the top.
    setPlainText(QString::fromStdU16String(deck::decode1252(bytes)));
    modified_ = false;
}

void CardEditor::clearcard() {
    setcardtext({});
}

int CardEditor::cardlength() const {
    return cardlengthof(*document());
}

bool CardEditor::isempty() const {
    return document()->isEmpty();
}

QStringList CardEditor::displayedlines() const {
    return platform::displayedlines(*this);
}

QString CardEditor::firstdisplayedline() const {
    return displayedlines().value(0);
}

void CardEditor::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::InsertParagraphSeparator) ||
        e->matches(QKeySequence::InsertLineSeparator)) {
        e->accept();
        if (room(lengthafterselection()) < 2) return;
        // Shift+Enter would put a line separator into the block; every break here is a plain one.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&enter);
        return;
    }
    // Alt with a key that no access key or shortcut took is a command mistyped, not text, as
    // in the desktop's other programs. (AltGr, which types characters, is no Alt here.)
    if ((e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier) &&
        !e->text().isEmpty()) {
        e->ignore();
        return;
    }
    if (!istyping(e)) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (composewithprevious(e->text())) {
        e->accept();
        return;
    }
    const QString text = fitted(e->text(), room(lengthafterselection()));
    if (text == e->text()) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    e->accept();
    if (text.isEmpty()) return;
    QKeyEvent fixed(e->type(), e->key(), e->modifiers(), text, e->isAutoRepeat(),
                    quint16(e->count()));
    QPlainTextEdit::keyPressEvent(&fixed);
}

void CardEditor::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    if (e->preeditString().isEmpty() && e->replacementLength() == 0 &&
        composewithprevious(commit)) {
        e->accept();
        return;
    }
    const QString text = commit.isEmpty() ? commit : fitted(commit, room(lengthaftercommit(e)));
    if (text == commit) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent fixed(e->preeditString(), e->attributes());
    fixed.setCommitString(text, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fixed);
    e->setAccepted(fixed.isAccepted());
}

bool CardEditor::canInsertFromMimeData(const QMimeData* source) const {
    return QPlainTextEdit::canInsertFromMimeData(source) || source->hasHtml();
}

void CardEditor::insertFromMimeData(const QMimeData* source) {
    // Rich text comes in as its plain text.
    const QString text = source->hasText()
                             ? source->text()
                             : QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    QMimeData plain;
    plain.setText(fitted(text, room(lengthafterselection())));
    QPlainTextEdit::insertFromMimeData(&plain);
}

QMimeData* CardEditor::createMimeDataFromSelection() const {
    // The base class would hand out no-break spaces as plain spaces; a card keeps its bytes.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, kbreak);
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void CardEditor::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu(e->pos());
    // On desktops with right-to-left input it has a submenu that inserts Unicode control
    // characters, none of which has a byte in a card, past the checks above.
    for (QAction* action : menu->actions()) {
        if (action->menu()) menu->removeAction(action);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// A combining accent typed after its letter ("e", then U+0301) becomes one character with it, as
// the code page has it ("é"), rather than the letter and a "?".
bool CardEditor::composewithprevious(const QString& typed) {
    if (typed.isEmpty() || !typed.front().isMark()) return false;
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    c.setPosition(start);
    if (c.atBlockStart()) return false;
    const QChar before = document()->characterAt(start - 1);
    if (before.isSurrogate()) return false;  // nothing outside the BMP has a byte anyway
    const QString composed = (QString(before) + typed).normalized(QString::NormalizationForm_C);
    if (composed.size() > typed.size()) return false;  // the accent does not go with the letter
    c.setPosition(start - 1);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.insertText(fitted(composed, room(lengthafterselection() - 1)));
    setTextCursor(c);
    return true;
}

// An edit may fill the card up to the limit, or keep an over-long card at the length it has.
int CardEditor::room(int lengthleft) const {
    return std::max(limit_, cardlength()) - lengthleft;
}

int CardEditor::lengthafterselection() const {
    return cardlength() - cardunits(textCursor().selectedText());
}

int CardEditor::lengthaftercommit(const QInputMethodEvent* e) const {
    // A commit replaces the selection, then the range it names around the cursor: try it on a
    // copy.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    const QTextCursor mine = textCursor();
    QTextCursor c(copy.get());
    c.setPosition(mine.anchor());
    c.setPosition(mine.position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    const int last = copy->characterCount() - 1;
    c.setPosition(std::clamp(c.position() + e->replacementStart(), 0, last));
    c.setPosition(std::clamp(c.position() + e->replacementLength(), 0, last),
                  QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return cardlengthof(*copy);
}

void CardEditor::notechange() {
    // Preedit text and relayouts signal a change too; only a different text counts.
    QString text = document()->toRawText();
    if (text == seen_) return;
    seen_ = std::move(text);
    modified_ = true;
}

}  // namespace platform
