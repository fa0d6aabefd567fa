#include "import/bytesource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace cardimport {

namespace {

// The n bytes from `offset` of `bytes`, when they are all there.
std::optional<std::string_view> within(std::string_view bytes, std::uint64_t offset,
                                       std::uint64_t n) {
    if (offset > bytes.size() || n > bytes.size() - offset) return std::nullopt;
    return bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(n));
}

// Files up to this size are read whole as they are opened, in one go: a Cardfile file of
// thousands of cards is a few megabytes, and reading each card's pieces where they lie costs more
// than the cards themselves. A larger file is read piece by piece.
constexpr std::uint64_t readwhole = std::uint64_t{64} << 20;

// The block the last file read whole was held in, kept for the next one up to this size: a
// fresh block of megabytes costs more in page faults than reading the file into it.
constexpr std::size_t keepblock = std::size_t{16} << 20;
thread_local std::unique_ptr<char[]> spare;
thread_local std::size_t sparesize = 0;

class FileSource : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {
        if (size <= readwhole) hold();
    }
    ~FileSource() override {
        ::close(fd_);
        if (bytes_ && blocksize_ <= keepblock && blocksize_ > sparesize) {
            spare = std::move(bytes_);
            sparesize = blocksize_;
        }
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return size_; }

    bool read(std::uint64_t offset, std::span<char> out) override {
        if (!held_) return readat(offset, out);
        const std::optional<std::string_view> held = view(offset, out.size());
        if (!held) {
            error_ = "the file ends at byte " + std::to_string(size_);
            return false;
        }
        std::memcpy(out.data(), held->data(), out.size());
        return true;
    }

    std::optional<std::string_view> view(std::uint64_t offset, std::uint64_t n) const override {
        if (!held_) return std::nullopt;
        return within({bytes_.get(), static_cast<std::size_t>(size_)}, offset, n);
    }

private:
    bool readat(std::uint64_t offset, std::span<char> out) {
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error_ =
                    "reading byte " + std::to_string(offset + done) + ": " + std::strerror(errno);
                return false;
            }
            if (n == 0) {  // the file has become shorter since it was opened
                error_ = "the file ends at byte " + std::to_string(offset + done);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // The whole file, as far as it goes now: a file that has become shorter since it was opened
    // ends there. One that cannot be read is read piece by piece instead, where each piece that
    // fails says why.
    void hold() {
        const auto size = static_cast<std::size_t>(size_);
        if (spare && sparesize >= size) {
            bytes_ = std::move(spare);
            blocksize_ = std::exchange(sparesize, 0);
        } else {
            bytes_.reset(new char[size]);
            blocksize_ = size;
        }
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(fd_, bytes_.get() + got, size - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                bytes_.reset();
                return;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        size_ = got;
        held_ = true;
    }

    int fd_;
    std::uint64_t size_;
    bool held_ = false;
    std::unique_ptr<char[]> bytes_;  // the whole file, when held
    std::size_t blocksize_ = 0;      // the size of the block it is held in
};

}  // namespace

bool MemorySource::read(std::uint64_t offset, std::span<char> out) {
    const std::optional<std::string_view> held = view(offset, out.size());
    if (!held) {
        error_ = "the bytes end at byte " + std::to_string(bytes_.size());
        return false;
    }
    std::memcpy(out.data(), held->data(), out.size());
    return true;
}

std::optional<std::string_view> MemorySource::view(std::uint64_t offset, std::uint64_t n) const {
    return within(bytes_, offset, n);
}

OpenedFile openfile(const std::string& name) {
    OpenedFile opened;
    if (name.empty() || name.find('\0') != std::string::npos) {
        opened.missing = true;
        opened.reason = "no such file";
        return opened;
    }
    // Non-blocking, so that a FIFO without a writer cannot hold the program up.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        opened.missing = errno == ENOENT;
        opened.reason = std::strerror(errno);
        return opened;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        opened.reason = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        opened.reason = "it is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        opened.reason = "it is not a regular file";
    } else {
        opened.source = std::make_unique<FileSource>(fd, static_cast<std::uint64_t>(st.st_size));
        return opened;
    }
    ::close(fd);
    return opened;
}

}  // namespace cardimport
