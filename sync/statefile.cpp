/*
 * Turns a synchronisation state into bytes and back, and keeps them in one file of a directory.
 * After a fixed first line comes a chain of fields, each a name, a length and that many bytes of
 * value; what follows a tie field belongs to that tie until the next one. parsestate reads through
 * Fields what statebytes wrote and gives a whole state or none. savestate replaces the file by a
 * rename instead of writing into it.
 */
#include "sync/statefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>

#include "deck/deckfile.h"
#include "deck/files.h"

namespace cardsync {

namespace {

constexpr std::string_view firstline = "vellumar-sync 1\n";

// The length counts bytes, so a value may hold blanks and line ends without escaping: book with
// the value "ab" becomes the line "book 2" and then the line "ab".
void field(std::string& out, std::string_view name, std::string_view value) {
    out.append(name).append(" ").append(std::to_string(value.size())).append("\n");
    out.append(value).append("\n");
}

// Reads the fields one by one, remembering where it is for the message.
class Fields {
public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}

    bool atend() const { return pos_ >= bytes_.size(); }
    std::size_t where() const { return pos_; }

    bool next(std::string_view& name, std::string_view& value, std::string& problem) {
        const std::size_t blank = bytes_.find(' ', pos_);
        const std::size_t eol = bytes_.find('\n', pos_);
        if (blank == std::string_view::npos || eol == std::string_view::npos || eol < blank) {
            problem = "a field at byte " + std::to_string(pos_) + " has no length";
            return false;
        }
        name = bytes_.substr(pos_, blank - pos_);
        std::size_t length = 0;
        const char* first = bytes_.data() + blank + 1;
        const char* last = bytes_.data() + eol;
        const auto [end, ec] = std::from_chars(first, last, length);
        if (ec != std::errc() || end != last || first == last) {
            problem = "the field \"" + std::string(name) + "\" at byte " + std::to_string(pos_) +
                      " has no valid length";
            return false;
        }
        const std::size_t start = eol + 1;
        // The length is compared with what is left before it is subtracted, as the unsigned
        // difference could wrap otherwise. One byte more is needed for the line end: with 5 bytes
        // left, a length of 4 fits and 5 is cut short.
        if (length > bytes_.size() - start || bytes_.size() - start - length < 1 ||
            bytes_[start + length] != '\n') {
            problem = "the field \"" + std::string(name) + "\" at byte " + std::to_string(pos_) +
                      " is cut short";
            return false;
        }
        value = bytes_.substr(start, length);
        pos_ = start + length + 1;
        return true;
    }

private:
    std::string_view bytes_;
    // Reading starts past the first line, so the caller must have checked that it is there.
    std::size_t pos_ = firstline.size();
};

}  // namespace

std::string statebytes(const SyncState& state) {
    std::string out(firstline);
    std::size_t total = out.size() + 64 + state.book.size() + state.token.size();
    for (const Tie& t : state.ties)
        total += 100 + t.uid.size() + t.href.size() + t.etag.size() + t.base.size() +
                 (t.local == t.base ? 0 : t.local.size());
    out.reserve(total);
    field(out, "book", state.book);
    field(out, "token", state.token);
    for (const std::string& href : state.recheck) field(out, "recheck", href);
    for (const Tie& t : state.ties) {
        field(out, "tie", "");
        field(out, "uid", t.uid);
        field(out, "href", t.href);
        field(out, "etag", t.etag);
        field(out, "base", t.base);
        // Most cards read as they did when last synchronised: their text is written once.
        if (t.local != t.base) field(out, "local", t.local);
        if (t.gone) field(out, "gone", "");
    }
    // The number of ties comes last, so that the reader can tell a whole file from one that stops
    // early.
    field(out, "end", std::to_string(state.ties.size()));
    return out;
}

