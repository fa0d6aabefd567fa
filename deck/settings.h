// The settings kept in vellumar.ini: the card window's placement and card font, the last card
// shown, the modem's port and the return address. The window hands its values in and applies
// what comes back; nothing here knows about widgets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace deck {

enum class Pitch { fpdefault, fpfixed, fpvariable };

// The stored words of a pitch ("fpdefault", "fpfixed", "fpvariable"), matched exactly.
const char* pitchword(Pitch pitch);
std::optional<Pitch> pitchfromword(std::string_view word);

// What Dial hands the number to: the modem on the port, or the desktop's phone application.
enum class DialThrough { modem, phone };

// The stored words ("Modem", "Phone"); a missing or unknown word is the modem.
const char* dialword(DialThrough through);
DialThrough dialfromword(std::string_view word);

inline constexpr std::int32_t clWindowText = -2147483640;  // 0x80000008, a system colour

struct CardFont {
    std::int32_t color = clWindowText;  // 0x00BBGGRR, or a system colour with the top bit set
    std::int32_t height = -13;          // negative: the character height in pixels
    std::string name = "System";
    Pitch pitch = Pitch::fpdefault;
    int size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// The card window's outer frame and card font, as applied and as stored.
struct WindowValues {
    int top = 0;
    int left = 0;
    int height = 338;
    int width = 465;
    CardFont font;
};

// The client area of a full-screen window on the primary screen.
struct ScreenSize {
    int width = 0;
    int height = 0;
};

struct StartupSettings {
    bool firstrun = false;
    WindowValues window;
    int lastcard = 1;
    std::string commport = "COM1";
    DialThrough dialthrough = DialThrough::modem;
    std::array<std::string, 4> returnaddress;
    // "Unable to write to <path>" when the first run's defaults could not be written.
    std::optional<std::string> writefailure;
};

inline constexpr std::int32_t firstrunmark = -640;  // a stored Top of this means a first run

inline constexpr const char* settingsfilename = "vellumar.ini";

// homedir + "/vellumar.ini".
std::string settingspath(std::string_view homedir);

// The start-up read. `current` holds the window's designed values, the defaults of every key.
// A first run (no usable Position/Top) places the window from `screen` and writes the defaults.
StartupSettings readsettings(const std::string& path, const WindowValues& current,
                             ScreenSize screen);

// Whether the window's position is written with its size. Where the desktop places the window
// itself (Wayland), the stored Top and Left are kept as they are in the file.
enum class Position { write, keep };

// The window, font and current card, written on every resize and font change. These and the
// writers below raise ProfileWriteError when the file refuses the write.
void writeinifile(const std::string& path, const WindowValues& values, int curcard,
                  Position position = Position::write);

// Position/Height and Width alone: on a first run, the size of the frame the window manager
// drew around the designed window, once it is known.
void writewindowsize(const std::string& path, int height, int width);

// Params/LastCard alone, written when the card window closes.
void writelastcard(const std::string& path, int curcard);

// Comm Port/Port and Dial, written together by the modem setup.
void writeport(const std::string& path, std::string_view port, DialThrough through);

// Return Address/Line 1 to Line 4, written by the return address window.
void writereturnaddress(const std::string& path, const std::array<std::string, 4>& lines);

// Sync/URL and Sync/User: the address book the deck is synchronised with and the user's name
// there. The password is never here.
struct SyncAccount {
    std::string url;
    std::string user;
};
SyncAccount readsyncaccount(const std::string& path);
void writesyncaccount(const std::string& path, const SyncAccount& account);

}  // namespace deck
