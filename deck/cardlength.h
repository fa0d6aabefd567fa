// How long a card is in the card editor. The editor holds every line break, whether CR LF, a
// lone CR or a lone LF, as one break that counts two characters (CR and LF), so a text that
// keeps the lone line ends of another program's file grows when the editor takes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace deck {

// The characters a card may hold, without the line break that closes a committed card.
inline constexpr std::size_t maxcardlength = 495;

// The characters the editor holds for `text`.
std::size_t editorlength(std::string_view text);

// Where `text` ends at its first NUL, as a text from another program's file does, and the
// characters the editor holds for what is before it; found in one pass where there is no NUL.
struct MeasuredText {
    std::size_t bytes;
    std::size_t characters;
};
MeasuredText measuretonul(std::string_view text);
// The same, and the whole of `text` copied to `out`, which holds text.size() bytes, in the same
// pass over it.
MeasuredText copytonul(std::string_view text, char* out);

// `text` as the editor gives it back once it holds it: every line break a CR LF.
std::string editortext(std::string_view text);

// How many bytes from the start of `text` the editor holds in at most `room` characters; a cut
// never falls between the CR and the LF of a pair.
std::size_t fittingbytes(std::string_view text, std::size_t room);

// A card text, as committed, cut to what a card holds: at most maxcardlength characters and
// the closing CR LF. True in `cut` when something was left out.
std::string fittedcard(std::string_view text, bool& cut);

}  // namespace deck
