#include "deck/ownfiles.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "deck/deckfile.h"
#include "deck/files.h"
#include "deck/settings.h"

namespace deck {
namespace {

std::filesystem::path resolved(const std::filesystem::path& path) {
    std::filesystem::path file;
    int err = 0;
    if (!files::followlinks(path, file, err)) file = path;
    std::error_code ec;
    // Absolute first: a relative name none of whose parts exists would come back as it is.
    std::filesystem::path canonical =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    return ec ? file : canonical;
}

// A name of the program's own in the deck's directory.
bool ownname(std::string_view name) {
    for (const char* own : {deckfilename, backupfilename, settingsfilename}) {
        const std::string_view o(own);
        if (name == o || (name.starts_with(o) && name.substr(o.size()).starts_with(".new-")))
            return true;
    }
    return name.starts_with(damagedprefix) || name.starts_with(unsavedprefix);
}

bool sameinode(const struct stat& a, const std::filesystem::path& b) {
    struct stat st {};
    return stat(b.c_str(), &st) == 0 && st.st_dev == a.st_dev && st.st_ino == a.st_ino;
}

}  // namespace

bool isownfile(const std::filesystem::path& file, const std::filesystem::path& deckdir) {
    const std::filesystem::path dir = resolved(deckdir.empty() ? "." : deckdir);
    const std::filesystem::path target = resolved(file);
    const std::filesystem::path deck = resolved(dir / deckfilename);
    const std::filesystem::path settings = resolved(dir / settingsfilename);
    std::vector<std::filesystem::path> own{dir, deck, deck.parent_path(), settings};
    // By name, also when the file does not exist yet.
    if (target.parent_path() == dir && ownname(target.filename().string())) return true;
    for (const std::filesystem::path& o : own)
        if (target == o) return true;
    for (const std::filesystem::path& linked : {deck, settings}) {
        const std::string name = target.filename().string();
        if (target.parent_path() == linked.parent_path() &&
            name.starts_with(linked.filename().string() + ".new-"))
            return true;
    }
    // By what the file is, under whatever name it has.
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (ownname(entry.path().filename().string())) own.push_back(entry.path());
    for (const std::filesystem::path& o : own)
        if (sameinode(st, o)) return true;
    return false;
}

}  // namespace deck
