// What the page layouts draw on: a printer page in device units, origin at the top-left corner
// of the printable area. The layouts in print/ only compute where things go and say it here;
// the real canvas (on QPrinter) lives in platform/, and tests record the calls instead.
#pragma once

#include <string>

namespace print {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

// Where textout's point lies on the text: its top-left corner, or the middle of its top edge.
enum class Align { lefttop, centertop };

class Canvas {
public:
    virtual ~Canvas() = default;

    // The device: dots per inch across and down, and the printable area's size.
    virtual int dpix() const = 0;
    virtual int dpiy() const = 0;
    virtual int pagewidth() const = 0;
    virtual int pageheight() const = 0;

    // The font, always regular: a name, then either a size in points or a cell height (ascent
    // plus descent) in device units. A later call replaces what an earlier one set.
    virtual void setfontname(const std::string& name) = 0;
    virtual void setfontsize(int points) = 0;
    virtual void setfontheight(int deviceunits) = 0;

    virtual void setalign(Align align) = 0;

    // Texts are card bytes (Windows-1252, CR LF line ends).
    // One line at a point placed by the alignment.
    virtual void textout(int x, int y, const std::string& text) = 0;
    // Into a rectangle: lines break at CR LF (and LF CR) and at words where a line would pass the
    // right edge, tabs expand to stops every 8 average character widths, "&" is literal, each
    // line one cell height below the last, everything clipped to the rectangle. The first
    // `skiplines` lines of the text as wrapped are left out: the rectangle starts with the next,
    // which is how a text too long for one page goes on on the next.
    virtual void drawtext(const Rect& r, const std::string& text, int skiplines) = 0;
    void drawtext(const Rect& r, const std::string& text) { drawtext(r, text, 0); }

    virtual void newpage() = 0;
};

}  // namespace print
