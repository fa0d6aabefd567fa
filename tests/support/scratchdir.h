// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class ScratchDir {
public:
    ScratchDir();
    explicit ScratchDir(const std::filesystem::path& base);  // in `base`, not in TMPDIR
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Where scratch directories go: TMPDIR, or /tmp without one.
std::filesystem::path tempbase();

std::string readfile(const std::filesystem::path& file);
void writefile(const std::filesystem::path& file, std::string_view bytes);

// One record of a deck file as the program writes it: a 16-bit little-endian length that
// counts the closing NUL, the text, the NUL. Built here by hand so that tests do not trust the
// writer they check.
std::string record(std::string_view text);

}  // namespace testsupport
