// The two commands the program ever sends a Hayes modem, each ended by a CR and no LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace modem {

// Speaker on until the call is set up (M1), then dial what follows (D).
inline constexpr std::string_view dialprefix = "ATM1D";

// Back to command mode (+++), speaker off (M), on-hook (H), in one write.
inline constexpr std::string_view hangupcommand = "+++ATMH\r";

// A dial command fits 127 characters (a buffer of 128 with its NUL): "ATM1D", the number, CR.
inline constexpr std::size_t maxnumber = 121;

// "ATM1D" + number + CR, the number's characters unchanged.
std::string dialcommand(std::string_view number);

}  // namespace modem
