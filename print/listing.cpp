/*
 * Places cards down the page in units of lines and draws them on a canvas, starting a new page
 * when the lines run out. Listing keeps the position and the page number, and printlisting feeds
 * it one card at a time from the source. For uncollated copies a PageRepeater stands between
 * Listing and the real canvas: it records a page's calls and replays them once per copy. Collated
 * copies walk through the cards again instead.
 */
#include "print/listing.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "print/round.h"

namespace print {

namespace {

const std::string separator = "----------";

// Holds a page's drawing so that it can be output several times in a row.
class PageRepeater : public Canvas {
public:
    PageRepeater(Canvas& target, int times) : target_(target), times_(times) {}

    int dpix() const override { return target_.dpix(); }
    int dpiy() const override { return target_.dpiy(); }
    int pagewidth() const override { return target_.pagewidth(); }
    int pageheight() const override { return target_.pageheight(); }

    void setfontname(const std::string& name) override {
        // The name is captured by value, as are the texts below, because the call is replayed
        // after the caller's string may be gone.
        record([name](Canvas& c) { c.setfontname(name); });
    }
    void setfontsize(int points) override {
        record([points](Canvas& c) { c.setfontsize(points); });
    }
    void setfontheight(int units) override {
        record([units](Canvas& c) { c.setfontheight(units); });
    }
    void setalign(Align a) override {
        record([a](Canvas& c) { c.setalign(a); });
    }
    void textout(int x, int y, const std::string& text) override {
        record([x, y, text](Canvas& c) { c.textout(x, y, text); });
    }
    using Canvas::drawtext;
    void drawtext(const Rect& r, const std::string& text, int skip) override {
        record([r, text, skip](Canvas& c) { c.drawtext(r, text, skip); });
    }
    void newpage() override { output(false); }

    // The last page, without a new page after its last time.
    void finish() { output(true); }

private:
    void record(std::function<void(Canvas&)> call) { page_.push_back(std::move(call)); }

    void output(bool last) {
        for (int i = 0; i < times_; ++i) {
            for (const auto& call : page_) call(target_);
            // With three copies an earlier page is followed by three new pages, but the last one
            // by two, so the job does not end on a blank page.
            if (!last || i + 1 < times_) target_.newpage();
        }
        page_.clear();
    }

    Canvas& target_;
    int times_;
    std::vector<std::function<void(Canvas&)>> page_;
};

class Listing {
public:
    Listing(Canvas& canvas, const ListingStyle& style) : canvas_(canvas), style_(style) {
        const int dpix = canvas.dpix();
        dpiy_ = canvas.dpiy();
        w_ = canvas.pagewidth();
        t_ = Round(dpiy_ * style.margin);
        l_ = Round(dpix * style.margin);
        r_ = w_ - 2 * l_;
        // h_ drops the fraction where cell_ rounds it, so the two can differ: at 203 dots per inch
        // h_ is 33 and cell_ is 34. Lines are placed by h_, while the font height is cell_.
        h_ = dpiy_ / 6;
        cell_ = Round(dpiy_ * (1.0L / 6));
    }

    void card(const ShownCard& shown) {
        const int n = shown.lines;
        // A card taller than a page begins on a page of its own, but a page it already heads
        // is no reason for a blank one.
        if (u_ > 0 && u_ + n > linesperpage) newpage();
        int left = n;
        int skip = 0;
        for (;;) {
            if (u_ == 0) header(shown.text);
            const int rows = std::min(left, linesperpage - u_);
            canvas_.drawtext({l_, t_ + u_ * h_, r_, t_ + (u_ + rows) * h_}, shown.text, skip);
            left -= rows;
            u_ += rows;
            if (left <= 0) break;
            // The part already drawn is counted in font heights, not in rows. When h_ is 33 and
            // cell_ is 34, 55 rows give 55 * 33 / 34 = 53 to skip. The max keeps a cell_ of 0 from
            // dividing by zero.
            skip += rows * h_ / std::max(cell_, 1);
            newpage();
        }
        // The separator is not held to the page limit. After a card that fills all 55 lines it
        // goes on the line below them and u_ becomes 56, so the next card starts a new page.
        canvas_.textout(l_, t_ + u_ * h_, separator);
        ++u_;
    }

    // Back to the top of page 1, on a new page of the job.
    void restart() {
        canvas_.newpage();
        u_ = 0;
        p_ = 1;
    }

private:
    void newpage() {
        canvas_.newpage();
        u_ = 0;
        ++p_;
    }

    void header(const std::string& text) {
        canvas_.setfontsize(16);
        const std::string letter = indexletter(text);
        if (!letter.empty()) canvas_.textout(r_, t_, letter);
        canvas_.setalign(Align::centertop);
        canvas_.textout(w_ / 2, t_ / 2, style_.title);
        canvas_.setalign(Align::lefttop);
        canvas_.setfontsize(12);
        canvas_.textout(l_, t_ / 2, "Page - " + std::to_string(p_));
        // Puts the font back to the size of the card text, which is drawn right after the header.
        canvas_.setfontheight(cell_);
    }

    Canvas& canvas_;
    const ListingStyle& style_;
    int dpiy_, w_, t_, l_, r_, h_, cell_;
    int u_ = 0;  // lines used on the page
    int p_ = 1;  // the page number in the header
};

}  // namespace

std::string indexletter(const std::string& text) {
    if (text.empty() || text[0] == '\r' || text[0] == '\n') return {};
    char c = text[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c);
}

void printlisting(Canvas& canvas, CardSource& cards, const ListingStyle& style, int first, int last,
                  Copies copies) {
    // Set on the real canvas before any page is recorded; the headers change only the size.
    canvas.setfontname("Arial");
    const int m = std::max(copies.count, 1);
    // A single copy is the same either way, so it takes this path and needs no recording.
    if (copies.collate || m == 1) {
        Listing listing(canvas, style);
        for (int k = 1; k <= m; ++k) {
            if (k > 1) listing.restart();
            for (int c = first; c <= last; ++c) listing.card(cards.show(c));
        }
        return;
    }
    PageRepeater pages(canvas, m);
    Listing listing(pages, style);
    for (int c = first; c <= last; ++c) listing.card(cards.show(c));
    // The last page has had no newpage call to send it out, so without this it would stay recorded
    // and never be drawn.
    pages.finish();
}

}  // namespace print
