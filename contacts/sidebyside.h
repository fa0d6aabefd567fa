// Work on the parts of a large file side by side, each part on a thread of its own.
#pragma once

#include <cstddef>
#include <functional>

namespace contacts {

// How many parts work on `bytes` bytes is worth splitting into: one for each core, up to sixteen,
// and none smaller than a quarter of a megabyte, which takes less time than a thread's start.
std::size_t partsfor(std::size_t bytes);

// Calls work(k) for every k below `parts`, side by side on threads kept for it and on this one,
// and returns when all have ended. What one of them throws is thrown here. One batch runs at a
// time: `work` must not ask for side-by-side work itself.
void sidebyside(std::size_t parts, const std::function<void(std::size_t)>& work);

}  // namespace contacts
