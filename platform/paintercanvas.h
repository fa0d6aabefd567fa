// The page layouts' canvas on a QPainter that draws on a printer or a PDF writer: device pixels,
// the origin at the top-left corner of the printable area, card bytes in Windows-1252.
#pragma once

#include <QFont>
#include <QString>
#include <map>
#include <utility>

#include "print/canvas.h"
#include "print/textlayout.h"

class QPagedPaintDevice;
class QPainter;

namespace platform {

class PainterCanvas : public print::Canvas {
public:
    // The painter is active on the device. `pagefailure` is what a page that cannot be begun
    // is told as.
    PainterCanvas(QPainter& painter, QPagedPaintDevice& device,
                  QString pagefailure = "The printer could not start a new page.");

    int dpix() const override;
    int dpiy() const override;
    int pagewidth() const override;
    int pageheight() const override;

    void setfontname(const std::string& name) override;
    void setfontsize(int points) override;
    void setfontheight(int deviceunits) override;
    void setalign(print::Align align) override { align_ = align; }
    void textout(int x, int y, const std::string& text) override;
    using print::Canvas::drawtext;
    void drawtext(const print::Rect& r, const std::string& text, int skiplines) override;
    // Throws PrintError when the device cannot start another page.
    void newpage() override;

private:
    void usefont(QFont font, double cellheight);
    const print::CharWidths& widths();

    QPainter& painter_;
    QPagedPaintDevice& device_;
    QString pagefailure_;
    QString family_;
    QFont font_;
    double cell_ = 0;  // the font's line height
    print::Align align_ = print::Align::lefttop;
    std::map<std::pair<QString, double>, print::CharWidths> widths_;
};

}  // namespace platform
