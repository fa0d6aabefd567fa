// The font dialog of the card window and of the label window. It lists the families the desktop
// has, so a font named for a family it lacks (Arial, drawn here in a family made to Arial's
// widths) is shown as the family drawn in its place, and given back under its own name when
// the user keeps that family. It stands in the middle of its window at every opening.
#pragma once

#include <QFont>
#include <QFontDialog>
#include <optional>

namespace platform {

class FontDialog : public QFontDialog {
    Q_OBJECT

public:
    explicit FontDialog(QWidget* parent);

    // Runs the dialog on `font`: the font chosen, or nothing when the user cancels. OK without
    // a change gives `font` back as it was.
    std::optional<QFont> choose(const QFont& font);

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace platform
