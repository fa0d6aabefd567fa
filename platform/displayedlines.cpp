/*
 * Walks the text blocks of a box and cuts each one's text at the line breaks its layout has
 * computed.
 */
#include "platform/displayedlines.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace platform {

QStringList displayedlines(const QPlainTextEdit& edit) {
    const QTextDocument* document = edit.document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Blocks far from the viewport have not been laid out yet.
        layout->ensureBlockLayout(block);
        const QTextLayout* blocklayout = block.layout();
        const QString text = block.text();
        for (int i = 0; i < blocklayout->lineCount(); ++i) {
            const QTextLine line = blocklayout->lineAt(i);
            // Positions count from the start of the block: "one two" broken after its space gives
            // 0 and 4, then 4 and 3.
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

}  // namespace platform
