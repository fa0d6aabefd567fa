#include "deck/deckfile.h"

#include "deck/files.h"
#include "deck/keptcopies.h"
#include "deck/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace deck {
namespace {

using files::errnotext;
using files::followlinks;
using files::Owner;
using files::parentof;
using files::readall;
using files::syncdir;
using files::writetemp;

constexpr std::size_t maxtext = 32766;  // L is a signed 16-bit count that includes the NUL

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
    struct stat st {};
    std::unique_ptr<char[]> old;
    std::size_t size = 0;
    const bool read = fstat(fd, &st) == 0 && readall(fd, old, size);
    err = errno;
    close(fd);
    if (!read) return Linked::failed;
    return writetemp(bak, {old.get(), size}, files::ownerof(st), name, err) ? Linked::yes
                                                                            : Linked::failed;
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

// Keeps the deck file that a load read in part; the name it is kept under, or empty with err.
std::string keepdamaged(const std::filesystem::path& dir, std::string_view bytes,
                        const Owner& owner, int& err) {
    if (std::string before = keptbefore(dir, bytes); !before.empty()) return before;
    return keepcopy(dir, damagedprefix, bytes, owner, err);
}

// Keeps a partial load's file that could not be kept at the load, before a save replaces it.
bool keeppending(CardTable& table, const std::filesystem::path& dir, int& err) {
    const std::filesystem::path db = dir / deckfilename;
    const int fd = open(db.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        err = errno;
        if (fd >= 0) close(fd);
        return false;
    }
    std::unique_ptr<char[]> block;
    std::size_t size = 0;
    const bool read = readall(fd, block, size);
    err = errno;
    close(fd);
    if (!read) return false;
    const Owner owner = files::ownerof(st);
    for (int attempt = 0; !keepunder(dir, table.tokeep, {block.get(), size}, owner, err);
         ++attempt) {
        if (err != EEXIST || attempt == 100) return false;
        table.tokeep = keptname(damagedprefix, attempt + 1);
    }
    table.tokeep.clear();
    return true;
}

}  // namespace

namespace {

// The deck file as read: the cards point into its block.
struct DeckRead {
    LoadReport report;
    std::shared_ptr<const void> block;
    std::string_view bytes;
    Owner owner;  // whose the file is, and its permission bits
};

// Fills the table from the deck file.
DeckRead readdeckfile(CardTable& table, const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / deckfilename;
    table.release();
    table.tokeep.clear();
    // Not blocking: a named pipe in the deck's place must not hang the start.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    DeckRead read;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        read.report.missing = fd < 0 && errno == ENOENT;
        read.report.reason = fd < 0 ? errnotext(errno) : notafile(st.st_mode);
        if (fd >= 0) close(fd);
        return read;
    }
    read.owner = files::ownerof(st);
    std::unique_ptr<char[]> block;
    std::size_t size = 0;
    const bool whole = readall(fd, block, size);
    const int readerr = errno;
    close(fd);
    if (!whole && size == 0) {  // nothing could be read: the deck is not there to work on
        read.report.reason = errnotext(readerr);
        return read;
    }
    read.block = std::shared_ptr<const void>(std::move(block));
    read.bytes = std::string_view(static_cast<const char*>(read.block.get()), size);
    read.report = loaddeck(table, read.block, read.bytes);
    if (!whole && read.report.damage.empty())
        read.report.damage =
            "reading stopped at byte " + std::to_string(size) + ": " + errnotext(readerr);
    return read;
}

}  // namespace

LoadReport loadcards(CardTable& table, const std::filesystem::path& dir) {
    const DeckRead read = readdeckfile(table, dir);
    LoadReport report = read.report;
    if (report.partial()) {
        int err = 0;
        report.kept = keepdamaged(dir, read.bytes, read.owner, err);
        if (report.kept.empty()) {
            report.kept = table.tokeep = keptname(damagedprefix, 0);
            report.keepfailed = errnotext(err);
        }
    }
    return report;
}

LoadReport readcards(CardTable& table, const std::filesystem::path& dir) {
    return readdeckfile(table, dir).report;
}

LoadReport loaddeck(CardTable& table, std::shared_ptr<const void> owner, std::string_view bytes) {
    LoadReport report;
    report.present = true;
    table.release();
    std::vector<CardText> texts;
    texts.reserve(std::min<std::size_t>(bytes.size() / 3, maxcards));  // 3 bytes a record at least
    BlockTexts slices(std::move(owner), maxcards);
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
            texts.push_back(slices.text(text));
        else
            ++report.leftout;
        pos += 2 + static_cast<std::size_t>(length);
    }
    table.insertall(std::move(texts));
    return report;
}

