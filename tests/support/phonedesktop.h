// A desktop of the test's own as xdg-open and xdg-mime see it: scratch XDG data and config
// directories (no system ones), and no desktop environment named, so the generic lookup of the
// freedesktop associations decides. With a phone application registered, it is a desktop entry
// for x-scheme-handler/tel whose command records the arguments it is started with.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "tests/support/scratchdir.h"

namespace testsupport {

class PhoneDesktop {
public:
    // brokenphone: the entry names a program that is not there.
    enum Phone { nophone, withphone, brokenphone };
    explicit PhoneDesktop(Phone phone);
    ~PhoneDesktop();  // the environment as it was
    PhoneDesktop(const PhoneDesktop&) = delete;
    PhoneDesktop& operator=(const PhoneDesktop&) = delete;

    // The arguments the phone application was started with, one a line, once it has been
    // started; nothing if it was not within `wait`.
    std::optional<std::string> received(std::chrono::milliseconds wait);

private:
    ScratchDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testsupport
