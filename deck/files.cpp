/*
 * Reads and writes whole files through POSIX calls so that a file can be replaced without being
 * seen half-written. New bytes go to a temporary file beside the target, synced before its name is
 * handed back; a rename then puts it in place, and syncing the directory makes that rename last.
 * Symbolic links are resolved beforehand, so that the temporary file can be made beside the real
 * file. Failure is a false result, with the error code in err where a function takes one.
 */
#include "deck/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace deck::files {

std::string errnotext(int err) {
    return std::strerror(err);
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644
// becomes 0644.
Owner ownerof(const struct stat& st) {
    return {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

// A 100-byte file gets a 101-byte block: the first read can take all 100, and the next still has
// room to return 0, which marks the end. The block gets no closing NUL; only size tells where the
// data stops.
bool readall(int fd, std::unique_ptr<char[]>& block, std::size_t& size) {
    struct stat st {};
    std::size_t capacity = fstat(fd, &st) == 0 && st.st_size > 0
                               ? static_cast<std::size_t>(st.st_size) + 1  // + 1 to see the end
                               : 65536;
    block.reset(new char[capacity]);
    size = 0;
    for (;;) {
        // Growing must come before the read: with no room left, read would return 0 and pass for
        // the end of the file.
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

bool readfile(const std::filesystem::path& path, std::unique_ptr<char[]>& block,
              std::size_t& size) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool read = readall(fd, block, size);
    // close may overwrite errno, so the read's error is put back for the caller.
    const int err = errno;
    close(fd);
    errno = err;
    return read;
}

bool writeall(int fd, std::span<const std::string_view> pieces) {
    // As few calls as the system takes pieces in one; a call may write less than it was given.
    std::vector<iovec> left;
    left.reserve(pieces.size());
    // Empty pieces are left out because a writev of nothing but those returns 0, which counts as
    // failure below.
    for (const std::string_view piece : pieces)
        if (!piece.empty()) left.push_back({const_cast<char*>(piece.data()), piece.size()});
    std::size_t first = 0;
    while (first < left.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
        const ssize_t n = writev(fd, left.data() + first, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // With pieces of 4 and 10 bytes and 6 written, the first is used up and the second moves
        // on by 2, leaving 8 for the next call.
        for (auto done = static_cast<std::size_t>(n); done > 0;) {
            iovec& piece = left[first];
            const std::size_t taken = std::min(done, piece.iov_len);
            piece.iov_base = static_cast<char*>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            done -= taken;
            if (piece.iov_len == 0) ++first;
        }
    }
    return true;
}

bool writeall(int fd, std::string_view bytes) {
    return writeall(fd, std::span(&bytes, 1));
}

std::string tempname(const std::filesystem::path& near) {
    static unsigned counter = 0;
    return near.string() + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

namespace {

// A new file beside `near`, named after it, that nobody else has opened. Made without any
// permission for others when it is to take another file's: it is given those once its owner is
// settled.
int createtemp(const std::filesystem::path& near, std::string& name, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = tempname(near);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name already taken is worth another try; any other error goes back with errno
        // set.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The owner's group where the system lets this process give it (root, or a group it is in);
// the bits then apply to the owner the file really has.
bool takeover(int fd, const Owner& owner) {
    // The owner is set before the mode because a change of owner can clear the setuid and setgid
    // bits.
    if (fchown(fd, owner.uid, owner.gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), owner.gid);
    }
    return fchmod(fd, owner.mode) == 0;
}

}  // namespace

// err means something only when the result is false; the temporary file has been removed by then.
bool writetemp(const std::filesystem::path& near, std::span<const std::string_view> pieces,
               const std::optional<Owner>& owner, std::string& name, int& err, mode_t newmode) {
    const int fd = createtemp(near, name, owner ? 0600 : newmode);
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = (!owner || takeover(fd, *owner)) && writeall(fd, pieces) && fsync(fd) == 0;
    err = errno;
    // close can report a late write error, but it must not replace an earlier one.
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) unlink(name.c_str());
    return ok;
}

bool writetemp(const std::filesystem::path& near, std::string_view bytes,
               const std::optional<Owner>& owner, std::string& name, int& err, mode_t newmode) {
    return writetemp(near, std::span(&bytes, 1), owner, name, err, newmode);
}

bool placenew(const std::string& temp, const std::filesystem::path& name, int& err) {
    int moved = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {  // a file system that cannot refuse by itself
        struct stat st {};
        // lstat also finds a link that leads nowhere, so such a name counts as taken too.
        moved = lstat(name.c_str(), &st) == 0 ? (errno = EEXIST, -1)
                                              : rename(temp.c_str(), name.c_str());
    }
    if (moved == 0) return true;
    err = errno;
    unlink(temp.c_str());
    return false;
}

// A path that leads to nothing is still a success: file gets the name where it would be, and
// status is empty.
bool followlinks(std::filesystem::path path, std::filesystem::path& file, int& err,
                 std::optional<struct stat>* status) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        const bool found = lstat(path.c_str(), &st) == 0;
        if (!found || !S_ISLNK(st.st_mode)) {
            file = path;
            if (status) *status = found ? std::optional(st) : std::nullopt;
            return true;
        }
        // Some links report size 0, hence the fallback of 255. readlink adds no NUL, so the string
        // is cut to the count it returns.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        const std::filesystem::path to(target);
        // A relative target counts from the link's own directory: a/x pointing to ../b/y becomes
        // a/../b/y.
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    err = ELOOP;
    return false;
}

std::filesystem::path parentof(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path();
}

bool syncdir(const std::filesystem::path& dir) {
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Local time in whole seconds, so two calls within one second give the same text.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

}  // namespace deck::files
