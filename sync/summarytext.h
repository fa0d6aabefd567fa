// A run's summary in words, the same for the window and the command line.
#pragma once

#include <string>
#include <vector>

#include "sync/merge.h"

namespace cardsync {

// One line per kind of change that happened ("Sent to the server: 3 new cards, 1 changed."),
// "Nothing had changed on either side." when none did in a run that went `whole` (one that
// stopped half-way cannot know), then what was left and why.
std::vector<std::string> describe(const Summary& summary, bool whole);

}  // namespace cardsync
