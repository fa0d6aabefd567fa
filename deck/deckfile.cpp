#include "deck/deckfile.h"

#include "deck/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace deck {
namespace {

constexpr std::size_t maxtext = 32766;  // L is a signed 16-bit count that includes the NUL

std::string errnotext(int err) {
    return std::strerror(err);
}

// Reads the whole file into one block; false with errno set when a read fails (the block then
// holds what came).
bool readall(int fd, std::unique_ptr<char[]>& block, std::size_t& size) {
    struct stat st {};
    std::size_t capacity = fstat(fd, &st) == 0 && st.st_size > 0
                               ? static_cast<std::size_t>(st.st_size) + 1  // + 1 to see the end
                               : 65536;
    block.reset(new char[capacity]);
    size = 0;
    for (;;) {
        if (size == capacity) {  // the file grew since fstat
            std::unique_ptr<char[]> bigger(new char[capacity * 2]);
            std::memcpy(bigger.get(), block.get(), size);
            block = std::move(bigger);
            capacity *= 2;
        }
        const ssize_t n = read(fd, block.get() + size, capacity - size);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        size += static_cast<std::size_t>(n);
    }
}

bool writeall(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file beside `near`, named after it, that nobody else has opened.
int createtemp(const std::filesystem::path& near, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = near.string() + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes bytes durably to a new temporary file beside `near`; its name on success.
bool writetemp(const std::filesystem::path& near, std::string_view bytes, mode_t mode,
               bool keepmode, std::string& name, int& err) {
    const int fd = createtemp(near, name);
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = writeall(fd, bytes) && (!keepmode || fchmod(fd, mode) == 0) && fsync(fd) == 0;
    err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) unlink(name.c_str());
    return ok;
}

// Gives the present deck file a second, temporary name. A hard link costs no copy; where the
// file system has none (FAT on a memory stick) the old deck is copied instead.
enum class Linked { yes, nofile, failed };
Linked linkold(const std::filesystem::path& db, const std::filesystem::path& bak, std::string& name,
               int& err) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = bak.string() + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        if (link(db.c_str(), name.c_str()) == 0) return Linked::yes;
        if (errno != EEXIST) break;
    }
    err = errno;
    if (err == ENOENT) return Linked::nofile;
    // A deck linked to another file system cannot be linked beside the link either.
    if (err != EPERM && err != EOPNOTSUPP && err != EMLINK && err != EXDEV) return Linked::failed;

    const int fd = open(db.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return err == ENOENT ? Linked::nofile : Linked::failed;
    }
    std::unique_ptr<char[]> old;
    std::size_t size = 0;
    const bool read = readall(fd, old, size);
    err = errno;
    close(fd);
    if (!read) return Linked::failed;
    return writetemp(bak, {old.get(), size}, 0, false, name, err) ? Linked::yes : Linked::failed;
}

bool syncdir(const std::filesystem::path& dir) {
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

SaveReport failure(const std::filesystem::path& file, std::string reason) {
    return {false, file.string(), std::move(reason)};
}

// What stands in the deck's place when it is not a file.
std::string notafile(mode_t mode) {
    if (S_ISDIR(mode)) return errnotext(EISDIR);
    if (S_ISFIFO(mode)) return "Is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a file";
    if (S_ISSOCK(mode)) return "Is a socket, not a file";
    return "Is not a regular file";
}

// The file that a path names once its symbolic links are followed; the path itself when it is
// no link. A link to nothing gives the path it points to, where a save creates the file.
bool followlinks(std::filesystem::path path, std::filesystem::path& file, int& err) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            file = path;
            return true;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        const std::filesystem::path to(target);
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    err = ELOOP;
    return false;
}

std::filesystem::path parentof(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path();
}

// The name of a copy that an earlier start kept of this same deck file, if there is one.
std::string keptbefore(const std::filesystem::path& dir, std::string_view bytes) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
        const std::string name = entry.path().filename().string();
        struct stat st {};
        if (!name.starts_with(damagedprefix) || lstat(entry.path().c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != bytes.size())
            continue;
        const int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        std::unique_ptr<char[]> block;
        std::size_t size = 0;
        const bool read = readall(fd, block, size);
        close(fd);
        if (read && std::string_view(block.get(), size) == bytes) return name;
    }
    return {};
}

