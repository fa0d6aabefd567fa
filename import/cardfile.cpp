#include "import/cardfile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "deck/cardlength.h"
#include "deck/codepage.h"

namespace cardimport {

namespace {

std::uint16_t u16at(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      static_cast<unsigned char>(p[1]) << 8);
}

std::uint32_t u32at(const char* p) {
    return static_cast<std::uint32_t>(u16at(p)) | static_cast<std::uint32_t>(u16at(p + 2)) << 16;
}

// UTF-16LE bytes, up to the first NUL, as Windows-1252.
std::string fromutf16(const char* p, std::size_t units) {
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = u16at(p + 2 * i);
        if (u == 0) break;
        text.push_back(u);
    }
    return deck::encode1252(text);
}

std::string bytestr(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// Walks one card's data from its offset. Every read is checked against the end of the file
// first; a read that would pass it ends the walk with a reason. The bytes up to the next card's
// data are asked of the source in one piece where it can hold them so, and each read is then
// taken from that piece in place; only the rest goes to the source read by read. The reads of a
// card are a few bytes each, and made inline: a call for each took longer than the read.
class DataCursor {
public:
    DataCursor(ByteSource& source, std::uint64_t size, std::uint64_t start, std::uint64_t end)
        : source_(source), size_(size), start_(start), pos_(start) {
        held_ = source_.view(start, end - start);
    }

    std::uint64_t pos() const { return pos_; }
    const std::string& problem() const { return problem_; }

    [[gnu::always_inline]] bool skip(std::uint64_t n) {
        if (n > size_ - std::min(pos_, size_)) return pastend();
        pos_ += n;
        return true;
    }

    // The next n bytes: where the source holds them, in place; otherwise read into `storage`.
    [[gnu::always_inline]] bool bytes(std::uint64_t n, std::string_view& out,
                                      std::string& storage) {
        const std::uint64_t at = pos_;
        if (!skip(n)) return false;
        if (const std::string_view held = inplace(at, n); held.data()) {
            out = held;
            return true;
        }
        storage.assign(static_cast<std::size_t>(n), '\0');
        out = storage;
        return read(at, storage);
    }

    [[gnu::always_inline]] bool u16(std::uint16_t& v) {
        char b[2];
        if (!fixed(b)) return false;
        v = u16at(b);
        return true;
    }

    [[gnu::always_inline]] bool u32(std::uint32_t& v) {
        char b[4];
        if (!fixed(b)) return false;
        v = u32at(b);
        return true;
    }

    // An OLE string: a u32 length, then that many bytes. Only a short one is read, for its
    // text up to the first NUL; a longer one is passed over and gives no text.
    bool olestring(std::string* text = nullptr) {
        std::uint32_t n = 0;
        if (!u32(n)) return false;
        constexpr std::uint32_t readable = 256;
        if (!text || n > readable) return skip(n);
        std::string_view got;
        std::string storage;
        if (!bytes(n, got, storage)) return false;
        text->assign(got.substr(0, got.find('\0')));
        return true;
    }

    bool fail(std::string why) {
        problem_ = std::move(why);
        return false;
    }

private:
    template <std::size_t n>
    [[gnu::always_inline]] bool fixed(char (&into)[n]) {
        const std::uint64_t at = pos_;
        if (!skip(n)) return false;
        if (const std::string_view held = inplace(at, n); held.data()) {
            std::memcpy(into, held.data(), n);
            return true;
        }
        return read(at, into);
    }

    // The n bytes from `at`, from the piece held or else as the source holds them (null when
    // neither does). Asking the source may take its memory for other bytes, so the piece is
    // let go first.
    [[gnu::always_inline]] std::string_view inplace(std::uint64_t at, std::uint64_t n) {
        const std::uint64_t from = at - start_;
        if (from <= held_.size() && n <= held_.size() - from)
            return held_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(n));
        held_ = {};
        return source_.view(at, n);
    }

    bool read(std::uint64_t at, std::span<char> into) {
        if (source_.read(at, into)) return true;
        problem_ = source_.error();
        return false;
    }

    bool pastend() {
        return fail("its data, from byte " + std::to_string(start_) +
                    ", run past the end of the file (" + bytestr(size_) + ")");
    }

    ByteSource& source_;
    std::uint64_t size_;
    std::uint64_t start_;
    std::uint64_t pos_;
    std::string_view held_;  // the bytes from start_ on, in the source's memory
    std::string problem_;
};

