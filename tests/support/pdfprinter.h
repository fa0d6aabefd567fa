// Printing in tests: the program's printer pointed at a PDF file, and its dialogs answered.
//
// printtopdf points the program's printer at a PDF file on a known page: US Letter, no margins, 300
// dots per inch, portrait, so that a test knows the device's size (2550 x 3300) and can tell where
// each text must land.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <filesystem>

#include "platform/printer.h"

namespace testsupport {

constexpr double pointsperpixel = 72.0 / 300;

inline void printtopdf(const std::filesystem::path& file) {
    QPrinter& p = platform::Printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(file.string()));
    p.setResolution(300);
    p.setPageSize(QPageSize(QPageSize::Letter));
    p.setPageOrientation(QPageLayout::Portrait);
    p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// While it exists, the printing's dialogs are answered by `answer` instead of the user.
class AnswerDialogs {
public:
    explicit AnswerDialogs(platform::DialogRunner answer) {
        platform::setdialogrunner(std::move(answer));
    }
    ~AnswerDialogs() { platform::setdialogrunner({}); }
    AnswerDialogs(const AnswerDialogs&) = delete;
    AnswerDialogs& operator=(const AnswerDialogs&) = delete;
};

}  // namespace testsupport
