/*
 * Builds a fixed deck of 320 card texts for tests: hand-written cards with awkward content, one
 * very long card, and 300 generated ordinary ones. Each call gives the same cards in the same
 * order, which is not alphabetical. The bytes above 0x7F are single characters of Windows-1252, so
 * the strings are not UTF-8.
 */
#include "tests/support/realdeck.h"

namespace testsupport {

namespace {

// Lines joined as the card window stores them.
std::string lines(std::initializer_list<const char*> l) {
    std::string card;
    // The last line gets its break too, and an empty string gives an empty line.
    for (const char* line : l) card.append(line).append("\r\n");
    return card;
}

}  // namespace

std::vector<std::string> realisticdeck() {
    // Two of the "Smith, Jane" cards are equal byte for byte, so neither index line nor text
    // identifies a card. In the literals a hex escape takes in every hex digit after it: the one
    // in the Berlin street name is closed before the "e", which would otherwise become part of the
    // number.
    std::vector<std::string> deck = {
        lines({"Baker, Ann", "12 Long Road", "Springfield, IL 62704", "Home: (555) 123-4567",
               "Work\t555-0101 x12", "ann.baker@example.com", "www.bakery.example"}),
        lines({"Adams, John Q.", "1600 Pennsylvania Ave NW", "Washington, DC 20500-0003",
               "Office 202-456-1111", "Fax: 202-456-2461"}),
        lines({"M\xfcller, J\xfcrgen", "Hauptstra\xdf""e 1", "Hinterhaus", "10115 Berlin",
               "Germany", "Mobile: +49 170 1234567", "Home +49 (0)30 123456",
               "juergen@example.de"}),
        lines({"Acme Plumbing", "Emergency: 555-0199 (24 hours)", "Fax 555-0198",
               "Ask for Bob; he knows the house."}),
        lines({"Dr. Chris Dale", "chris@example.org", "https://example.org/~chris",
               "Cell +1-555-0102", "Pager 555-0177"}),
        lines({"O'Brien, Siobh\xe1n", "Apt. 4", "77 Harbour St", "Toronto, ON M5V 2T6", "Canada",
               "Work Fax 416-555-0133", "Home Cell 416-555-0134"}),
        lines({"Dupont, Fran\xe7oise", "3 rue de la Paix", "F-75002 Paris", "01 42 68 53 00",
               "Prix: 12\x80 le kilo \x96 \x84gut\x93"}),
        lines({"Zhang Wei", "Birthday 12.05.1970, ZIP+4 62704-1234 is no number"}),
        lines({"\xc9mile Zola", "Notes only: no number, no address."}),
        lines({"_note", "Things to do; call the plumber, back\\slash"}),
        lines({"Smith, Jane", "Work: jane.smith@corp.example", "Home: jane@home.example",
               "555-0123 / 555-0124"}),
        lines({"Smith, Jane", "Work: jane.smith@corp.example", "Home: jane@home.example",
               "555-0123 / 555-0124"}),
        lines({"smith, jane", "a twin in the other case"}),
        lines({"Only an index line"}),
        lines({"Tab\tin the index line", "\tindented", "", "after an empty line"}),
        "Mason\r\n\r\n1 Elm St\r\n",          // as a Cardfile import composes a card
        "Young\r\n\r\n3 Pine Rd\nSpringfield\r\n",  // with the file's own line end inside
        lines({"Contr\x81l bytes \x8d\x8f\x90\x9d of the undefined kind", "\x9f\x8a\x8e"}),
        lines({"Comma, Semicolon; Backslash\\", "a \"quoted\" word, and \\n not a break"}),
    };
    // A card as long as the editor takes: 495 characters with its line breaks.
    std::string full = "Longest, Card\r\n";
    while (full.size() < 495) full += "All work and no play; ";
    // The first line has 15 characters and each phrase 22, so the loop stops at 15 + 22 * 22 = 499
    // and the cut drops 4.
    full.resize(495);
    deck.push_back(full + "\r\n");
    // And a few hundred of the everyday kind.
    static const char* first[] = {"James", "Mary", "Robert", "Patricia", "Linda", "Michael"};
    static const char* last[] = {"Smith", "Johnson", "Garcia", "Brown", "Lee", "Perez", "Kim"};
    static const char* city[] = {"Springfield, IL 62704", "Portland, OR 97205", "Madison, WI 53703"};
    // 7 last and 6 first names have no common factor, so the pairs repeat only after 42 cards: 0
    // and 42 are both "Smith, James", at 100 and 142 Main St. The house number follows i, so no
    // two of these cards are equal.
    for (int i = 0; i < 300; ++i) {
        deck.push_back(std::string(last[i % 7]) + ", " + first[i % 6] + "\r\n" +
                       std::to_string(100 + i) + " Main St\r\n" + city[i % 3] +
                       "\r\nHome (555) " + std::to_string(200 + i) + "-" +
                       std::to_string(1000 + i) + "\r\n" + first[i % 6] + "." + last[i % 7] +
                       std::to_string(i) + "@mail.example\r\n");
    }
    return deck;
}

}  // namespace testsupport
