// Where the Cardfile reader takes its bytes from: a file opened read-only, or bytes in memory.
// Every read names its offset and length, and either delivers all of those bytes or fails.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cardimport {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Fills `out` with the bytes from `offset` on; false when not all of them could be read,
    // and error() then says why.
    virtual bool read(std::uint64_t offset, std::span<char> out) = 0;
    // Fills `out` as read() does, but through nothing the source keeps, so that several threads
    // may read pieces of one source at once; false, with why in `reason`, when not all of the
    // bytes could be read.
    virtual bool readpiece(std::uint64_t offset, std::span<char> out, std::string& reason) const = 0;
    // The n bytes from `offset`, in the source's own memory until the next call on it; a view
    // without data (null) when it cannot hold them so, or when they are not all there. A plain
    // view, not an optional one, comes back in registers: the reader asks for one per card.
    virtual std::string_view view(std::uint64_t offset, std::uint64_t n) {
        (void)offset;
        (void)n;
        return {};
    }
    const std::string& error() const { return error_; }

protected:
    std::string error_;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, std::span<char> out) override;
    bool readpiece(std::uint64_t offset, std::span<char> out, std::string& reason) const override;
    std::string_view view(std::uint64_t offset, std::uint64_t n) override;

private:
    std::string_view bytes_;
};

struct OpenedFile {
    std::unique_ptr<ByteSource> source;  // null when the file could not be opened
    bool missing = false;                // there is no file of that name (or no name at all)
    std::string reason;                  // why it could not be opened
};

// Opens `name` exactly as given, relative to the current directory, for reading only. Only a
// regular file is taken: a folder, a device or a FIFO is refused, and opening never waits for
// a FIFO's writer.
OpenedFile openfile(const std::string& name);

}  // namespace cardimport