// A name for a damaged deck that says when it was found: vellumar.db.damaged-20261220-153000,
// with -2, -3 ... where that is taken.
std::string damagedname(int attempt) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string(damagedprefix) + stamp;
    if (attempt > 0) name.append("-").append(std::to_string(attempt + 1));
    return name;
}

// Writes the bytes of a deck file to a new file `name` beside the deck, replacing nothing. A copy
// rather than a second name: nothing that writes the deck file in place reaches it then.
bool keepunder(const std::filesystem::path& dir, const std::string& name, std::string_view bytes,
               int& err) {
    const std::filesystem::path kept = dir / name;
    std::string temp;
    if (!writetemp(dir / deckfilename, bytes, 0, false, temp, err)) return false;
    int moved = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {  // a file system that cannot refuse by itself
        struct stat st {};
        moved = lstat(kept.c_str(), &st) == 0 ? (errno = EEXIST, -1)
                                              : rename(temp.c_str(), kept.c_str());
    }
    if (moved != 0) {
        err = errno;
        unlink(temp.c_str());
        return false;
    }
    if (!syncdir(dir)) {
        err = errno;
        return false;
    }
    return true;
}

// Keeps the deck file that a load read in part; the name it is kept under, or empty with err.
std::string keepdamaged(const std::filesystem::path& dir, std::string_view bytes, int& err) {
    if (std::string before = keptbefore(dir, bytes); !before.empty()) return before;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = damagedname(attempt);
        if (keepunder(dir, name, bytes, err)) return name;
        if (err != EEXIST) return {};
    }
    return {};
}

// Keeps a partial load's file that could not be kept at the load, before a save replaces it.
bool keeppending(CardTable& table, const std::filesystem::path& dir, int& err) {
    const std::filesystem::path db = dir / deckfilename;
    const int fd = open(db.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    std::unique_ptr<char[]> block;
    std::size_t size = 0;
    const bool read = readall(fd, block, size);
    err = errno;
    close(fd);
    if (!read) return false;
    for (int attempt = 0; !keepunder(dir, table.tokeep, {block.get(), size}, err); ++attempt) {
        if (err != EEXIST || attempt == 100) return false;
        table.tokeep = damagedname(attempt + 1);
    }
    table.tokeep.clear();
    return true;
}

}  // namespace

namespace {

// Fills the table from the deck file; `bytes` are the file as read, in the block `owner` keeps
// alive, which the cards point into.
LoadReport readdeckfile(CardTable& table, const std::filesystem::path& dir,
                        std::shared_ptr<const void>& owner, std::string_view& bytes) {
    const std::filesystem::path file = dir / deckfilename;
    table.release();
    table.tokeep.clear();
    // Not blocking: a named pipe in the deck's place must not hang the start.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        LoadReport report;
        report.missing = fd < 0 && errno == ENOENT;
        report.reason = fd < 0 ? errnotext(errno) : notafile(st.st_mode);
        if (fd >= 0) close(fd);
        return report;
    }
    std::unique_ptr<char[]> block;
    std::size_t size = 0;
    const bool whole = readall(fd, block, size);
    const int readerr = errno;
    close(fd);
    if (!whole && size == 0) {  // nothing could be read: the deck is not there to work on
        LoadReport report;
        report.reason = errnotext(readerr);
        return report;
    }
    owner = std::shared_ptr<const void>(std::move(block));
    bytes = std::string_view(static_cast<const char*>(owner.get()), size);
    LoadReport report = loaddeck(table, owner, bytes);
    if (!whole && report.damage.empty())
        report.damage =
            "reading stopped at byte " + std::to_string(size) + ": " + errnotext(readerr);
    return report;
}

}  // namespace

LoadReport loadcards(CardTable& table, const std::filesystem::path& dir) {
    std::shared_ptr<const void> owner;
    std::string_view bytes;
    LoadReport report = readdeckfile(table, dir, owner, bytes);
    if (report.partial()) {
        int err = 0;
        report.kept = keepdamaged(dir, bytes, err);
        if (report.kept.empty()) {
            report.kept = table.tokeep = damagedname(0);
            report.keepfailed = errnotext(err);
        }
    }
    return report;
}

