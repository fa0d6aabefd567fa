/*
 * Makes and removes a test's own directory, and reads and writes files as raw bytes. A step that
 * fails throws std::runtime_error, so that a test does not go on with half its data; the
 * destructor alone ignores errors.
 */
#include "tests/support/scratchdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::filesystem::path tempbase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

ScratchDir::ScratchDir() : ScratchDir(tempbase()) {}

ScratchDir::ScratchDir(const std::filesystem::path& base) {
    // mkdtemp overwrites the six X's in place, so it needs a writable string, which then holds the
    // real path.
    std::string pattern = (base / "vellumar-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + base.string());
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A test may have left the directory read-only.
    chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
}

std::string readfile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream out;
    // An empty file puts out in a failed state, but str() still returns the empty string.
    out << in.rdbuf();
    return out.str();
}

void writefile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string record(std::string_view text) {
    const std::size_t l = text.size() + 1;
    // For "Ann\r\n" l is 5 + 1 = 6, so the record is the bytes 06 00, the five characters and a
    // NUL.
    return std::string{static_cast<char>(l & 0xFF), static_cast<char>(l >> 8)} + std::string(text) +
           '\0';
}

}  // namespace testsupport