// An OLE 1.0 presentation object, after the object it shows.
bool skippresentation(DataCursor& c) {
    std::uint32_t version = 0, format = 0;
    if (!c.u32(version) || !c.u32(format)) return false;
    if (format == 0) return true;
    std::string kind;
    if (!c.olestring(&kind)) return false;
    std::uint32_t value = 0;
    if (kind == "DIB" || kind == "BITMAP" || kind == "METAFILEPICT") {
        if (!c.u32(value) || !c.u32(value)) return false;  // width, height
    } else {
        if (!c.u32(value)) return false;                 // clipboard format
        if (value == 0 && !c.olestring()) return false;  // a registered format's name
    }
    return c.u32(value) && c.skip(value);
}

// An OLE 1.0 object has no stored size: it is walked to find its end.
bool skipoleobject(DataCursor& c) {
    constexpr std::uint32_t linked = 1, embedded = 2, staticpicture = 3;
    std::uint32_t version = 0, format = 0, value = 0;
    if (!c.u32(version) || !c.u32(format)) return false;
    if (format != linked && format != embedded && format != staticpicture)
        return c.fail("its object is of an unknown kind (" + std::to_string(format) + ")");
    if (!c.olestring()) return false;  // class name
    if (format == staticpicture)       // width, height, then the picture's data
        return c.u32(value) && c.u32(value) && c.u32(value) && c.skip(value);
    if (!c.olestring() || !c.olestring()) return false;  // topic, item
    if (format == embedded) {
        if (!c.u32(value) || !c.skip(value)) return false;  // native data
    } else {
        if (!c.olestring() || !c.u32(value) || !c.u32(value)) return false;  // network name
    }
    return skippresentation(c);
}

struct CardData {
    std::string_view body;
    std::string storage;  // the body's bytes, where the source does not hold them in place
    bool picture = false;
};

bool readmgcdata(DataCursor& c, CardData& d) {
    std::uint16_t picture = 0, length = 0;
    if (!c.u16(picture)) return false;
    if (picture != 0) {
        d.picture = true;
        if (!c.skip(8 + std::uint64_t{picture})) return false;  // width, height, x, y, bitmap
    }
    return c.u16(length) && c.bytes(length, d.body, d.storage);
}

bool readobjectdata(DataCursor& c, bool utf16, CardData& d) {
    std::uint16_t flag = 0, length = 0;
    std::uint32_t id = 0;
    if (!c.u16(flag)) return false;
    if (flag != 0) {
        d.picture = true;
        // character width and height, the object's rectangle, its type
        if (!c.u32(id) || !skipoleobject(c) || !c.skip(14)) return false;
    }
    if (!c.u16(length)) return false;
    if (!utf16) return c.bytes(length, d.body, d.storage);
    std::string_view units;
    std::string unitstorage;
    if (!c.bytes(2 * std::uint64_t{length}, units, unitstorage)) return false;
    d.storage = fromutf16(units.data(), length);
    d.body = d.storage;
    return true;
}

