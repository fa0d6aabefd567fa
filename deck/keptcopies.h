// Copies of a deck kept under names of their own, beside it, which no save ever touches: the
// file as it was when it loaded only in part, and the cards that could not be saved when the
// program had to end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "deck/cardtable.h"
#include "deck/files.h"

namespace deck {

// A name that says when the copy was made: PREFIX20261220-153000, with -2, -3 ... for the
// attempts after the first.
std::string keptname(std::string_view prefix, int attempt);

// Writes bytes durably to the new file dir/name, replacing nothing: a copy rather than a second
// name, so that nothing writing the original in place reaches it. False with err (EEXIST when
// the name is taken).
bool keepunder(const std::filesystem::path& dir, const std::string& name, std::string_view bytes,
               const std::optional<files::Owner>& owner, int& err);

// The same under a new keptname(prefix, ...): the name, or empty with err.
std::string keepcopy(const std::filesystem::path& dir, std::string_view prefix,
                     std::string_view bytes, const std::optional<files::Owner>& owner, int& err);

// The user's own folder for what the program keeps for them (XDG_STATE_HOME/vellumar, by
// default ~/.local/state/vellumar); empty when there is no home to put it in.
std::filesystem::path statefolder();

struct UnsavedCopy {
    std::string path;    // where the cards are, or empty when they could be kept nowhere
    std::string reason;  // why not beside the deck (and, with no path, why not anywhere)
};

// The table as a deck file under vellumar.db.unsaved-<time>, for when the deck itself cannot be
// written and the program must end: beside the deck, with the deck's owner and permissions,
// or, where the deck's directory refuses, in `fallback` (made for the user alone).
UnsavedCopy keepunsaved(const CardTable& table, const std::filesystem::path& dir,
                        const std::filesystem::path& fallback);

}  // namespace deck
