// A deck in a scratch directory synchronised with a real Radicale as `vellumar --sync` does it,
// and what the server's side holds, read through the contacts layer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/radicale.h"
#include "tests/support/scratchdir.h"

namespace carddavtest {

using Cards = std::vector<std::string>;

class Deck {
public:
    Deck(const testsupport::Radicale& server, const std::string& book);

    const std::filesystem::path& dir() const { return dir_.path(); }
    void write(const Cards& cards) const;  // the deck file, as a whole
    Cards cards() const;                   // sorted
    // An edit as the card window commits it: the deck file and the state that follows it.
    void edit(const std::string& from, const std::string& to) const;

    struct Run {
        int status = 0;
        std::string out, err;
    };
    // vellumar --sync --password-stdin in the deck's directory, in this process.
    Run sync(const std::string& password = testsupport::Radicale::password) const;

private:
    testsupport::ScratchDir dir_;
};

// The vCard a card goes to the server as.
std::string vcardof(const std::string& card, const std::string& uid);

// The cards the book's contacts give, sorted.
Cards bookcards(const testsupport::Radicale& server, const std::string& book);

// Realistic cards: a name line, an address, numbers; each different.
Cards realisticcards(int n, const std::string& tag = {});

}  // namespace carddavtest
