/*
 * Swaps characters one for one, so "a\r\nb" gets two blanks and the cursor position, left
 * untouched by the validator, still fits.
 */
#include "platform/oneline.h"

namespace platform {

QString oneline(QString text) {
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

QValidator::State OneLineValidator::validate(QString& input, int&) const {
    input = oneline(input);
    return Acceptable;
}

}  // namespace platform
