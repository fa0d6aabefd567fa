#include "import/bytesource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>

namespace cardimport {

namespace {

// The n bytes from `offset` of `bytes`, when they are all there.
std::optional<std::string_view> within(std::string_view bytes, std::uint64_t offset,
                                       std::uint64_t n) {
    if (offset > bytes.size() || n > bytes.size() - offset) return std::nullopt;
    return bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(n));
}

// A file is read a window at a time, each window's bytes in one call: the cards are read in
// the file's order, and the window is refilled from where a piece it does not hold begins. Much
// cheaper than a call for every piece, small enough to come from the heap again without fresh
// pages, and what was just read is still in the processor's cache as it is taken apart. A
// larger piece (only a text in UTF-16 can be) is read on its own.
constexpr std::size_t windowsize = std::size_t{64} << 10;

class FileSource : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return size_; }

    bool read(std::uint64_t offset, std::span<char> out) override {
        if (const std::string_view held = view(offset, out.size()); held.data()) {
            std::memcpy(out.data(), held.data(), out.size());
            return true;
        }
        return readpiece(offset, out, error_);
    }

    bool readpiece(std::uint64_t offset, std::span<char> out, std::string& reason) const override {
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason =
                    "reading byte " + std::to_string(offset + done) + ": " + std::strerror(errno);
                return false;
            }
            if (n == 0) {  // the file has become shorter since it was opened
                reason = "the file ends at byte " + std::to_string(offset + done);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::string_view view(std::uint64_t offset, std::uint64_t n) override {
        if (offset < start_ || offset - start_ > held_ || n > held_ - (offset - start_)) {
            if (n > windowsize || offset >= size_ || !fill(offset)) return {};
        }
        return within({window_.get(), held_}, offset - start_, n).value_or(std::string_view());
    }

private:
    // The window from `offset` on, as far as the file goes now; false when it cannot be read,
    // which the pieces then read on their own say why.
    bool fill(std::uint64_t offset) {
        if (!window_) window_.reset(new char[windowsize]);
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(windowsize, size_ - offset));
        start_ = offset;
        held_ = 0;
        while (held_ < wanted) {
            const ssize_t n = ::pread(fd_, window_.get() + held_, wanted - held_,
                                      static_cast<off_t>(offset + held_));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                held_ = 0;
                return false;
            }
            if (n == 0) break;
            held_ += static_cast<std::size_t>(n);
        }
        return true;
    }

    int fd_;
    std::uint64_t size_;
    std::unique_ptr<char[]> window_;
    std::uint64_t start_ = 0;  // where in the file the window begins
    std::size_t held_ = 0;     // the bytes it holds
};

}  // namespace

bool MemorySource::read(std::uint64_t offset, std::span<char> out) {
    return readpiece(offset, out, error_);
}

bool MemorySource::readpiece(std::uint64_t offset, std::span<char> out,
                             std::string& reason) const {
    const std::optional<std::string_view> held = within(bytes_, offset, out.size());
    if (!held) {
        reason = "the bytes end at byte " + std::to_string(bytes_.size());
        return false;
    }
    std::memcpy(out.data(), held->data(), out.size());
    return true;
}

std::string_view MemorySource::view(std::uint64_t offset, std::uint64_t n) {
    return within(bytes_, offset, n).value_or(std::string_view());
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
