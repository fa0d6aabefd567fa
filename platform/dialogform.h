// Secondary windows as the program's design draws them: a fixed client area in the desktop's
// own font, centred on the screen each time it is shown, and closed only by its buttons and
// its close box (Esc presses no button), with buttons that carry a picture of their kind.
#pragma once

#include <QDialog>

class QPushButton;

namespace platform {

class DialogForm : public QDialog {
    Q_OBJECT

public:
    DialogForm(QWidget* parent, const char* name, const QString& caption, QSize client);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A dialog's frame: a title and the close box, no minimising or maximising; a modal one that a
// window manager minimises all the same is shown again at once.
void dialogframe(QWidget& dialog);

// Enter presses the button that has the keyboard focus, as Space does, among the buttons of
// `window` that are no default for Enter (so that Enter in a box of the window presses none).
void enterpressesfocusedbutton(QWidget& window);

enum class Glyph { ok, abort };

// A button with the picture of its kind; the pictures come with the program's resources.
QPushButton* glyphbutton(QWidget* parent, const char* name, const QString& caption, Glyph glyph);

// A font given, as the windows were designed, by its character height in pixels. "System" and
// "MS Sans Serif", the old desktop's own fonts, are this desktop's general font.
QFont windowfont(const QString& family, int pixels, bool bold = false);

// Puts a window's frame's top left corner at `topleft`, also while it is being shown for the first
// time: until the window manager has framed a window the platform knows no frame, and would take
// a position meant for the frame for that of the client area. Where the desktop places windows
// itself (Wayland), these leave the window where it is.
void moveframe(QWidget& window, QPoint topleft);

// Puts a window in the middle of the screen it is on (the primary one before it is shown).
// Before its first showing its frame is taken to be like the frames round the program's other
// windows.
void centreonscreen(QWidget& window);
// Puts a window in the middle of `area`, as far as the screen it is on lets it.
void centreover(QWidget& window, const QRect& area);
// Puts a box or a dialog in the middle of the window it belongs to, or of the screen when that
// window is not shown.
void centreoverparent(QWidget& dialog);

}  // namespace platform
