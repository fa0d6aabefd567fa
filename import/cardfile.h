// The Cardfile reader: the cards of a Windows Cardfile file, one at a time in the order of the
// file's index, each as the card text it becomes here:
//
//   index line, CR LF, CR LF, body, CR LF
//
// Three layouts exist, told apart by the file's first three bytes:
//   "MGC"  header: signature, u16 count; index entries of 52 bytes from byte 5 (6 reserved
//          bytes, u32 data offset, u8 flag, 40-byte index line, NUL); card data: u16 picture
//          length P, and when P is not 0 the picture's u16 width, height, x, y and P bytes;
//          then u16 text length L and L bytes of text.
//   "RRG"  header: signature, u32 last object id, u16 count; the same entries from byte 9;
//          card data: u16 object flag, and when it is not 0 a u32 object id, an OLE 1.0 object
//          and 14 bytes of placement; then the u16 text length and the text.
//   "DKO"  as "RRG", with 93-byte entries whose index line is 82 bytes of UTF-16LE, and a
//          text length that counts UTF-16 code units.
// Any other signature is read as "MGC". All integers are little-endian. Pictures and objects
// are skipped; only the index line and the text are taken. Texts in UTF-16 become
// Windows-1252, "?" standing for each character the code page lacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "deck/cardlength.h"
#include "deck/cardtable.h"
#include "import/bytesource.h"

namespace cardimport {

enum class Layout { mgc, rrg, dko };

struct ImportedCard {
    deck::CardText text;          // the composed card text, Windows-1252, sharing its memory
                                  // with the cards read before and after it
    bool cut = false;             // it was longer than a card holds and was cut to fit
    bool picturedropped = false;  // the card had a picture or an object, which was left out
    bool replaced = false;        // characters Windows-1252 lacks came in as "?"
};

// A card that cannot be read: its entry is missing, or its data run past the end of the file
// or into the next card's data.
struct UnreadableCard {
    std::string indexline;  // as far as the index gives it, Windows-1252
    std::string reason;     // what is wrong, and where
};

using CardResult = std::variant<ImportedCard, UnreadableCard>;

class CardfileReader {
public:
    // The longest composed text, as the card editor counts it: a full card and its closing
    // CR LF.
    static constexpr std::size_t maxtext = deck::maxcardlength + 2;
    static constexpr std::size_t indexwidth = 40;  // characters of an index line

    // Reads the header and the index. Fails, saying why, only when the file is too short
    // for its header; a short index leaves the cards without an entry unreadable.
    static std::variant<CardfileReader, std::string> open(std::unique_ptr<ByteSource> source);

    Layout layout() const { return layout_; }
    int count() const { return count_; }  // the cards the header claims

    // Card k, 1 <= k <= count().
    CardResult card(int k);

private:
    CardfileReader(std::unique_ptr<ByteSource> source, Layout layout, int count);

    struct Entry {
        std::string_view indexline;   // in the index, or in `converted`
        std::string converted;        // the index line of a "DKO" file, in Windows-1252
        std::size_t indexlength = 0;  // the index line's characters in the card editor
        std::uint32_t offset = 0;
    };
    bool entry(int k, Entry& out) const;
    std::uint64_t nextdata(std::uint32_t offset) const;

    std::unique_ptr<ByteSource> source_;
    std::uint64_t size_;  // the source's, asked once: it is asked for every card
    Layout layout_;
    int count_;
    std::uint64_t indexstart_ = 0;  // where the first entry begins
    std::size_t entrysize_ = 0;
    // The entries as far as the file holds them; not cleared before they are read, which took
    // as long as reading them.
    std::unique_ptr<char[]> index_;
    std::size_t indexsize_ = 0;
    std::vector<std::uint32_t> starts_;  // data offsets that can be a card's, ascending, once
    mutable std::size_t nextstart_ = 0;  // where in starts_ the next card's answer may be

    // The cards are composed one after another into blocks of memory that they share, each
    // block kept alive by the cards in it: one allocation for many cards instead of one each.
    class Blocks {
    public:
        // Room for n bytes, at most a card's, at the end of the current block or a new one.
        char* room(std::size_t n);
        // The n bytes from `at`, the room just given, as a card in its block.
        deck::CardText card(const char* at, std::size_t n);

    private:
        char* bytes_ = nullptr;  // the current block's, which texts_ holds
        deck::BlockTexts texts_;
        std::size_t used_ = 0;
    };
    Blocks blocks_;
};

}  // namespace cardimport
