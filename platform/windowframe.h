// The frame that the window manager will draw around a top-level window, asked for before the
// window is first shown, so that it can appear at once at its final size and place.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace platform {

// Nothing when the window manager cannot tell ahead of time. Off X11 the window's native window
// is made, since the platform knows its decorations once it exists.
std::optional<QMargins> expectedframe(QWidget* window);

}  // namespace platform
