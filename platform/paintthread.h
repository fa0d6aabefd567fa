// Qt's painting hands long fills to the global thread pool, which starts threads up to the
// number of the machine's cores at the window's first paint. For windows this size they cost
// more to start, and to wake on a busy machine, than they save.
#pragma once

namespace platform {

// Keeps the pool to one thread, and starts it now, while the first window is built, rather than
// at its first paint. After the application object is made; called again, it changes nothing.
void startpaintthread();

}  // namespace platform