namespace {

// The deck file's size, and its records written to `out`, which holds that many bytes.
std::size_t recordsize(const CardTable& table) {
    std::size_t total = 0;
    for (int k = 1; k <= table.numcards; ++k) total += 3 + table.card(k).size();
    return total;
}

// A record's length, which counts the NUL after its text.
char* writelength(std::string_view text, char* out) {
    const std::size_t length = text.size() + 1;
    out[0] = static_cast<char>(length & 0xFF);
    out[1] = static_cast<char>(length >> 8);
    return out + 2;
}

char* writerecord(std::string_view text, char* out) {
    out = writelength(text, out);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return out + text.size() + 1;
}

void writerecords(const CardTable& table, char* out) {
    for (int k = 1; k <= table.numcards; ++k) out = writerecord(table.card(k), out);
}

// Whether card `next`'s record lies in memory right after card `card`'s, as the deck file holds
// them: both slices of one block, with the NUL that ends the one and the length of the other
// between them. The cards of a deck as loaded do, but for those changed since.
bool followsinplace(const CardText& card, const CardText& next) {
    if (!next.sameblock(card)) return false;
    const std::string_view a = card.view(), b = next.view();
    const auto end = reinterpret_cast<std::uintptr_t>(a.data()) + a.size();
    if (reinterpret_cast<std::uintptr_t>(b.data()) != end + 3) return false;
    const char* between = a.data() + a.size();  // within the block, as the next slice is
    char length[2];
    writelength(b, length);
    return between[0] == '\0' && between[1] == length[0] && between[2] == length[1];
}

// The run of records from card k on that lies in memory as the deck file holds it: its last
// card, and its bytes from the first card's text to the end of the last one's.
struct Run {
    int last;
    std::size_t bytes;
};

Run runfrom(const CardTable& table, int k) {
    int last = k;
    while (last < table.numcards && followsinplace(table.cards[last], table.cards[last + 1]))
        ++last;
    const std::string_view first = table.card(k), end = table.card(last);
    return {last, static_cast<std::size_t>(end.data() + end.size() - first.data())};
}

// Whether a save writes the run from card k from where it lies; a shorter run is gathered.
bool writteninplace(int k, const Run& run) {
    constexpr std::size_t longrun = std::size_t{16} << 10;
    return run.last > k && run.bytes >= longrun;
}

// The deck file's bytes as pieces for one write. A long run of records that already lies in
// memory as the file holds it is written from there; every other record is gathered into
// `room`, which holds the whole file. Gathering a loaded deck's 5000 cards took a fifth of a
// save; a deck as loaded, with a few cards changed, is now a few pieces.
std::vector<std::string_view> deckpieces(const CardTable& table, char* room) {
    std::vector<std::string_view> pieces;
    char* out = room;
    const char* gathered = room;  // where the piece being gathered begins
    for (int k = 1; k <= table.numcards;) {
        const Run run = runfrom(table, k);
        if (writteninplace(k, run)) {
            const std::string_view first = table.card(k);
            out = writelength(first, out);
            pieces.emplace_back(gathered, static_cast<std::size_t>(out - gathered));
            pieces.push_back(std::string_view(first.data(), run.bytes));
            gathered = out;
            *out++ = '\0';  // the run's last NUL begins the next gathered piece
        } else {
            for (int j = k; j <= run.last; ++j) out = writerecord(table.card(j), out);
        }
        k = run.last + 1;
    }
    if (out > gathered) pieces.emplace_back(gathered, static_cast<std::size_t>(out - gathered));
    return pieces;
}

}  // namespace

std::string deckbytes(const CardTable& table) {
    std::string bytes(recordsize(table), '\0');
    writerecords(table, bytes.data());
    return bytes;
}

void packcards(CardTable& table) {
    std::size_t inplace = 0;
    for (int k = 1; k <= table.numcards;) {
        const Run run = runfrom(table, k);
        if (writteninplace(k, run)) inplace += run.bytes;
        k = run.last + 1;
    }
    const std::size_t size = recordsize(table);
    if (inplace * 2 >= size) return;
    std::unique_ptr<char[]> records(new char[size]);
    char* out = records.get();
    BlockTexts slices(std::shared_ptr<const void>(std::move(records)),
                      static_cast<std::size_t>(table.numcards));
    for (int k = 1; k <= table.numcards; ++k) {
        const std::size_t n = table.card(k).size();
        out = writerecord(table.card(k), out);
        table.cards[k] = slices.text(std::string_view(out - 1 - n, n));  // before its NUL
    }
}

