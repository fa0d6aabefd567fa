#include "import/bytesource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cardimport {

namespace {

class FileSource : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return size_; }

    bool read(std::uint64_t offset, std::span<char> out) override {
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

private:
    int fd_;
    std::uint64_t size_;
};

}  // namespace

bool MemorySource::read(std::uint64_t offset, std::span<char> out) {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        error_ = "the bytes end at byte " + std::to_string(bytes_.size());
        return false;
    }
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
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
