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
// Which card is tied to which contact of the address book it is synchronised with.
inline constexpr const char* syncstatefilename = "vellumar.sync";
// A deck file that loaded only in part is kept as vellumar.db.damaged-YYYYMMDD-HHMMSS.
inline constexpr const char* damagedprefix = "vellumar.db.damaged-";
// Cards that could not be saved when the program had to end are kept as
// vellumar.db.unsaved-YYYYMMDD-HHMMSS.
inline constexpr const char* unsavedprefix = "vellumar.db.unsaved-";

struct LoadReport {
    bool present = false;    // the deck file could be opened and read
    bool missing = false;    // there is no deck file (or only a link to nothing)
    std::string reason;      // why it could not be opened or read, as the system says it
    std::string damage;      // where the file is damaged ("record 12 at byte 340 is cut short")
    int leftout = 0;         // records beyond the table's capacity, not loaded
    std::string kept;        // a partial load: the name beside the deck the file is kept under
    std::string keepfailed;  // why it could not be kept yet (saves keep it first, or fail)

    bool partial() const { return !damage.empty() || leftout > 0; }
};

struct SaveReport {
    bool ok = true;
    std::string file;    // the file the failure concerns
    std::string reason;  // what went wrong
};

// Fills the empty table from dir/vellumar.db (an empty dir means the current directory, with
// bare file names). deckchanged stays false. Only a deck that does not exist is missing; one
// that cannot be read, or is not a regular file, is not present and gives the reason. A deck
// that loads only in part is kept first under a name of its own that no save touches (a copy
// an earlier start kept of the same file is used again), so that the cards left out survive.
LoadReport loadcards(CardTable& table, const std::filesystem::path& dir = {});

// The same without keeping anything: for a reader that never writes, which leaves a partial
// load's file for the next start of the program to keep.
LoadReport readcards(CardTable& table, const std::filesystem::path& dir = {});

// The same from a deck file's bytes, which `owner` keeps alive for the cards that point into them.
LoadReport loaddeck(CardTable& table, std::shared_ptr<const void> owner, std::string_view bytes);

// Writes the table to dir/vellumar.db, the previous deck becoming vellumar.bak. At every
// instant vellumar.db is a whole deck; a failure leaves both files as they were and
// deckchanged set. An empty table deletes vellumar.db instead and leaves deckchanged as it is.
// A deck that is a symbolic link is written through it: its target gets the new deck and
// vellumar.bak, beside the link, the previous one. A partial load's file that is still to be
// kept (table.tokeep) is kept before anything is written, or nothing is.
SaveReport savecards(CardTable& table, const std::filesystem::path& dir = {});

// After many cards came in at once, as from an import: when a save would gather most of the
// deck's records from cards that lie apart in memory, every card is laid out in one block as
// the deck file holds its records and becomes a slice of it, as a deck just loaded is. Every
// later save writes them from there, where it would have gathered them again each time. Views
// of the table's cards taken before may point into memory that is gone.
void packcards(CardTable& table);

// Writes a file other than the deck (an export) the way a deck is saved: the bytes go to a new
// file beside it, synced, which is then renamed over it, so that the file is always the old or
// the new one. A symbolic link is written through; a file replaced keeps its permission bits,
// and a new one allows no more than the deck in deckdir does (beyond its owner's own).
SaveReport replacefile(const std::filesystem::path& file, std::string_view bytes,
                       const std::filesystem::path& deckdir = {});

// Removes the temporary files that deck saves and settings writes killed half-way left in dir. Only for a program that
// holds the deck's lock: another one's save in progress would lose its files.
void removeleftovers(const std::filesystem::path& dir = {});

// The bytes of the deck file for the table, in table order.
std::string deckbytes(const CardTable& table);

}  // namespace deck
