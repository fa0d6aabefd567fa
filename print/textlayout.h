// How a text fills a rectangle's width: the lines it breaks into and where each piece of a line
// starts. Line breaks are CR LF, LF CR, or a lone CR or LF; a line that would pass the right edge
// breaks at the last blank before the word that passes it (a word wider than the whole line
// breaks between characters); a tab moves on to the next stop. "&" is a character like any other.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace print {

// The advance of each card byte in the font, in device units. Texts are measured as the sum of
// their characters, as they are drawn without kerning.
using CharWidths = std::array<double, 256>;

// A piece of a line drawn as one: the text up to the next tab or the end of the line.
struct TextRun {
    int line = 0;  // 0 for the first line
    double x = 0;  // from the rectangle's left edge
    std::string_view text;
    bool operator==(const TextRun&) const = default;
};

// A font's average character width, as the classic text metric of the designed fonts takes
// it: the mean of the widths of "a" to "z" and the blank, weighted by how often each occurs in
// English text, rounded to a whole device unit. Fonts made to the same widths give the same
// figure, whatever average their makers recorded. Tab stops lie 8 of them apart.
int averagecharwidth(const CharWidths& widths);

// The runs in order. Blanks at a break are dropped; a line break on its own gives an empty line,
// which has no run. `text` must outlive the runs, which point into it.
std::vector<TextRun> layouttext(std::string_view text, double width, double tabstop,
                                const CharWidths& widths);

}  // namespace print
