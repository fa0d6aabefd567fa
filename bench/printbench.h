// The address book of a full deck printed to a PDF file, against the floor: the same texts drawn
// at the same places, in the same fonts, straight onto a PDF with QPainter.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

class AddressBookBench {
public:
    // Needs a QApplication.
    AddressBookBench(const std::vector<std::string>& cards, const std::filesystem::path& dir);
    ~AddressBookBench();

    void ours();   // the address book: cards measured in the card editor, laid out and printed
    void floor();  // the texts it drew, drawn again directly

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace bench
