// The state file vellumar.sync beside the deck. It holds card texts, so it is written as the
// deck is: whole or not at all, with the deck's owner and permission bits.
//
// The file is a first line "vellumar-sync 1", then fields: a name, a blank, the length of the
// value in bytes, a line feed, the value's bytes and a line feed. "tie" opens each tie; "end"
// with the number of ties closes the file, so a file cut short is never taken for a whole one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "deck/deckfile.h"
#include "sync/syncstate.h"

namespace cardsync {

inline constexpr const char* statefilename = deck::syncstatefilename;

std::string statebytes(const SyncState& state);

// The state the bytes hold, or nothing with what is wrong and where in `problem`.
std::optional<SyncState> parsestate(std::string_view bytes, std::string& problem);

struct StateLoad {
    bool present = false;  // there is a state file and it could be read
    SyncState state;
    std::string problem;  // why a file that is there could not be used
};

// dir/vellumar.sync; a missing file is an empty state, not a problem.
StateLoad loadstate(const std::filesystem::path& dir = {});

// Replaces dir/vellumar.sync in one step; the file takes the owner and permission bits of the
// deck (only its owner may read it when there is no deck). False with the reason.
bool savestate(const SyncState& state, std::string& reason, const std::filesystem::path& dir = {});

}  // namespace cardsync
