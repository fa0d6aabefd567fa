// Work on the parts of a large file side by side, on a thread for each core.
#pragma once

#include <cstddef>
#include <functional>

namespace contacts {

// How many parts work on `bytes` bytes is worth splitting into: a few for each core this process
// may run on (of up to sixteen), none smaller than 64 kilobytes, and one where it has one core.
std::size_t partsfor(std::size_t bytes);

// Calls work(k) for every k below `parts` (fewer than a million), side by side on threads kept
// for it and on this one, and returns when all have ended. What one of them throws is thrown
// here. One batch runs at a time: `work` must not ask for side-by-side work itself.
void sidebyside(std::size_t parts, const std::function<void(std::size_t)>& work);

}  // namespace contacts
