// What a PDF file shows, read back with pdftotext -bbox (poppler-utils): its title, and every
// page's size and words with their boxes, in points (1/72 inch) from the page's top-left corner.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct PdfWord {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    std::string text;  // UTF-8
};

struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;  // in reading order: line by line from the top, left to right
    std::string text() const;    // the words joined by blanks
    // The first word that reads `text`, or nullptr.
    const PdfWord* find(const std::string& text) const;
    // The word whose top-left corner is within a point of (x, y), or "".
    std::string wordat(double x, double y) const;
};

struct PdfText {
    std::string title;
    std::vector<PdfPage> pages;
};

// Throws std::runtime_error when the file cannot be read.
PdfText readpdf(const std::filesystem::path& file);

}  // namespace testsupport
