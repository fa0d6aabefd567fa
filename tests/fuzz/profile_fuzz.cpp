// Arbitrary bytes as the text of a profile file: lookups stay inside the text and give trimmed
// one-line values, and an update of a sane name makes exactly that value readable while no other
// key's value changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "deck/profile.h"

namespace {

constexpr std::string_view sections[] = {"Position", "Comm Port", "Return Address", "a"};
constexpr std::string_view keys[] = {"Top", "Line 1", "Port", "k"};
// The same names in another case, as a reader may spell them.
constexpr std::string_view othercase[] = {"POSITION", "comm port", "return ADDRESS", "A"};
constexpr std::string_view otherkeys[] = {"top", "LINE 1", "pORT", "K"};
// Values written, and what a read gives back: the value without the blanks around it.
struct Written {
    std::string_view value, read;
};
constexpr Written values[] = {{"1", "1"},
                              {" padded value\t", "padded value"},
                              {"/dev/ttyUSB0", "/dev/ttyUSB0"},
                              {"x;y,\"z\"&\\", "x;y,\"z\"&\\"},
                              {"$80000008", "$80000008"}};

void check(bool ok) {
    if (!ok) std::abort();
}

bool isblank(char c) {
    return c == ' ' || c == '\t';
}

void checkvalue(std::string_view text, std::string_view value) {
    check(value.data() >= text.data() && value.data() + value.size() <= text.data() + text.size());
    check(value.find('\n') == std::string_view::npos);
    check(value.empty() || (!isblank(value.front()) && !isblank(value.back())));
    if (const auto n = deck::profileinteger(value)) {
        check(deck::profileinteger(std::to_string(*n)) == n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    deck::profileinteger(text);
    constexpr std::size_t pairs = std::size(sections) * std::size(keys);
    std::optional<std::string_view> before[pairs];
    for (std::size_t p = 0; p < pairs; ++p) {
        before[p] =
            deck::profilelookup(text, sections[p / std::size(keys)], keys[p % std::size(keys)]);
        if (before[p]) checkvalue(text, *before[p]);
    }

    for (std::size_t p = 0; p < pairs; ++p) {
        const std::string_view section = sections[p / std::size(keys)];
        const std::string_view key = keys[p % std::size(keys)];
        const Written& written = values[(p + size) % std::size(values)];
        const std::string updated = deck::profileupdate(text, section, key, written.value);
        check(deck::profilelookup(updated, othercase[p / std::size(keys)],
                                  otherkeys[p % std::size(keys)]) == written.read);
        check(deck::profileupdate(updated, section, key, written.value) == updated);
        // The other names are checked after one update per input, to keep each run short.
        if (p != size % pairs) continue;
        for (std::size_t q = 0; q < pairs; ++q) {
            if (q == p) continue;
            check(deck::profilelookup(updated, sections[q / std::size(keys)],
                                      keys[q % std::size(keys)]) == before[q]);
        }
    }
    return 0;
}
