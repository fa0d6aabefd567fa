// The synchronisation state file's reader on any bytes: it reads a state or refuses with a
// reason, never reads past the bytes, and a state it reads is written back as a file that reads
// as the same state.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sync/statefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto state = cardsync::parsestate(bytes, problem);
    if (!state) {
        if (problem.empty()) std::abort();
        return 0;
    }
    const auto again = cardsync::parsestate(cardsync::statebytes(*state), problem);
    if (!again || !(*again == *state)) std::abort();
    return 0;
}
