// The frame that the window manager will draw around a top-level window, asked for before the
// window is first shown, so that it can appear at once at its final size and place.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace platform {

// Creates the window's native window if it has none yet. Nothing when the window manager cannot
// tell ahead of time.
std::optional<QMargins> expectedframe(QWidget* window);

}  // namespace platform
