/*
 * Saves bytes as a new file under a timestamped name that was free. keepunsaved turns the table
 * into bytes once and offers them to the deck's directory, then to the fallback. Each offer runs
 * through keepcopy, which has keepunder write, name and sync a file, and moves to another name
 * only on EEXIST.
 */
#include "deck/keptcopies.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "deck/deckfile.h"

namespace deck {

std::string keptname(std::string_view prefix, int attempt) {
    std::string name = std::string(prefix) + files::timestamp();
    if (attempt > 0) name.append("-").append(std::to_string(attempt + 1));
    return name;
}

bool keepunder(const std::filesystem::path& dir, const std::string& name, std::string_view bytes,
               const std::optional<files::Owner>& owner, int& err) {
    std::string temp;
    if (!files::writetemp(dir / deckfilename, bytes, owner, temp, err) ||
        !files::placenew(temp, dir / name, err))
        return false;
    // The new name outlasts a crash only once the directory is synced too, so this follows
    // placenew.
    if (!files::syncdir(dir)) {
        err = errno;
        return false;
    }
    return true;
}

std::string keepcopy(const std::filesystem::path& dir, std::string_view prefix,
                     std::string_view bytes, const std::optional<files::Owner>& owner, int& err) {
    // Each attempt writes the bytes anew, as placenew removes the temporary file on failure. After
    // 100 taken names err is still EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = keptname(prefix, attempt);
        if (keepunder(dir, name, bytes, owner, err)) return name;
        if (err != EEXIST) return {};
    }
    return {};
}

std::filesystem::path statefolder() {
    // An unset, empty or relative value falls through to HOME, so the folder never depends on the
    // current directory.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::filesystem::path(state) / "vellumar";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".local/state/vellumar";
    return {};
}

UnsavedCopy keepunsaved(const CardTable& table, const std::filesystem::path& dir,
                        const std::filesystem::path& fallback) {
    const std::string bytes = deckbytes(table);
    std::optional<files::Owner> owner;
    std::filesystem::path db;
    int err = 0;
    struct stat st {};
    // Without a deck file owner stays empty, and the copy gets writetemp's default mode less the
    // umask.
    if (files::followlinks(dir / deckfilename, db, err) && stat(db.c_str(), &st) == 0)
        owner = files::ownerof(st);

    UnsavedCopy copy;
    if (const std::string name = keepcopy(dir, unsavedprefix, bytes, owner, err); !name.empty()) {
        copy.path = (dir / name).string();
        return copy;
    }
    // Recorded now because the second keepcopy reuses err.
    copy.reason = (dir / deckfilename).string() + ": " + files::errnotext(err);
    if (fallback.empty()) return copy;
    std::error_code made;
    std::filesystem::create_directories(fallback, made);
    // Only the user may look into it: it holds cards of decks that may be theirs alone.
    if (made || chmod(fallback.c_str(), 0700) != 0) {
        copy.reason += "; " + fallback.string() + ": " +
                       (made ? made.message() : files::errnotext(errno));
        return copy;
    }
    if (const std::string name = keepcopy(fallback, unsavedprefix, bytes, owner, err);
        !name.empty()) {
        // The reason stays set beside the path, telling why the copy is not with the deck.
        copy.path = (fallback / name).string();
        return copy;
    }
    copy.reason += "; " + fallback.string() + ": " + files::errnotext(err);
    return copy;
}

}  // namespace deck
