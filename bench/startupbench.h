// The card window created, shown and painted with a full deck, against the floor: a bare main
// window with a menu bar and a plain text editor of the same size, shown and painted the same
// way on the same platform.
#pragma once

#include <filesystem>

class QWidget;

namespace bench {

class StartupBench {
public:
    // Needs a QApplication; works in `dir`, which holds the deck.
    explicit StartupBench(const std::filesystem::path& dir);
    ~StartupBench();

    void ours();
    void floor();
    void close();  // the window shown last goes, untimed

private:
    std::filesystem::path olddir_;
    QWidget* shown_ = nullptr;
};

}  // namespace bench
