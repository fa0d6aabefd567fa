// The display's compositor gone. Where the X server ends, the toolkit ends the program through
// exit(), and what is registered with atexit runs. Where the Wayland compositor ends, it ends
// the program at once with _exit(), which runs nothing; all it does first is say so, on its
// Wayland thread, as a warning. That warning is the only moment left to save the cards.
#pragma once

#include <functional>

namespace platform {

// From now on, when the toolkit says the Wayland connection broke, `ending` runs on the
// interface thread (the one this is called on), once, before the toolkit ends the program; the
// thread that said it waits for it, for a few seconds at most. Other messages go on as before.
void onwaylandloss(std::function<void()> ending);

}  // namespace platform
