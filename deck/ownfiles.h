// The files the program keeps for a deck: another writer (a printout to a file) must never
// replace one of them.
#pragma once

#include <filesystem>

namespace deck {

// Whether `file` is, or would become once written, one of the files the program keeps for the
// deck in `deckdir`: the deck or the file it links to, the backup, the settings or their link's
// target, a kept copy of the deck, the temporary new version of any of these, or the deck's
// directory itself. Links are followed, and a file known under another name (a hard link, a
// path through another directory) counts as the file it is.
bool isownfile(const std::filesystem::path& file, const std::filesystem::path& deckdir);

}  // namespace deck
