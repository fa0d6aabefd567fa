// The deck file vellumar.db and its backup vellumar.bak: one record per card, a 16-bit
// little-endian length L (the text's bytes plus its NUL) followed by L bytes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "deck/cardtable.h"

namespace deck {

inline constexpr const char* deckfilename = "vellumar.db";
inline constexpr const char* backupfilename = "vellumar.bak";

struct LoadReport {
    bool present = false;  // the deck file could be opened
    bool missing = false;  // it does not exist (not merely unreadable)
    std::string reason;    // why it could not be opened or read, as the system says it
    std::string damage;    // where the file is damaged ("record 12 at byte 340 is cut short")
    int leftout = 0;       // records beyond the table's capacity, not loaded
};

struct SaveReport {
    bool ok = true;
    std::string file;    // the file the failure concerns
    std::string reason;  // what went wrong
};

// Fills the empty table from dir/vellumar.db (an empty dir means the current directory, with
// bare file names). deckchanged stays false.
LoadReport loadcards(CardTable& table, const std::filesystem::path& dir = {});

// The same from a deck file's bytes, which `owner` keeps alive for the cards that point into them.
LoadReport loaddeck(CardTable& table, std::shared_ptr<const void> owner, std::string_view bytes);

// Writes the table to dir/vellumar.db, the previous deck becoming vellumar.bak. At every
// instant vellumar.db is a whole deck; a failure leaves both files as they were and
// deckchanged set. An empty table deletes vellumar.db instead and leaves deckchanged as it is.
SaveReport savecards(CardTable& table, const std::filesystem::path& dir = {});

// The bytes of the deck file for the table, in table order.
std::string deckbytes(const CardTable& table);

}  // namespace deck
