#include "platform/fontdialog.h"

#include <QFontInfo>

#include "platform/dialogform.h"

namespace platform {

FontDialog::FontDialog(QWidget* parent) : QFontDialog(parent) {}

std::optional<QFont> FontDialog::choose(const QFont& font) {
    QFont shown = font;
    shown.setFamily(QFontInfo(font).family());
    // The dialog finds a style by its name, and a family may call its plain style "Book" or
    // "Regular": with a name that matches none ("Normal", or none at all), it shows the
    // family's first style, which may be oblique, and OK would give that. The name of the face
    // the card is drawn with is the family's own.
    shown.setStyleName(QFontInfo(font).styleName());
    setCurrentFont(shown);
    if (exec() != QDialog::Accepted) return std::nullopt;
    QFont chosen = selectedFont();
    const bool samefamily = chosen.family() == shown.family();
    if (samefamily && chosen.pointSize() == font.pointSize() && chosen.bold() == font.bold() &&
        chosen.italic() == font.italic() && chosen.underline() == font.underline() &&
        chosen.strikeOut() == font.strikeOut())
        return font;
    if (samefamily) {
        chosen.setFamily(font.family());
        chosen.setStyleName(QString());  // the family's own style names may differ
    }
    return chosen;
}

// Where the window manager frames it, from the first opening on: left to itself, a dialog
// shown again stands a title bar lower each time.
void FontDialog::showEvent(QShowEvent* e) {
    QFontDialog::showEvent(e);
    centreoverparent(*this);
}

}  // namespace platform
