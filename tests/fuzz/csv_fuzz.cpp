// Arbitrary bytes as a CSV file.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "tests/fuzz/contactsfuzz.h"

// Runs the input through the contacts import and a CSV round trip, where a failed check aborts the
// process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The copy has exactly the input's size, so that a read beyond it is a heap overflow.
    const std::unique_ptr<char[]> block(new char[size]);
    std::memcpy(block.get(), data, size);
    const std::string_view bytes(block.get(), size);
    fuzzcheck::checkimport(bytes, "contacts.csv", contacts::ExportType::csv);
    return 0;
}
