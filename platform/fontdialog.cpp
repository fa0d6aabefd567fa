#include "platform/fontdialog.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <cstdlib>

#include "platform/dialogform.h"

namespace platform {

FontDialog::FontDialog(QWidget* parent) : QFontDialog(parent) {}

namespace {

// The family's own name for the style of `font`: the dialog finds a style by its name, and a
// family's plain style may be called "Book" or "Regular", so that one named by the toolkit
// ("Normal") matches none, and the dialog shows the family's first style, which may be italic.
QString stylenameof(const QString& family, const QFont& font) {
    // Upright, italic and oblique apart, and then the nearest width and weight.
    QString best;
    int nearest = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, 10);
        if (face.style() != font.style()) continue;
        const int off = std::abs(face.stretch() - QFont::Unstretched) * 1000 +
                        std::abs(face.weight() - font.weight());
        if (best.isEmpty() || off < nearest) {
            best = style;
            nearest = off;
        }
    }
    return best;
}

}  // namespace

std::optional<QFont> FontDialog::choose(const QFont& font) {
    QFont shown = font;
    shown.setFamily(QFontInfo(font).family());
    shown.setStyleName(stylenameof(shown.family(), font));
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
