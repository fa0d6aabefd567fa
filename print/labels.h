// Envelopes and Avery labels: where the address goes on the page, and the page itself drawn on a
// canvas. An envelope puts the address in the bottom-right quarter of the printable area and the
// return address in the top-left one; a label sheet is measured from the centre of the printable
// area, so that it does not matter how the printer's margins fall.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "print/canvas.h"

namespace print {

enum class Stock { envelope, avery5260, avery5262 };

// The printer, as the label geometry needs it.
struct Device {
    int dpix = 0, dpiy = 0;     // dots per inch across and down
    int width = 0, height = 0;  // the printable area
};
Device device(const Canvas& canvas);

// The texts that print are cut after this many characters.
inline constexpr std::size_t maxprinted = 499;

// A row or column box's number: leading blanks skipped, an optional sign, decimal digits or
// hexadecimal ones after "$", up to the first other character. No digits read as 0; a number
// too large for an int reads as the largest one.
int boxnumber(std::string_view text);

// Whether a sheet of the stock has a label at row r (1 at the top) and column j (1 at the left).
bool onsheet(Stock stock, int row, int column);

// The label at row r, column j of a sheet. Only for the two label stocks.
Rect labelrect(Stock stock, const Device& d, int row, int column);

// An envelope's return address: from a quarter inch in, to the middle of the printable area.
Rect returnaddressrect(const Device& d);
// An envelope's address: the bottom-right quarter of the printable area.
Rect addressrect(const Device& d);

// The four return-address lines as one text, an LF CR between lines, empty lines kept.
std::string returnaddresstext(const std::array<std::string, 4>& lines);

// The printer font the user chose: its name and size; it always prints regular.
struct Font {
    std::string name;
    int size = 0;
};

// One envelope: the return address (when given) in the font's name at 10 points, then the
// address in the font.
void printenvelope(Canvas& canvas, const Font& font, std::string_view address,
                   const std::array<std::string, 4>* returnaddress);

// One label at row r, column j, which must be on the sheet.
void printlabel(Canvas& canvas, Stock stock, int row, int column, const Font& font,
                std::string_view address);

}  // namespace print
