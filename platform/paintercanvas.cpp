/*
 * Draws page layouts through a QPainter, turning Windows-1252 card bytes into Unicode and
 * measuring text against the paged device itself. The font setters all end in usefont, which hands
 * the font to the painter and fixes the line height that drawtext steps by. The font must
 * therefore be set before the text it applies to. Character widths are measured once per family
 * and size and then reused for wrapping.
 */
#include "platform/paintercanvas.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <utility>

#include "deck/codepage.h"
#include "platform/printjob.h"

namespace platform {

namespace {

QString fromcard(std::string_view bytes) {
    return QString::fromStdU16String(deck::decode1252(bytes));
}

// Measured at this size, where the font's rounding is too small to matter.
constexpr double probepixels = 1000;

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter, QPagedPaintDevice& device, QString pagefailure)
    : painter_(painter), device_(device), pagefailure_(std::move(pagefailure)) {
    setfontname("Arial");
}

int PainterCanvas::dpix() const {
    return device_.logicalDpiX();
}
int PainterCanvas::dpiy() const {
    return device_.logicalDpiY();
}
int PainterCanvas::pagewidth() const {
    return device_.width();
}
int PainterCanvas::pageheight() const {
    return device_.height();
}

// Keeps the current point size but resets the line height to the font's own, so a height given to
// setfontheight has to be set again after a change of name.
void PainterCanvas::setfontname(const std::string& name) {
    family_ = fromcard(name);
    QFont font = font_;
    font.setFamily(family_);
    usefont(font, 0);
}

void PainterCanvas::setfontsize(int points) {
    QFont font(family_);
    font.setPointSize(points);
    usefont(font, 0);
}

void PainterCanvas::setfontheight(int units) {
    // A font is asked for by its em; the height wanted is ascent plus descent, in the same
    // proportion to the em at every size.
    QFont probe(family_);
    probe.setKerning(false);
    probe.setPixelSize(static_cast<int>(probepixels));
    const QFontMetricsF m(probe, &device_);
    // If ascent plus descent measure 1150 at the 1000-pixel probe, 46 units need an em of 40
    // pixels, which is 4.8 points at 600 dpi.
    const double pixels = units * probepixels / std::max(m.ascent() + m.descent(), 1.0);
    QFont font(family_);
    font.setPointSizeF(pixels * 72 / dpiy());
    usefont(font, units);
}

void PainterCanvas::usefont(QFont font, double cellheight) {
    // Texts are placed by the sum of their characters' widths, as the printer driver does.
    font.setKerning(false);
    font_ = font;
    painter_.setFont(font_);
    const QFontMetricsF m(font_, &device_);
    cell_ = cellheight > 0 ? cellheight : m.ascent() + m.descent();
}

const print::CharWidths& PainterCanvas::widths() {
    // The reference returned stays valid as other fonts are added, since a map does not move its
    // entries.
    auto [it, added] = widths_.try_emplace({font_.family(), font_.pointSizeF()});
    if (added) {
        const QFontMetricsF m(font_, &device_);
        for (int b = 0; b < 256; ++b)
            it->second[static_cast<std::size_t>(b)] = m.horizontalAdvance(
                QString::fromStdU16String(deck::decode1252(std::string(1, static_cast<char>(b)))));
    }
    return it->second;
}

void PainterCanvas::textout(int x, int y, const std::string& text) {
    const QFontMetricsF m(font_, &device_);
    const QString s = fromcard(text);
    double left = x;
    if (align_ == print::Align::centertop) left -= m.horizontalAdvance(s) / 2;
    // drawText places the baseline, while y is the top of the text, hence the added ascent.
    painter_.drawText(QPointF(left, y + m.ascent()), s);
}

void PainterCanvas::drawtext(const print::Rect& r, const std::string& text, int skiplines) {
    const QFontMetricsF m(font_, &device_);
    const double tabstop = 8 * print::averagecharwidth(widths());
    const std::vector<print::TextRun> runs =
        print::layouttext(text, r.right - r.left, tabstop, widths());
    painter_.save();
    // QRect's corner points are inclusive, while right and bottom of r lie just outside it.
    painter_.setClipRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    for (const print::TextRun& run : runs) {
        const double top = r.top + (run.line - skiplines) * cell_;
        if (run.line < skiplines) continue;
        // Stopping here relies on the runs coming in line order.
        if (top >= r.bottom) break;
        painter_.drawText(QPointF(r.left + run.x, top + m.ascent()), fromcard(run.text));
    }
    painter_.restore();
}

void PainterCanvas::newpage() {
    if (!device_.newPage()) throw PrintError(pagefailure_);
}

}  // namespace platform
