// Arbitrary bytes as a vCard file.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "tests/fuzz/contactsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read beyond the input is a heap overflow.
    const std::unique_ptr<char[]> block(new char[size]);
    std::memcpy(block.get(), data, size);
    const std::string_view bytes(block.get(), size);
    fuzzcheck::checkimport(bytes, "contacts.vcf",
                           size % 2 ? contacts::ExportType::vcard40 : contacts::ExportType::vcard30);
    return 0;
}