LoadReport readcards(CardTable& table, const std::filesystem::path& dir) {
    std::shared_ptr<const void> owner;
    std::string_view bytes;
    return readdeckfile(table, dir, owner, bytes);
}

LoadReport loaddeck(CardTable& table, std::shared_ptr<const void> owner, std::string_view bytes) {
    LoadReport report;
    report.present = true;
    table.release();
    std::vector<CardText> texts;
    texts.reserve(std::min<std::size_t>(bytes.size() / 3, maxcards));  // 3 bytes a record at least
    std::size_t pos = 0;
    int record = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 2) {
            report.damage = "the length of record " + std::to_string(record + 1) + " at byte " +
                            std::to_string(pos) + " is cut short";
            break;
        }
        const auto length =
            static_cast<std::int16_t>(static_cast<unsigned char>(bytes[pos]) |
                                      static_cast<unsigned char>(bytes[pos + 1]) << 8);
        if (length <= 0) {  // no text bytes follow; the next two bytes are the next length
            pos += 2;
            continue;
        }
        ++record;
        if (bytes.size() - pos - 2 < static_cast<std::size_t>(length)) {
            report.damage = "record " + std::to_string(record) + " at byte " + std::to_string(pos) +
                            " is cut short: " + std::to_string(bytes.size() - pos - 2) +
                            " of its " + std::to_string(length) + " bytes are there";
            break;
        }
        std::string_view text = bytes.substr(pos + 2, length);
        text = text.substr(0, text.find('\0'));
        if (texts.size() < static_cast<std::size_t>(maxcards))
            texts.emplace_back(owner, text);
        else
            ++report.leftout;
        pos += 2 + static_cast<std::size_t>(length);
    }
    table.insertall(std::move(texts));
    return report;
}

namespace {

void appendrecords(const CardTable& table, std::string& bytes) {
    std::size_t total = bytes.size();
    for (int k = 1; k <= table.numcards; ++k) total += 3 + table.card(k).size();
    bytes.reserve(total);
    for (int k = 1; k <= table.numcards; ++k) {
        const std::string_view text = table.card(k);
        const std::size_t length = text.size() + 1;
        bytes.push_back(static_cast<char>(length & 0xFF));
        bytes.push_back(static_cast<char>(length >> 8));
        bytes.append(text);
        bytes.push_back('\0');
    }
}

}  // namespace

std::string deckbytes(const CardTable& table) {
    std::string bytes;
    appendrecords(table, bytes);
    return bytes;
}

SaveReport savecards(CardTable& table, const std::filesystem::path& dir) {
    const std::filesystem::path bak = dir / backupfilename;
    int err = 0;
    if (!table.tokeep.empty() && !keeppending(table, dir, err))
        return failure(dir / table.tokeep, errnotext(err));
    std::filesystem::path db;
    if (!followlinks(dir / deckfilename, db, err))
        return failure(dir / deckfilename, errnotext(err));
    if (table.numcards == 0) {  // an empty deck is no file; the backup keeps the last deck
        unlink(db.c_str());
        return {};
    }
    for (int k = 1; k <= table.numcards; ++k)
        if (table.card(k).size() > maxtext)
            return failure(db, "card " + std::to_string(k) + " is longer than a deck record holds");

    struct stat old {};
    const bool keepmode = stat(db.c_str(), &old) == 0;
    if (keepmode && !S_ISREG(old.st_mode)) return failure(db, notafile(old.st_mode));

    // The new deck goes to disk under a temporary name first ...
    std::string fresh;
    // Kept from save to save: a fresh buffer of a full deck costs more in page faults than
    // filling it does.
    static std::string bytes;
    bytes.clear();
    appendrecords(table, bytes);
    if (!writetemp(db, bytes, old.st_mode & 07777, keepmode, fresh, err))
        return failure(db, errnotext(err));

    // ... the present deck gets a second name, to become the backup ...
    std::string previous;
    const Linked linked = linkold(db, bak, previous, err);
    if (linked == Linked::failed) {
        unlink(fresh.c_str());
        return failure(bak, errnotext(err));
    }
    // ... the new deck replaces the present one in one step, and the old one becomes the
    // backup; should that fail, the old deck goes back in place.
    if (rename(fresh.c_str(), db.c_str()) != 0) {
        err = errno;
        unlink(fresh.c_str());
        if (linked == Linked::yes) unlink(previous.c_str());
        return failure(db, errnotext(err));
    }
    if (linked == Linked::yes && rename(previous.c_str(), bak.c_str()) != 0) {
        err = errno;
        rename(previous.c_str(), db.c_str());
        return failure(bak, errnotext(err));
    }
    if (!syncdir(dir)) return failure(dir.empty() ? "." : dir, errnotext(errno));
    if (const auto target = parentof(db); target != dir && !syncdir(target))
        return failure(target.empty() ? "." : target, errnotext(errno));
    table.deckchanged = false;
    return {};
}