// index line, CR LF, CR LF, body, CR LF; the index line is as long as `indexlength` in the
// card editor. A body too long for a card is cut, never inside a CR LF pair. Its length is the
// card editor's, which makes each lone CR or LF of the file a line break of two characters: a
// card cut to fit fits the editor too. Written to `out`, which holds the whole body and the
// rest; the composed text's length comes back, with whether the body was cut.
std::size_t compose(std::string_view indexline, std::size_t indexlength, std::string_view body,
                    char* out, bool& cut) {
    const std::size_t room = deck::maxcardlength - indexlength - 4;
    // A body short enough to fit whole is copied in the pass that measures it, and the card
    // ends early where the body ends at a NUL or is cut; a longer one is measured first.
    const bool copied = body.size() <= deck::maxcardlength;
    deck::MeasuredText text = copied ? deck::MeasuredText{} : deck::measuretonul(body);
    const auto keptbytes = [&] {
        return text.characters <= room ? text.bytes
                                       : deck::fittingbytes(body.substr(0, text.bytes), room);
    };
    std::memcpy(out, indexline.data(), indexline.size());
    std::memcpy(out + indexline.size(), "\r\n\r\n", 4);
    char* const at = out + indexline.size() + 4;  // where the body goes
    std::size_t kept = 0;
    if (copied) {
        text = deck::copytonul(body, at);
        kept = keptbytes();
    } else {
        kept = keptbytes();
        std::memcpy(at, body.data(), kept);
    }
    cut = kept < text.bytes;
    std::memcpy(at + kept, "\r\n", 2);
    return indexline.size() + kept + 6;
}

// The most a composed card can take before it is cut: a body that is copied whole, or a card.
std::size_t composedroom(std::string_view indexline, std::string_view body) {
    return indexline.size() + std::min(body.size(), deck::maxcardlength) + 6;
}

// Large enough for a hundred cards, small enough to come from the heap again without fresh
// pages.
constexpr std::size_t blocksize = std::size_t{64} << 10;
static_assert(CardfileReader::indexwidth + deck::maxcardlength + 6 <= blocksize);
// The most cards a block can hold: a composed card takes 6 bytes at least.
constexpr std::size_t mostcards = blocksize / 6;

}  // namespace

char* CardfileReader::Blocks::room(std::size_t n) {
    if (!bytes_ || n > blocksize - used_ || texts_.left() == 0) {
        std::unique_ptr<char[]> fresh(new char[blocksize]);
        bytes_ = fresh.get();
        texts_ = deck::BlockTexts(std::shared_ptr<const void>(std::move(fresh)), mostcards);
        used_ = 0;
    }
    return bytes_ + used_;
}

deck::CardText CardfileReader::Blocks::card(const char* at, std::size_t n) {
    used_ = static_cast<std::size_t>(at - bytes_) + n;
    return texts_.text(std::string_view(at, n));
}

CardfileReader::CardfileReader(std::unique_ptr<ByteSource> source, Layout layout, int count)
    : source_(std::move(source)), size_(source_->size()), layout_(layout), count_(count) {}

std::variant<CardfileReader, std::string> CardfileReader::open(std::unique_ptr<ByteSource> source) {
    const std::uint64_t size = source->size();
    std::array<char, 9> header{};
    const auto tooshort = [&] {
        return "it is too short to be a card file (" + bytestr(size) + ")";
    };
    if (size < 5) return tooshort();
    if (!source->read(0, std::span(header.data(), 5))) return source->error();
    const std::string_view signature(header.data(), 3);
    Layout layout = Layout::mgc;
    if (signature == "RRG") layout = Layout::rrg;
    if (signature == "DKO") layout = Layout::dko;
    const std::uint64_t headersize = layout == Layout::mgc ? 5 : 9;
    if (size < headersize) return tooshort();
    if (headersize > 5 && !source->read(5, std::span(header.data() + 5, 4))) return source->error();
    const int count = u16at(header.data() + headersize - 2);

    CardfileReader reader(std::move(source), layout, count);
    reader.indexstart_ = headersize;
    reader.entrysize_ = layout == Layout::dko ? 93 : 52;
    const std::uint64_t wanted = std::uint64_t{reader.entrysize_} * static_cast<unsigned>(count);
    const std::uint64_t indexsize = std::min(wanted, size - headersize);
    reader.indexsize_ = static_cast<std::size_t>(indexsize);
    reader.index_.reset(new char[reader.indexsize_]);
    if (!reader.source_->read(headersize, {reader.index_.get(), reader.indexsize_}))
        return reader.source_->error();
    // Where each card's data begin, to tell where the data before them must end. An offset
    // that cannot be a card's (in the header or the index, or too near the end of the file for
    // the two lengths every card starts with) is a damaged entry, and bounds no other card.
    const std::uint64_t indexend = headersize + wanted;
    for (std::size_t at = 0; at + reader.entrysize_ <= reader.indexsize_; at += reader.entrysize_) {
        const std::uint32_t offset = u32at(reader.index_.get() + at + 6);
        if (offset >= indexend && offset + std::uint64_t{4} <= size)
            reader.starts_.push_back(offset);
    }
    if (!std::is_sorted(reader.starts_.begin(), reader.starts_.end()))  // as most files have them
        std::sort(reader.starts_.begin(), reader.starts_.end());
    reader.starts_.erase(std::unique(reader.starts_.begin(), reader.starts_.end()),
                         reader.starts_.end());
    return reader;
}