SaveReport savecards(CardTable& table, const std::filesystem::path& dir) {
    const std::filesystem::path bak = dir / backupfilename;
    int err = 0;
    if (!table.tokeep.empty() && !keeppending(table, dir, err))
        return failure(dir / table.tokeep, errnotext(err));
    std::filesystem::path db;
    std::optional<struct stat> old;
    if (!followlinks(dir / deckfilename, db, err, &old))
        return failure(dir / deckfilename, errnotext(err));
    if (table.numcards == 0) {  // an empty deck is no file; the backup keeps the last deck
        unlink(db.c_str());
        return {};
    }
    for (int k = 1; k <= table.numcards; ++k)
        if (table.card(k).size() > maxtext)
            return failure(db, "card " + std::to_string(k) + " is longer than a deck record holds");

    std::optional<Owner> owner;
    if (old) {
        if (!S_ISREG(old->st_mode)) return failure(db, notafile(old->st_mode));
        owner = files::ownerof(*old);
    }

    // The new deck goes to disk under a temporary name first ...
    std::string fresh;
    // Kept from save to save: fresh room for a full deck costs more in page faults than filling
    // it does; and not cleared first, as every byte of it is written before it is read. One
    // write is quickest: writing each record from where its card is (10 001 pieces), or the
    // file in pieces through a smaller buffer, took the file system longer than the copy takes;
    // a few long runs do not.
    static std::unique_ptr<char[]> room;
    static std::size_t roomsize = 0;
    const std::size_t size = recordsize(table);
    if (size > roomsize) {
        room.reset(new char[size]);
        roomsize = size;
    }
    const std::vector<std::string_view> pieces = deckpieces(table, room.get());
    if (!writetemp(db, pieces, owner, fresh, err)) return failure(db, errnotext(err));

    const auto synced = [&]() -> SaveReport {
        if (!syncdir(dir)) return failure(dir.empty() ? "." : dir, errnotext(errno));
        if (const auto target = parentof(db); target != dir && !syncdir(target))
            return failure(target.empty() ? "." : target, errnotext(errno));
        table.deckchanged = false;
        return {};
    };

    // ... then it and the present deck change names in one step, and the present deck goes on
    // to be the backup; should that fail, the present deck goes back in place. This needs both
    // in the backup's directory, and a file system that swaps names. A backup there is already
    // changes names with the present deck too, and is removed only once the new deck is on the
    // disk to stay: the save does not wait for the disk to free it.
    if (owner && parentof(db) == dir &&
        renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, db.c_str(), RENAME_EXCHANGE) == 0) {
        struct stat backup {};
        const bool swapped =
            lstat(bak.c_str(), &backup) == 0 && S_ISREG(backup.st_mode) &&
            renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, bak.c_str(), RENAME_EXCHANGE) == 0;
        if (!swapped && rename(fresh.c_str(), bak.c_str()) != 0) {
            err = errno;
            renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, db.c_str(), RENAME_EXCHANGE);
            unlink(fresh.c_str());
            return failure(bak, errnotext(err));
        }
        SaveReport report = synced();
        if (swapped) unlink(fresh.c_str());  // the old backup
        return report;
    }

    // Elsewhere the present deck gets a second name, to become the backup ...
    std::string previous;
    const Linked linked = linkold(db, bak, previous, err);
    if (linked == Linked::failed) {
        unlink(fresh.c_str());
        return failure(bak, errnotext(err));
    }
    // ... the new deck replaces the present one in one step, and the old one becomes the
    // backup, or again goes back in place.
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
    return synced();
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
    removetemporaries(dir, {deckfilename, backupfilename, settingsfilename, syncstatefilename});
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
    std::optional<Owner> owner;
    if (stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return failure(target, notafile(old.st_mode));
        owner = files::ownerof(old);
    }
    // A file made anew may be read by no one the deck keeps out.
    mode_t newmode = 0666;
    if (struct stat deck{}; stat((deckdir / deckfilename).c_str(), &deck) == 0)
        newmode &= deck.st_mode;
    std::string temp;
    if (!writetemp(target, bytes, owner, temp, err, newmode))
        return failure(target, errnotext(err));
    if (rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        unlink(temp.c_str());
        return failure(target, errnotext(err));
    }
    const std::filesystem::path parent = parentof(target);
    if (!syncdir(parent)) return failure(parent.empty() ? "." : parent, errnotext(errno));
    return {};
}

}  // namespace deck
