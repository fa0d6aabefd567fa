// The frame that the window manager will draw around a top-level window, asked for before the
// window is first shown, so that it can appear at once at its final size and place.
#pragma once

#include <QMargins>
#include <QPoint>
#include <cstdint>
#include <optional>

class QWidget;

namespace platform {

// The question is put when this is made, and the window manager answers while the program goes
// on building its window; `answer` collects it.
class FrameQuestion {
public:
    FrameQuestion();
    ~FrameQuestion();
    FrameQuestion(const FrameQuestion&) = delete;
    FrameQuestion& operator=(const FrameQuestion&) = delete;

    // Nothing when the window manager cannot tell ahead of time. Off X11 the window's native
    // window is made, since the platform knows its decorations once it exists.
    std::optional<QMargins> answer(QWidget* window);

private:
    void forget();

    bool onx11_ = false;         // the question goes to an X11 window manager
    std::uint32_t standin_ = 0;  // the window it was asked for
    std::uint32_t extents_ = 0;  // the _NET_FRAME_EXTENTS atom
};

// The frame round `window`: the one drawn once it has been on the screen, before that the one the
// window manager says it will draw (none when it cannot tell).
QMargins framemargins(QWidget& window);

// Puts `window` so that its frame's top left corner is at `topleft`, from its first showing on:
// until a window has been on the screen the platform places it by its client area.
void moveframe(QWidget& window, QPoint topleft);

}  // namespace platform