bool CardfileReader::entry(int k, Entry& out) const {
    if (k < 1) return false;
    const std::size_t at = static_cast<std::size_t>(k - 1) * entrysize_;
    if (at + entrysize_ > indexsize_) return false;
    const char* e = index_.get() + at;
    out.offset = u32at(e + 6);
    const char* field = e + 11;
    if (layout_ == Layout::dko) {
        out.converted = fromutf16(field, indexwidth);
        out.indexline = out.converted;
        out.indexlength = deck::editorlength(out.indexline);
    } else {
        const deck::MeasuredText line = deck::measuretonul({field, indexwidth});
        out.indexline = std::string_view(field, line.bytes);
        out.indexlength = line.characters;
    }
    return true;
}

// Where the data of the card after this one in the file begin; the end of the file when none
// follows.
std::uint64_t CardfileReader::nextdata(std::uint32_t offset) const {
    // Most files hold the cards' data in the order of their index: the start after the last
    // card's is this card's, and the one after it the answer.
    std::size_t next = nextstart_;
    const bool follows = next < starts_.size() && starts_[next] > offset &&
                         (next == 0 || starts_[next - 1] <= offset);
    if (!follows)
        next = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                        starts_.begin());
    nextstart_ = next + 1;
    return next == starts_.size() ? size_ : starts_[next];
}

CardResult CardfileReader::card(int k) {
    Entry e;
    if (!entry(k, e)) return UnreadableCard{{}, "the file ends before its index entry"};
    if (e.offset >= size_)
        return UnreadableCard{std::string(e.indexline), "its data offset, byte " +
                                                            std::to_string(e.offset) +
                                                            ", lies past the end of the file (" +
                                                            bytestr(size_) + ")"};
    // The cards' data follow the whole index: an offset into the header, the card's own entry
    // or one before it is damaged, and what lies there is no card.
    if (e.offset < indexstart_ + std::uint64_t{entrysize_} * static_cast<unsigned>(k))
        return UnreadableCard{std::string(e.indexline), "its data offset, byte " +
                                                            std::to_string(e.offset) +
                                                            ", lies inside the file's index"};
    const std::uint64_t next = nextdata(e.offset);
    DataCursor c(*source_, size_, e.offset, next);
    CardData d;
    const bool read =
        layout_ == Layout::mgc ? readmgcdata(c, d) : readobjectdata(c, layout_ == Layout::dko, d);
    if (!read) return UnreadableCard{std::string(e.indexline), c.problem()};
    if (c.pos() > next)
        return UnreadableCard{std::string(e.indexline),
                              "its data, from byte " + std::to_string(e.offset) +
                                  ", run into the next card's data at byte " +
                                  std::to_string(next)};
    char* const out = blocks_.room(composedroom(e.indexline, d.body));
    ImportedCard card;
    card.text = blocks_.card(out, compose(e.indexline, e.indexlength, d.body, out, card.cut));
    card.picturedropped = d.picture;
    return card;
}

}  // namespace cardimport
