// Where a printout to a PDF file goes while it is drawn: a file of its own in the chosen file's
// directory, which takes the chosen name only once the printout is whole. A job that fails, or a
// program killed while it prints, leaves the file that was there, or none, never a cut one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "deck/files.h"

namespace platform {

class PrintFile {
public:
    // For the file `target`: with the owner and permissions of the file it replaces, or, when
    // there is none, made with `newmode` less the user's umask. Nothing, with errno in err,
    // when its directory takes no new file.
    static std::optional<PrintFile> begin(const std::filesystem::path& target,
                                          const std::optional<deck::files::Owner>& replaced,
                                          mode_t newmode, int& err);
    PrintFile(PrintFile&& other) noexcept;
    PrintFile& operator=(PrintFile&&) = delete;
    ~PrintFile();  // drops a file that was not put in place

    // The name the printer writes the printout to.
    const std::string& writename() const { return writename_; }

    // The printout, written and closed, takes the target's name in one step.
    bool place(int& err);

private:
    PrintFile(std::filesystem::path target, int fd, std::string temp);

    std::filesystem::path target_;
    int fd_ = -1;        // an unnamed file in the target's directory, or -1
    std::string temp_;   // a named temporary file where the file system has no unnamed ones
    std::string writename_;
};

}  // namespace platform
