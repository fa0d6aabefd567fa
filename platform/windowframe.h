// The frame that the window manager will draw around a top-level window, asked for before the
// window is first shown, so that it can appear at once at its final size and place.
#pragma once

#include <QMargins>
#include <QRect>
#include <cstdint>
#include <optional>

class QWidget;

namespace platform {

// The desktop lets a program put its windows where it likes. On Wayland the compositor places
// every window itself, and a dialog over the window it belongs to: a program's positions are
// not asked for there, nor kept.
bool canplacewindows();

// The margins of the frame the window manager draws round a top-level window, as the window
// system has them now. The toolkit hears of a new frame through events that may come well after
// the window manager has drawn it, and a widget's own frameGeometry() keeps the margins from the
// window's last move or resize until the next one; for a window on the screen the X server is
// asked what the window manager told it.
QMargins framemargins(const QWidget& window);
// The window's frame round where the toolkit has put its client area.
QRect outerframe(const QWidget& window);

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

}  // namespace platform
