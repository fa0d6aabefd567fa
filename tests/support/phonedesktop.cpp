/*
 * Gives a test its own desktop associations, in which a tel: link leads to a shell script that
 * records what it was called with. The constructor saves and clears the environment, redirects it
 * under dir_ and installs the script; received() polls for the record, and the destructor restores
 * the environment.
 */
#include "tests/support/phonedesktop.h"

#include <sys/stat.h>

#include <cstdlib>
#include <thread>

namespace testsupport {
namespace {

// What says where the associations are, and what would name a desktop environment or a browser
// for xdg-open to use instead.
constexpr const char* variables[] = {
    "XDG_DATA_HOME",       "XDG_DATA_DIRS",   "XDG_CONFIG_HOME",  "XDG_CONFIG_DIRS",
    "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
    "XDG_MENU_PREFIX",     "BROWSER",
};

}  // namespace

PhoneDesktop::PhoneDesktop(Phone phone) {
    for (const char* name : variables) {
        const char* value = std::getenv(name);
        // Unset is kept as nullopt, distinct from set but empty, so that the destructor can unset
        // it again.
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        unsetenv(name);
    }
    for (const char* sub : {"data/applications", "system", "config"})
        std::filesystem::create_directories(dir_ / sub);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir_ / "system").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (dir_ / "config").c_str(), 1);
    // Without a phone the redirection still holds, so the machine's own tel: handlers stay hidden.
    if (phone == nophone) return;

    // The arguments go to a file of another name first: the test reads them only once whole.
    const std::string recorder = (dir_ / "record-call").string();
    // One argument goes on each line: tel:123 is recorded as "tel:123\n". The mv is a rename
    // within one directory, so "call" appears in one step.
    writefile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (dir_ / "call.part").string() +
                            "' && mv '" + (dir_ / "call.part").string() + "' '" +
                            (dir_ / "call").string() + "'\n");
    chmod(recorder.c_str(), 0755);
    // For brokenphone the association exists but names a program never created, so the launch
    // itself fails.
    writefile(dir_ / "data/applications/vellumar-test-phone.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Phone\nExec=" +
                  (phone == brokenphone ? (dir_ / "no-such-phone").string() : recorder) +
                  " %u\nMimeType=x-scheme-handler/tel;\n");
}

PhoneDesktop::~PhoneDesktop() {
    for (const auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

// The file is looked for before the clock, so a wait of zero still checks once. The record is not
// removed: a later call returns it again at once.
std::optional<std::string> PhoneDesktop::received(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!std::filesystem::exists(dir_ / "call")) {
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return readfile(dir_ / "call");
}

}  // namespace testsupport
