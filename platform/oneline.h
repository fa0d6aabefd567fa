// One-line text fields. A QLineEdit keeps the line breaks of a pasted or dropped text, which a
// field that is stored as one line or sent as one command line must not hold.
#pragma once

#include <QString>
#include <QValidator>

namespace platform {

// The text with every line break and other control character replaced by a blank.
QString oneline(QString text);

// Applies oneline() to whatever the user types, pastes or drops into the field.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace platform
