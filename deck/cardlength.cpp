#include "deck/cardlength.h"

#include <cstring>

#include "deck/cardring.h"

namespace deck {

namespace {

// The bytes of the character or line break at `i`, and what the editor counts for it.
struct Piece {
    std::size_t bytes;
    std::size_t characters;
};

Piece pieceat(std::string_view text, std::size_t i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return {2, 2};
    if (text[i] == '\r' || text[i] == '\n') return {1, 2};
    return {1, 1};
}

// Line ends that are no CR LF pair: each is one byte that the editor counts two. Found with
// memchr, since a card has few line ends among its characters.
std::size_t lonebreaks(std::string_view text) {
    std::size_t lone = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    auto next = [end](const char* from, char c) {
        return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
    };
    for (const char* cr = next(begin, '\r'); cr; cr = next(cr + 1, '\r'))
        if (cr + 1 == end || cr[1] != '\n') ++lone;
    for (const char* lf = next(begin, '\n'); lf; lf = next(lf + 1, '\n'))
        if (lf == begin || lf[-1] != '\r') ++lone;
    return lone;
}

}  // namespace

std::size_t editorlength(std::string_view text) {
    return text.size() + lonebreaks(text);
}

std::string editortext(std::string_view text) {
    if (lonebreaks(text) == 0) return std::string(text);
    std::string held;
    held.reserve(editorlength(text));
    for (std::size_t i = 0; i < text.size();) {
        const Piece p = pieceat(text, i);
        if (p.characters == 2)
            held += "\r\n";
        else
            held += text[i];
        i += p.bytes;
    }
    return held;
}

std::size_t fittingbytes(std::string_view text, std::size_t room) {
    if (editorlength(text) <= room) return text.size();
    std::size_t i = 0;
    while (i < text.size()) {
        const Piece p = pieceat(text, i);
        if (p.characters > room) break;
        room -= p.characters;
        i += p.bytes;
    }
    return i;
}

std::string fittedcard(std::string_view text, bool& cut) {
    std::string_view held = text;
    if (held.ends_with("\r\n")) held.remove_suffix(2);
    const std::size_t kept = fittingbytes(held, maxcardlength);
    cut = kept < held.size();
    return committedcard(std::string(held.substr(0, kept)));
}

}  // namespace deck
