/*
 * Prints addresses by working out a rectangle from the canvas's measurements and passing it to
 * drawtext with the cut text. Both print functions first copy those measurements into a Device, so
 * the geometry functions work on plain numbers and need no canvas. The font is set before each
 * text, because the return address has a size of its own. Neither print function calls newpage.
 */
#include "print/labels.h"

#include <climits>
#include <cstdint>

#include "print/round.h"

namespace print {

namespace {

// Gives -1 for a character that is no digit in the base, which is what ends the loop in boxnumber.
int digitvalue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v;
}

std::string_view cut(std::string_view text) {
    return text.substr(0, maxprinted);
}

}  // namespace

Device device(const Canvas& canvas) {
    return {canvas.dpix(), canvas.dpiy(), canvas.pagewidth(), canvas.pageheight()};
}

int boxnumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    // The sign has to come before the "$": "-$10" reads as -16, while "$-10" stops at the minus
    // and reads as 0.
    if (i < text.size() && text[i] == '$') base = 16, ++i;
    std::int64_t value = 0;
    // The range is checked after every digit, so the 64-bit value cannot overflow before the loop
    // returns. "$1F" goes from 1 to 1 * 16 + 15 = 31.
    for (int d; i < text.size() && (d = digitvalue(text[i], base)) >= 0; ++i) {
        value = value * base + d;
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool onsheet(Stock stock, int row, int column) {
    switch (stock) {
        case Stock::avery5260:
            return column >= 1 && column <= 3 && row >= 1 && row <= 10;
        case Stock::avery5262:
            return column >= 1 && column <= 2 && row >= 1 && row <= 7;
        case Stock::envelope:
            break;
    }
    return false;
}

// The products with decimal constants are taken in extended precision in the order written, and
// rounded only where Round stands, so that a half lands on the same side as it always has.
Rect labelrect(Stock stock, const Device& d, int row, int column) {
    const long double dpix = d.dpix, dpiy = d.dpiy;
    const long double j1 = column - 1;
    const long double rowdown = (row - 1) * d.dpiy;  // an integer product
    Rect r;
    if (stock == Stock::avery5260) {
        // The halved width is an integer division, so an odd width loses half a dot. With 300 dots
        // per inch and a width of 2400, column 2 starts at 1200 - 1155 + 849 = 894 and ends at 894
        // + 750 = 1644.
        r.left = Round((d.width / 2) - dpix * 3.85L + (j1 * 2.83L) * dpix);
        r.right = r.left + Round(dpix * 2.5L);
        r.top = Round((d.height / 2) - dpiy * 4.9L + rowdown + dpiy * 0.1L);
        // Measured from the top already rounded, so the bottom is rounded a second time.
        r.bottom = Round(r.top + dpiy * 0.9L);
    } else {
        r.left = Round((d.width / 2) - dpix * 3.9375L + (j1 * 4.25L) * dpix);
        r.right = r.left + Round(dpix * 3.8L);
        r.top = Round((d.height / 2) - dpiy * 4.625L + rowdown * 1.33L + dpiy * 0.15L);
        r.bottom = Round(r.top + dpiy * 1.15L);
    }
    return r;
}

Rect returnaddressrect(const Device& d) {
    return {Round(d.dpix * 0.25L), Round(d.dpiy * 0.25L), d.width / 2, d.height / 2};
}

Rect addressrect(const Device& d) {
    return {d.width / 2, d.height / 2, d.width, d.height};
}

std::string returnaddresstext(const std::array<std::string, 4>& lines) {
    return lines[0] + "\n\r" + lines[1] + "\n\r" + lines[2] + "\n\r" + lines[3];
}

void printenvelope(Canvas& canvas, const Font& font, std::string_view address,
                   const std::array<std::string, 4>* returnaddress) {
    const Device d = device(canvas);
    if (returnaddress) {
        canvas.setfontname(font.name);
        canvas.setfontsize(10);
        canvas.drawtext(returnaddressrect(d), std::string(cut(returnaddresstext(*returnaddress))));
    }
    canvas.setfontname(font.name);
    canvas.setfontsize(font.size);
    canvas.drawtext(addressrect(d), std::string(cut(address)));
}

void printlabel(Canvas& canvas, Stock stock, int row, int column, const Font& font,
                std::string_view address) {
    const Device d = device(canvas);
    canvas.setfontname(font.name);
    canvas.setfontsize(font.size);
    canvas.drawtext(labelrect(stock, d, row, column), std::string(cut(address)));
}

}  // namespace print
