#include "deck/deckfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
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
    if (err != EPERM && err != EOPNOTSUPP && err != EMLINK) return Linked::failed;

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

}  // namespace

LoadReport loadcards(CardTable& table, const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / deckfilename;
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        table.release();
        LoadReport report;
        report.missing = errno == ENOENT;
        report.reason = errnotext(errno);
        return report;
    }
    std::unique_ptr<char[]> block;
    std::size_t size = 0;
    const bool whole = readall(fd, block, size);
    const int readerr = errno;
    close(fd);
    const std::string_view bytes(block.get(), size);
    LoadReport report = loaddeck(table, std::shared_ptr<const void>(std::move(block)), bytes);
    if (!whole && report.damage.empty())
        report.damage =
            "reading stopped at byte " + std::to_string(size) + ": " + errnotext(readerr);
    return report;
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
    const std::filesystem::path db = dir / deckfilename;
    const std::filesystem::path bak = dir / backupfilename;
    if (table.numcards == 0) {  // an empty deck is no file; the backup keeps the last deck
        unlink(db.c_str());
        return {};
    }
    for (int k = 1; k <= table.numcards; ++k)
        if (table.card(k).size() > maxtext)
            return failure(db, "card " + std::to_string(k) + " is longer than a deck record holds");

    // The new deck goes to disk under a temporary name first ...
    struct stat old {};
    const bool keepmode = stat(db.c_str(), &old) == 0;
    std::string fresh;
    int err = 0;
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
    table.deckchanged = false;
    return {};
}

}  // namespace deck