namespace {

void removetemporaries(const std::filesystem::path& dir, const std::vector<std::string>& of) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
        const std::string name = entry.path().filename().string();
        struct stat st {};
        const bool temporary = std::any_of(of.begin(), of.end(), [&](const std::string& file) {
            return name.starts_with(file + ".new-");
        });
        if (temporary && lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            unlink(entry.path().c_str());
    }
}

}  // namespace

void removeleftovers(const std::filesystem::path& dir) {
    removetemporaries(dir, {deckfilename, backupfilename, settingsfilename});
    // A linked deck's or settings file's new versions are written beside its target. Another
    // program with a link to the same target could be writing there: its write then fails and
    // says so, and loses nothing.
    for (const char* linked : {deckfilename, settingsfilename}) {
        std::filesystem::path target;
        int err = 0;
        if (followlinks(dir / linked, target, err) && parentof(target) != dir)
            removetemporaries(parentof(target), {target.filename().string()});
    }
}

SaveReport replacefile(const std::filesystem::path& file, std::string_view bytes,
                       const std::filesystem::path& deckdir) {
    std::filesystem::path target;
    int err = 0;
    if (!followlinks(file, target, err)) return failure(file, errnotext(err));
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return failure(target, notafile(old.st_mode));
    std::string temp;
    const int fd = createtemp(target, temp);
    if (fd < 0) return failure(target, errnotext(errno));
    // A file made anew may be read by no one the deck keeps out.
    struct stat made {}, deck {};
    mode_t mode = exists ? old.st_mode & 07777 : 0;
    if (!exists && fstat(fd, &made) == 0) {
        mode = made.st_mode & 07777;
        if (stat((deckdir / deckfilename).c_str(), &deck) == 0) mode &= deck.st_mode | 0600;
    }
    bool ok = fchmod(fd, mode) == 0 && writeall(fd, bytes) && fsync(fd) == 0;
    err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return failure(target, errnotext(err));
    }
    const std::filesystem::path parent = parentof(target);
    if (!syncdir(parent)) return failure(parent.empty() ? "." : parent, errnotext(errno));
    return {};
}

bool iskeptfile(const std::filesystem::path& file, const std::filesystem::path& dir) {
    std::filesystem::path target;
    int err = 0;
    if (!followlinks(file, target, err)) target = file;
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    for (const char* name : {deckfilename, backupfilename, settingsfilename}) {
        struct stat kept {};
        if (exists && stat((dir / name).c_str(), &kept) == 0 && kept.st_dev == st.st_dev &&
            kept.st_ino == st.st_ino)
            return true;
    }
    // By its name in the deck's directory: a file the program keeps there, or one that it is
    // about to make (a kept damaged deck, a temporary file of a save).
    struct stat here {}, parent {};
    const std::filesystem::path folder = parentof(target);
    if (stat(dir.empty() ? "." : dir.c_str(), &here) != 0 ||
        stat(folder.empty() ? "." : folder.c_str(), &parent) != 0 ||
        here.st_dev != parent.st_dev || here.st_ino != parent.st_ino)
        return false;
    const std::string name = target.filename().string();
    if (name.starts_with(damagedprefix)) return true;
    for (const char* kept : {deckfilename, backupfilename, settingsfilename})
        if (name == kept || name.starts_with(std::string(kept) + ".new-")) return true;
    return false;
}

}  // namespace deck
