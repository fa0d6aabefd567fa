// The card window created, shown and painted with a full deck, against the floor: a bare main
// window with a menu bar and a plain text editor of the same size, shown and painted the same
// way on the same platform. Measured twice: as a start-up (a new process each time, from its
// start to the first paint: what a user waits for) and as the window alone, made again in a
// process that has made it before.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

class QWidget;

namespace bench {

class StartupBench {
public:
    // Needs a QApplication; works in `dir`, which holds the deck.
    explicit StartupBench(const std::filesystem::path& dir);
    ~StartupBench();

    // The window alone, in this process.
    void ours();
    void floor();
    void close();  // the window shown last goes, untimed

    // A start-up of this program, run as `startupchild`, for one or the other window: the
    // milliseconds from starting the process to the window's first paint.
    double startours();
    double startfloor();
    // The platform the started processes use, such as "xcb"; empty for this process's own.
    void startchildrenon(std::string platform) { childplatform_ = std::move(platform); }

private:
    double start(const char* which);

    std::filesystem::path olddir_;
    QWidget* shown_ = nullptr;
    std::string childplatform_;
};

// What a started process does: `which` is "ours" or "floor". Makes its own QApplication;
// returns the process's exit status.
int startupchild(int argc, char** argv, const char* which);

}  // namespace bench