std::optional<SyncState> parsestate(std::string_view bytes, std::string& problem) {
    if (!bytes.starts_with(firstline)) {
        problem = "it is not a synchronisation state file of this version";
        return std::nullopt;
    }
    SyncState state;
    Fields fields(bytes);
    Tie* tie = nullptr;
    // Tells a missing local from an empty one: without the field the card reads as its base, while
    // a field of length 0 means an empty text.
    bool haslocal = false;
    auto closetie = [&] {
        if (tie && !haslocal) tie->local = tie->base;
    };
    std::string_view name, value;
    while (!fields.atend()) {
        const std::size_t at = fields.where();
        if (!fields.next(name, value, problem)) return std::nullopt;
        std::string* into = nullptr;
        if (name == "end") {
            closetie();
            if (value != std::to_string(state.ties.size()) || !fields.atend()) {
                problem = "its end at byte " + std::to_string(at) + " does not match its ties";
                return std::nullopt;
            }
            return state;
        }
        if (name == "book")
            into = &state.book;
        else if (name == "token")
            into = &state.token;
        else if (name == "recheck")
            into = &state.recheck.emplace_back();
        else if (name == "tie") {
            // Must come before emplace_back, which may move the ties and leave the old pointer
            // dangling.
            closetie();
            tie = &state.ties.emplace_back();
            haslocal = false;
            continue;
        } else if (tie && name == "uid")
            into = &tie->uid;
        else if (tie && name == "href")
            into = &tie->href;
        else if (tie && name == "etag")
            into = &tie->etag;
        else if (tie && name == "base")
            into = &tie->base;
        else if (tie && name == "local") {
            into = &tie->local;
            haslocal = true;
        } else if (tie && name == "gone") {
            tie->gone = true;
            continue;
        } else {
            problem = "the field \"" + std::string(name) + "\" at byte " + std::to_string(at) +
                      " is not known here";
            return std::nullopt;
        }
        into->assign(value);
    }
    // The fields ran out before an end was met, which also catches a file cut exactly between two
    // fields.
    problem = "it is cut short";
    return std::nullopt;
}

StateLoad loadstate(const std::filesystem::path& dir) {
    StateLoad load;
    const std::filesystem::path file = dir / statefilename;
    std::unique_ptr<char[]> block;
    std::size_t size = 0;
    if (!deck::files::readfile(file, block, size)) {
        // A file that does not exist is no problem: present stays false and problem empty, which
        // sets it apart from a failed read.
        if (errno != ENOENT) load.problem = deck::files::errnotext(errno);
        return load;
    }
    if (auto state = parsestate(std::string_view(block.get(), size), load.problem)) {
        load.present = true;
        load.state = std::move(*state);
    }
    return load;
}

bool savestate(const SyncState& state, std::string& reason, const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / statefilename;
    // The file is private to the user unless the deck file is found, through its links if need be;
    // then the owner is taken from that one.
    std::optional<deck::files::Owner> owner = deck::files::Owner{0600, getuid(), getgid()};
    std::filesystem::path db;
    int err = 0;
    struct stat st {};
    if (deck::files::followlinks(dir / deck::deckfilename, db, err) && stat(db.c_str(), &st) == 0)
        owner = deck::files::ownerof(st);
    std::string temp;
    if (!deck::files::writetemp(file, statebytes(state), owner, temp, err)) {
        reason = file.string() + ": " + deck::files::errnotext(err);
        return false;
    }
    // The rename swaps the files in one step, so a reader finds the old or the new one whole. On
    // failure errno is read before unlink, which may change it.
    if (rename(temp.c_str(), file.c_str()) != 0) {
        reason = file.string() + ": " + deck::files::errnotext(errno);
        unlink(temp.c_str());
        return false;
    }
    // Until the directory is synced, a crash may undo the rename. A failure here is reported
    // although the new file is already in place.
    if (!deck::files::syncdir(dir)) {
        reason = (dir.empty() ? std::filesystem::path(".") : dir).string() + ": " +
                 deck::files::errnotext(errno);
        return false;
    }
    return true;
}

}  // namespace cardsync
