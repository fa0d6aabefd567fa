// Arbitrary bytes as a Cardfile file: the reader must never read outside them, every card it
// yields is a card text made of bytes it read, and it yields the same from a file, whose bytes it
// takes in place from the window the file is read into, as from a source that only copies them
// out.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <variant>

#include "deck/cardtable.h"
#include "import/bytesource.h"
#include "import/cardfile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Notes every byte value it hands out.
class RecordingSource : public cardimport::ByteSource {
public:
    RecordingSource(const char* data, std::size_t size, std::array<bool, 256>& seen)
        : data_(data), size_(size), seen_(seen) {}
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::span<char> out) override {
        return readpiece(offset, out, error_);
    }
    bool readpiece(std::uint64_t offset, std::span<char> out, std::string&) const override {
        check(offset <= size_ && out.size() <= size_ - offset);  // the reader checks first
        std::memcpy(out.data(), data_ + offset, out.size());
        for (const char c : out) seen_[static_cast<unsigned char>(c)] = true;
        return true;
    }

private:
    const char* data_;
    std::size_t size_;
    std::array<bool, 256>& seen_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read beyond the input is a heap overflow.
    const std::unique_ptr<char[]> block(new char[size]);
    std::memcpy(block.get(), data, size);
    std::array<bool, 256> seen{};
    auto opened = cardimport::CardfileReader::open(
        std::make_unique<RecordingSource>(block.get(), size, seen));
    const int fd = memfd_create("cardfile", MFD_CLOEXEC);
    check(fd >= 0 && write(fd, block.get(), size) == static_cast<ssize_t>(size));
    cardimport::OpenedFile file = cardimport::openfile("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    check(file.source != nullptr);
    auto inplace = cardimport::CardfileReader::open(std::move(file.source));
    check(opened.index() == inplace.index());
    auto* reader = std::get_if<cardimport::CardfileReader>(&opened);
    if (!reader) return 0;
    auto& inplacereader = std::get<cardimport::CardfileReader>(inplace);
    const bool wide = reader->layout() == cardimport::Layout::dko;
    const int offered = std::min(reader->count(), deck::maxcards);
    for (int k = 1; k <= offered; ++k) {
        const cardimport::CardResult result = reader->card(k);
        const cardimport::CardResult same = inplacereader.card(k);
        check(result.index() == same.index());
        const auto* card = std::get_if<cardimport::ImportedCard>(&result);
        if (!card) {
            const auto& unreadable = std::get<cardimport::UnreadableCard>(result);
            check(!unreadable.reason.empty());
            const auto& sameunreadable = std::get<cardimport::UnreadableCard>(same);
            check(unreadable.indexline == sameunreadable.indexline &&
                  unreadable.reason == sameunreadable.reason);
            continue;
        }
        const auto& samecard = std::get<cardimport::ImportedCard>(same);
        check(card->text.view() == samecard.text.view() && card->cut == samecard.cut &&
              card->picturedropped == samecard.picturedropped);
        const std::string_view t = card->text;
        check(t.size() >= 6 && t.size() <= cardimport::CardfileReader::maxtext);
        check(t.ends_with("\r\n"));
        const std::size_t blank = t.find("\r\n\r\n");
        check(blank != std::string_view::npos);
        check(t.find('\0') == std::string_view::npos);
        // Converted cards may hold "?" and bytes of the code page; the others only bytes read.
        for (const char c : t)
            check(c == '\r' || c == '\n' || wide || seen[static_cast<unsigned char>(c)]);
    }
    return 0;
}
