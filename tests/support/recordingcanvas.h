// A canvas that remembers what a layout drew, in order, with the font and alignment in force
// for each text, so that a test can compare a page with a worked example.
#pragma once

#include <string>
#include <vector>

#include "print/canvas.h"

namespace testsupport {

struct Drawn {
    enum Kind { text, box, page } kind = text;
    int x = 0, y = 0;     // textout's point
    print::Rect rect{};   // drawtext's rectangle
    int skiplines = 0;    // drawtext's lines left out
    std::string content;  // the text
    std::string fontname;
    int fontsize = 0;    // points, or 0 when the font was given by height
    int fontheight = 0;  // device units, or 0 when given by size
    print::Align align = print::Align::lefttop;
};

class RecordingCanvas : public print::Canvas {
public:
    RecordingCanvas(int dpix, int dpiy, int width, int height)
        : dpix_(dpix), dpiy_(dpiy), width_(width), height_(height) {}

    int dpix() const override { return dpix_; }
    int dpiy() const override { return dpiy_; }
    int pagewidth() const override { return width_; }
    int pageheight() const override { return height_; }

    void setfontname(const std::string& name) override { font_ = name; }
    void setfontsize(int points) override { size_ = points, fontheight_ = 0; }
    void setfontheight(int units) override { fontheight_ = units, size_ = 0; }
    void setalign(print::Align a) override { align_ = a; }
    void textout(int x, int y, const std::string& t) override {
        drawn.push_back({Drawn::text, x, y, {}, 0, t, font_, size_, fontheight_, align_});
    }
    using print::Canvas::drawtext;
    void drawtext(const print::Rect& r, const std::string& t, int skip) override {
        drawn.push_back({Drawn::box, 0, 0, r, skip, t, font_, size_, fontheight_, align_});
    }
    void newpage() override {
        Drawn d;
        d.kind = Drawn::page;
        drawn.push_back(d);
    }

    // What each page holds: the calls between page breaks.
    std::vector<std::vector<Drawn>> pages() const {
        std::vector<std::vector<Drawn>> p(1);
        for (const Drawn& d : drawn) {
            if (d.kind == Drawn::page)
                p.emplace_back();
            else
                p.back().push_back(d);
        }
        return p;
    }

    std::vector<Drawn> drawn;

private:
    int dpix_, dpiy_, width_, height_;
    std::string font_;
    int size_ = 0, fontheight_ = 0;
    print::Align align_ = print::Align::lefttop;
};

}  // namespace testsupport
