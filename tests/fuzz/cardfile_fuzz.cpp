// Arbitrary bytes as a Cardfile file: the reader must never read outside them, and every card
// it yields is a card text made of bytes it read.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <variant>

#include "deck/cardtable.h"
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
    auto* reader = std::get_if<cardimport::CardfileReader>(&opened);
    if (!reader) return 0;
    const bool wide = reader->layout() == cardimport::Layout::dko;
    const int offered = std::min(reader->count(), deck::maxcards);
    for (int k = 1; k <= offered; ++k) {
        const cardimport::CardResult result = reader->card(k);
        const auto* card = std::get_if<cardimport::ImportedCard>(&result);
        if (!card) {
            check(!std::get<cardimport::UnreadableCard>(result).reason.empty());
            continue;
        }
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
