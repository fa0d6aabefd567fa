/*
 * Turns a PDF into words with positions by running the external pdftotext and picking its markup
 * apart with regular expressions. readpdf() takes the whole output from run(), decodes the title
 * and the words through unescape(), and hands each word to the page opened before it. The PdfPage
 * lookups then walk that finished list, so which word counts as the first depends on the order
 * readpdf() leaves.
 */
#include "tests/support/pdftext.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

namespace testsupport {

namespace {

std::string run(const std::filesystem::path& file) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execlp("pdftotext", "pdftotext", "-bbox", file.c_str(), "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read loop below would never see the end
    // of the output.
    close(fds[1]);
    std::string out;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    // Waiting comes after the reading: with more output than the pipe holds, the child would block
    // on its write and never exit.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("pdftotext cannot read " + file.string());
    return out;
}

std::string unescape(std::string s) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
        {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    // The ampersand's entity comes last, so that "&amp;lt;" ends as the text "&lt;" and not as
    // "<".
    for (const auto& [from, to] : entities) {
        for (std::size_t p; (p = s.find(from)) != std::string::npos;)
            s.replace(p, std::char_traits<char>::length(from), to);
    }
    return s;
}

}  // namespace

std::string PdfPage::text() const {
    std::string t;
    for (const PdfWord& w : words) t += (t.empty() ? "" : " ") + w.text;
    return t;
}

const PdfWord* PdfPage::find(const std::string& text) const {
    for (const PdfWord& w : words) {
        if (w.text == text) return &w;
    }
    return nullptr;
}

// The limit is inclusive and holds on each axis by itself: asked for (72, 72), a word at (72.9,
// 71.2) matches and one at (73.5, 72) does not.
std::string PdfPage::wordat(double x, double y) const {
    for (const PdfWord& w : words) {
        if (std::abs(w.xmin - x) <= 1 && std::abs(w.ymin - y) <= 1) return w.text;
    }
    return {};
}

PdfText readpdf(const std::filesystem::path& file) {
    const std::string out = run(file);
    PdfText pdf;
    static const std::regex title("<title>([^<]*)</title>");
    std::smatch m;
    if (std::regex_search(out, m, title)) pdf.title = unescape(m[1]);
    static const std::regex item(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.-]+)\" "
        "yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), item); it != std::sregex_iterator();
         ++it) {
        const std::smatch& i = *it;
        // Group 1 takes part only in a page match; a word match fills groups 3 to 7.
        if (i[1].matched) {
            pdf.pages.push_back({std::stod(i[1]), std::stod(i[2]), {}});
        } else if (!pdf.pages.empty()) {
            pdf.pages.back().words.push_back({std::stod(i[3]), std::stod(i[4]), std::stod(i[5]),
                                              std::stod(i[6]), unescape(i[7])});
        }
    }
    // pdftotext lists words as its text flow found them; a line's words have tops within a
    // point or two, and lines lie further apart.
    for (PdfPage& page : pdf.pages) {
        std::stable_sort(page.words.begin(), page.words.end(),
                         [](const PdfWord& a, const PdfWord& b) {
                             if (std::abs(a.ymin - b.ymin) > 2) return a.ymin < b.ymin;
                             return a.xmin < b.xmin;
                         });
    }
    return pdf;
}

}  // namespace testsupport
