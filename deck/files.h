// The file work the deck's own files share: whole reads and writes, new files that take over
// another file's owner and permissions, symbolic links followed, and directories synced.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace deck::files {

std::string errnotext(int err);

// Whom a file belongs to and who may read it. A file made from another (a copy, a new version)
// takes these over, so that it shows its cards to nobody the other did not.
struct Owner {
    mode_t mode = 0;  // the permission bits
    uid_t uid = 0;
    gid_t gid = 0;
};
Owner ownerof(const struct stat& st);

// Reads the whole file into one block; false with errno set when a read fails (the block then
// holds what came).
bool readall(int fd, std::unique_ptr<char[]>& block, std::size_t& size);
// The whole file at `path`; false with errno set when it cannot be opened or read.
bool readfile(const std::filesystem::path& path, std::unique_ptr<char[]>& block, std::size_t& size);

// The bytes written whole, in order; false with errno set when a write fails.
bool writeall(int fd, std::string_view bytes);
bool writeall(int fd, std::span<const std::string_view> pieces);

// A name for a new version of `near` beside it (near.new-PID-N), another one at each call.
std::string tempname(const std::filesystem::path& near);

// Writes bytes durably to a new file beside `near` named after it (near.new-PID-N), nobody
// else's; with `owner`, the file takes that owner where the system lets it, and its permission
// bits, else it is made with `newmode` less the umask. Its name on success; errno in err on
// failure, and nothing is left.
bool writetemp(const std::filesystem::path& near, std::string_view bytes,
               const std::optional<Owner>& owner, std::string& name, int& err,
               mode_t newmode = 0666);
// The same for bytes in pieces, written one after the other.
bool writetemp(const std::filesystem::path& near, std::span<const std::string_view> pieces,
               const std::optional<Owner>& owner, std::string& name, int& err,
               mode_t newmode = 0666);

// Gives `temp` the name `name`, replacing nothing; false with err (EEXIST when the name is
// taken). The temporary file is removed on failure.
bool placenew(const std::string& temp, const std::filesystem::path& name, int& err);

// The file that a path names once its symbolic links are followed; the path itself when it is
// no link. A link to nothing gives the path it points to, where a save creates the file. With
// `status`, that file's status too, when there is a file.
bool followlinks(std::filesystem::path path, std::filesystem::path& file, int& err,
                 std::optional<struct stat>* status = nullptr);

// The directory a file name lies in; empty (the current directory) for a bare name.
std::filesystem::path parentof(const std::filesystem::path& file);

bool syncdir(const std::filesystem::path& dir);

// The local time as YYYYMMDD-HHMMSS, for the names of kept copies.
std::string timestamp();

}  // namespace deck::files
