/*
 * Turns the counts of a run into sentences for the user. A helper joins the counts of one side
 * into a phrase without the zeros, and an empty phrase drops its whole line. What was done comes
 * first, then what was left or taken in only partly.
 */
#include "sync/summarytext.h"

#include "deck/cardtable.h"

namespace cardsync {

namespace {

// Takes the singular and adds only an "s": 1 gives "1 new card", 3 gives "3 new cards".
std::string cards(int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// "3 new cards, 1 changed, 2 deleted" with the kinds that are not nought.
std::string side(int added, int changed, int deleted) {
    std::string out;
    auto part = [&](int n, const std::string& text) {
        // Leaving before the separator is added keeps commas right: counts 0, 1, 2 give "1
        // changed, 2 deleted".
        if (n == 0) return;
        if (!out.empty()) out += ", ";
        out += text;
    };
    part(added, cards(added, "new card"));
    part(changed, std::to_string(changed) + " changed");
    part(deleted, std::to_string(deleted) + " deleted");
    return out;
}

}  // namespace

std::vector<std::string> describe(const Summary& s, bool whole) {
    std::vector<std::string> lines;
    if (const std::string there = side(s.sent, s.replaced, s.deletedthere); !there.empty())
        lines.push_back("Sent to the server: " + there + ".");
    if (const std::string here = side(s.received, s.changedhere, s.deletedhere); !here.empty())
        lines.push_back("Taken into the deck: " + here + ".");
    if (s.conflicts > 0)
        lines.push_back(cards(s.conflicts, "card") + (s.conflicts == 1 ? " was" : " were") +
                        " changed on both sides: the deck's version stays, and the server's is "
                        "kept beside it as a conflict copy.");
    // Tested before the lines below are added, so a run that only left contacts out says this
    // first and then why they stay.
    if (lines.empty() && whole) lines.push_back("Nothing had changed on either side.");
    if (s.leftout > 0)
        lines.push_back(cards(s.leftout, "contact") + (s.leftout == 1 ? " stays" : " stay") +
                        " on the server only: the deck holds no more than " +
                        std::to_string(deck::maxcards) + " cards.");
    // However many contacts are counted, only the first one's problem is given in the brackets.
    if (s.unreadable > 0)
        lines.push_back(cards(s.unreadable, "contact") + " could not be read and " +
                        (s.unreadable == 1 ? "is" : "are") + " left as " +
                        (s.unreadable == 1 ? "it is" : "they are") + " (" + s.firstproblem + ").");
    if (s.partial > 0)
        lines.push_back(cards(s.partial, "card") + (s.partial == 1 ? " holds" : " hold") +
                        " less than " + (s.partial == 1 ? "its contact" : "their contacts") +
                        " on the server: a picture, characters Windows-1252 lacks (as \"?\"), "
                        "or text beyond what a card holds. The server keeps " +
                        (s.partial == 1 ? "it" : "them") +
                        " whole until the card is changed here, which sends the card as it is.");
    if (s.postponed > 0)
        lines.push_back(
            cards(s.postponed, "change") + (s.postponed == 1 ? " waits" : " wait") +
            std::string(" for the next synchronisation: the server's side changed meanwhile."));
    return lines;
}

}  // namespace cardsync
