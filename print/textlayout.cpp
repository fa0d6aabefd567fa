/*
 * Breaks a text into positioned runs, using a table of character widths. layouttext splits the
 * text at its line breaks and hands each line to one LineBreaker, which walks through its tabs,
 * blanks and words and wraps where a word passes the width. The line number keeps counting from
 * one call to the next, so wrapped lines move the later ones down.
 */
#include "print/textlayout.h"

#include <cmath>

namespace print {

namespace {

class LineBreaker {
public:
    LineBreaker(double width, double tabstop, const CharWidths& widths, std::vector<TextRun>& runs)
        : width_(width), tabstop_(tabstop), widths_(widths), runs_(runs) {}

    // One line of the text, without its line break.
    void layout(std::string_view line) {
        x_ = 0;
        start_ = 0;
        runstart_ = 0;
        runend_ = 0;
        text_ = line;
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == '\t') {
                flush();
                // The stop is strictly beyond the pen: with stops 80 apart, a pen at 80 moves to
                // 160. Without a positive tab stop the pen stays where it is.
                const double stop = tabstop_ > 0 ? (std::floor(x_ / tabstop_) + 1) * tabstop_ : x_;
                x_ = stop;
                start_ = stop;
                runstart_ = runend_ = ++i;
            } else if (c == ' ') {
                // A blank never wraps, even past the right edge; the next word does.
                x_ += measure(line.substr(i, 1));
                runend_ = ++i;
            } else {
                std::size_t end = i;
                while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
                word(i, end);
                i = end;
            }
        }
        flush();
        ++line_;
    }

private:
    double measure(std::string_view s) const {
        double w = 0;
        // The cast keeps bytes above 127 from becoming negative indices.
        for (char c : s) w += widths_[static_cast<unsigned char>(c)];
        return w;
    }

    void word(std::size_t begin, std::size_t end) {
        const double w = measure(text_.substr(begin, end - begin));
        // The second condition keeps a word that is too wide from leaving an empty line above
        // itself; the loop below cuts it instead.
        if (x_ + w > width_ && (x_ > 0 || runend_ > runstart_)) {
            // The blanks before the word stay on the line it ends.
            flush();
            newline();
        }
        // With a width of 25 and characters 10 wide, a word of five is cut into two, two and one;
        // the last piece stays open for what follows.
        while (x_ + measure(text_.substr(begin, end - begin)) > width_ && x_ == 0) {
            // A word too wide for any line: as much of it as fits, at least one character.
            std::size_t cut = begin + 1;
            double used = measure(text_.substr(begin, 1));
            while (cut < end && used + widths_[static_cast<unsigned char>(text_[cut])] <= width_)
                used += widths_[static_cast<unsigned char>(text_[cut++])];
            // What remains is one character wider than the line, which is placed whole below.
            if (cut == end) break;
            runstart_ = begin;
            runend_ = cut;
            flush();
            newline();
            begin = cut;
        }
        if (runend_ == runstart_) runstart_ = begin;
        x_ += measure(text_.substr(begin, end - begin));
        runend_ = end;
    }

    void flush() {
        // Trailing blanks are trimmed but leading ones stay in the run. A stretch of blanks alone
        // gives no run.
        std::size_t end = runend_;
        while (end > runstart_ && text_[end - 1] == ' ') --end;
        if (end > runstart_)
            runs_.push_back({line_, start_, text_.substr(runstart_, end - runstart_)});
        runstart_ = runend_;
    }

    void newline() {
        ++line_;
        x_ = 0;
        start_ = 0;
    }

    double width_, tabstop_;
    const CharWidths& widths_;
    std::vector<TextRun>& runs_;
    std::string_view text_;
    int line_ = 0;
    double x_ = 0, start_ = 0;  // the pen, and where the present run starts
    std::size_t runstart_ = 0, runend_ = 0;
};

}  // namespace

int averagecharwidth(const CharWidths& widths) {
    // Per thousand letters; the blank comes last.
    constexpr int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                 56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    double sum = 0;
    for (int i = 0; i < 27; ++i) {
        const unsigned char c = i < 26 ? static_cast<unsigned char>('a' + i) : ' ';
        sum += weights[i] * widths[c];
    }
    // The weights add up to 1000, so a font whose letters and blank are all 10 wide gives 10.
    return static_cast<int>(std::lround(sum / 1000));
}

std::vector<TextRun> layouttext(std::string_view text, double width, double tabstop,
                                const CharWidths& widths) {
    std::vector<TextRun> runs;
    LineBreaker breaker(width, tabstop, widths, runs);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        breaker.layout(text.substr(begin, i - begin));
        const char other = c == '\r' ? '\n' : '\r';
        if (i + 1 < text.size() && text[i + 1] == other) ++i;
        begin = i + 1;
    }
    // A text that ends in a line break has no line after it.
    if (begin < text.size()) breaker.layout(text.substr(begin));
    return runs;
}

}  // namespace print
