#include "platform/cardlines.h"

#include <QPlainTextDocumentLayout>
#include <QString>
#include <QTextBlock>
#include <QTextLayout>
#include <utility>

#include "deck/codepage.h"
#include "platform/cardeditor.h"

namespace platform {

CardLines::CardLines(const CardEditor& editor) : option_(editor.document()->defaultTextOption()) {
    // As the editor's document lays its lines out: in its font at the resolution of what it
    // draws on, every line at the width its first one has (the text's width less a margin on
    // either side, or no limit at all before the editor has a width).
    const QTextDocument& document = *editor.document();
    const auto* layout = qobject_cast<const QPlainTextDocumentLayout*>(document.documentLayout());
    font_ = layout->paintDevice() ? QFont(document.defaultFont(), layout->paintDevice())
                                  : document.defaultFont();
    const QTextBlock first = document.firstBlock();
    layout->ensureBlockLayout(first);
    width_ = first.layout()->lineAt(0).width();
}

int CardLines::count(std::string_view card) const {
    const QString text = QString::fromStdU16String(deck::decode1252(card));
    int lines = 0;
    bool lastempty = true;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
        // One line of the card, one block of the editor's document.
        const qsizetype length = i - start;
        lastempty = length == 0;
        if (lastempty) {
            ++lines;
        } else {
            QTextLayout layout(text.mid(start, length), font_);
            layout.setTextOption(option_);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width_);
            layout.endLayout();
            lines += layout.lineCount();
        }
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return lines - (lastempty ? 1 : 0);
}

CardLinesAhead::CardLinesAhead(const CardLines& lines, std::vector<std::string_view> cards)
    : cards_(std::move(cards)), counts_(cards_.size()) {
    counter_ = std::thread([this, lines] {
        for (std::size_t i = 0; i < cards_.size() && !stop_; ++i) {
            counts_[i] = lines.count(cards_[i]);
            counted_.store(i + 1, std::memory_order_release);
            counted_.notify_one();
        }
    });
}

CardLinesAhead::~CardLinesAhead() {
    stop_ = true;
    counter_.join();
}

int CardLinesAhead::count(std::size_t i) {
    for (std::size_t counted = counted_.load(std::memory_order_acquire); counted <= i;
         counted = counted_.load(std::memory_order_acquire))
        counted_.wait(counted);
    return counts_[i];
}

}  // namespace platform
