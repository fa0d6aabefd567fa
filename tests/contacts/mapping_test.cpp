// From a card to a contact and back: what the free text of a card gives an address book, what a
// contact gives a card, and a whole deck that goes out and comes back byte for byte.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "contacts/cardcontact.h"
#include "contacts/cardscan.h"
#include "contacts/contactsfile.h"
#include "deck/cardlength.h"
#include "deck/cardtable.h"
#include "tests/support/realdeck.h"

namespace {

using namespace contacts;

// Items as "text/kinds" for a compact table: "555-0100/home+fax".
std::string described(const CardItem& item) {
    std::string kinds;
    const std::pair<unsigned, const char*> names[] = {
        {home, "home"}, {work, "work"}, {cell, "cell"}, {fax, "fax"}, {pager, "pager"}};
    for (const auto& [kind, name] : names)
        if (item.kinds & kind) kinds += (kinds.empty() ? "" : "+") + std::string(name);
    const char* what = item.what == CardItem::number ? "tel " : item.what == CardItem::email
                                                                    ? "email "
                                                                    : "web ";
    return what + std::string(item.text) + (kinds.empty() ? "" : "/" + kinds);
}

std::vector<std::string> itemsof(std::string_view line) {
    std::vector<std::string> out;
    for (const CardItem& i : itemsonline(line)) out.push_back(described(i));
    return out;
}

TEST(CardItems, NumbersAddressesAndTheirKinds) {
    struct Case {
        const char* line;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"Home: (555) 123-4567", {"tel (555) 123-4567/home"}},
        {"Work\t555-0101 x12", {"tel 555-0101 x12/work"}},
        {"office 202-456-1111 ext. 5", {"tel 202-456-1111 ext. 5/work"}},
        {"CELL +1-555-0102", {"tel +1-555-0102/cell"}},
        {"Mobile:+49 170 1234567", {"tel +49 170 1234567/cell"}},
        {"Home Fax 555-0100", {"tel 555-0100/home+fax"}},
        {"Pager  555-0177", {"tel 555-0177/pager"}},
        {"Homes 555-0100", {"tel 555-0100"}},            // not a kind word
        {"Fax-555-0100", {"tel 555-0100"}},              // a dash is no separator for the word
        {"555-0123 / 555-0124", {"tel 555-0123", "tel 555-0124"}},
        {"Emergency: 555-0199 (24 hours)", {"tel 555-0199"}},
        {"+49 (0)30 123456", {"tel +49 (0)30 123456"}},
        {"tel 030/1234567", {"tel 030/1234567"}},
        {"call 5551234567 now", {"tel 5551234567"}},
        {"01 42 68 53 00", {"tel 01 42 68 53 00"}},
        // Digits that are no number.
        {"Birthday 12.05.1970", {}},
        {"since 1970-05-12", {}},
        {"Springfield, IL 62704-1234", {}},
        {"PO Box 123456", {}},
        {"ID12345678", {}},
        {"1234567890123456", {}},  // 16 digits: longer than any number
        // E-mail and web addresses.
        {"Work: jane.smith@corp.example", {"email jane.smith@corp.example/work"}},
        {"Fax: <ann@example.com>.", {"email ann@example.com"}},
        {"a@b and x@y.z", {}},
        {"see http://user@example.com/x, or www.example.org.",
         {"web http://user@example.com/x", "web www.example.org"}},
        {"HTTPS://EXAMPLE.COM/Path", {"web HTTPS://EXAMPLE.COM/Path"}},
        {"mail bob1234567@example.com", {"email bob1234567@example.com"}},
    };
    for (const Case& c : cases) EXPECT_EQ(itemsof(c.line), c.items) << c.line;
}

TEST(CardToContact, NamesFromTheIndexLine) {
    struct Case {
        const char* index;
        const char* family;  // "" when the line has no "Last, First" shape
        const char* given;
    };
    const Case cases[] = {
        {"Baker, Ann", "Baker", "Ann"},
        {"  Baker ,  Ann  ", "Baker", "Ann"},
        {"Adams, John Q.", "Adams", "John Q."},
        {"van der Berg, Anna-Lena", "van der Berg", "Anna-Lena"},
        {"O'Brien, Siobh\xe1n", "O'Brien", "Siobh\xc3\xa1n"},
        {"Acme, Inc.", "", ""},
        {"Smith & Co, Ltd", "", ""},
        {"One, Two, Three", "", ""},
        {"Ann Baker", "", ""},
        {"555-1234, Joe", "", ""},
        {", Ann", "", ""},
    };
    for (const Case& c : cases) {
        const Contact contact = contactofcard(std::string(c.index) + "\r\n");
        EXPECT_EQ(contact.family, c.family) << c.index;
        EXPECT_EQ(contact.given, c.given) << c.index;
    }
    EXPECT_EQ(contactofcard("  Baker ,  Ann  \r\n").fn, "Baker ,  Ann");
}

TEST(CardToContact, TheLinesBeforeTheFirstNumberAreTheAddress) {
    struct Case {
        std::string card;
        Address address;  // kinds 0
        bool none = false;
    };
    auto split = [](std::string street, std::string locality, std::string region,
                    std::string postal, std::string country = "") {
        Address a;
        a.street = street;
        a.locality = locality;
        a.region = region;
        a.postalcode = postal;
        a.country = country;
        return a;
    };
    auto whole = [](std::string lines) {
        Address a;
        a.street = a.label = lines;
        return a;
    };
    const std::vector<Case> cases = {
        {"Baker, Ann\r\n12 Long Road\r\nSpringfield, IL 62704\r\nHome 555-0100\r\n",
         split("12 Long Road", "Springfield", "IL", "62704")},
        {"Adams\r\n1600 Pennsylvania Ave NW\r\nWashington, DC 20500-0003\r\n",
         split("1600 Pennsylvania Ave NW", "Washington", "DC", "20500-0003")},
        {"M\xfcller\r\nHauptstra\xdf" "e 1\r\nHinterhaus\r\n10115 Berlin\r\nGermany\r\n",
         split("Hauptstra\xc3\x9f" "e 1\nHinterhaus", "Berlin", "", "10115", "Germany")},
        {"Dupont\r\n3 rue de la Paix\r\nF-75002 Paris\r\n01 42 68 53 00\r\n",
         split("3 rue de la Paix", "Paris", "", "F-75002")},
        {"O'Brien\r\nApt. 4\r\n77 Harbour St\r\nToronto, ON M5V 2T6\r\nCanada\r\n",
         split("Apt. 4\n77 Harbour St", "Toronto", "ON", "M5V 2T6", "Canada")},
        {"Kelly\r\nSydney, New South Wales 2000\r\n",
         split("", "Sydney", "New South Wales", "2000")},
        // Cardfile's card: the index line, an empty line, the body.
        {"Mason\r\n\r\n1 Elm St\r\nSalem, MA 01970\r\n", split("1 Elm St", "Salem", "MA", "01970")},
        // Lines that are not split are kept whole, as street and label.
        {"Smith\r\nFlat 2, 10 High St\r\nLondon SW1A 1AA\r\n",
         whole("Flat 2, 10 High St\nLondon SW1A 1AA")},
        {"Lee\r\n1234 Main St\r\n", whole("1234 Main St")},
        // An empty line or a line with a number, e-mail or web address ends it.
        {"Lee\r\n1 Elm St\r\n\r\nSalem, MA 01970\r\n", whole("1 Elm St")},
        {"Lee\r\nlee@example.com\r\n1 Elm St\r\n", {}, true},
        {"Lee\r\n", {}, true},
    };
    for (const Case& c : cases) {
        const Contact contact = contactofcard(c.card);
        if (c.none) {
            EXPECT_TRUE(contact.addresses.empty()) << c.card;
            continue;
        }
        ASSERT_EQ(contact.addresses.size(), 1u) << c.card;
        EXPECT_EQ(contact.addresses[0], c.address) << c.card;
    }
}

TEST(CardToContact, TheWholeCardIsTheNote) {
    const Contact c = contactofcard("Baker, Ann\r\n12 Long Road\nSecond\r\n\r\n");
    EXPECT_EQ(c.note, "Baker, Ann\n12 Long Road\nSecond");
    EXPECT_FALSE(c.card);
}

TEST(ContactToCard, IndexLineAndLines) {
    struct Case {
        const char* what;
        Contact contact;
        const char* card;  // nullptr: no card at all
    };
    Contact full;
    full.fn = "Ann Baker";
    full.family = "Baker";
    full.given = "Ann";
    full.additional = "B.";
    full.org = "Baker & Sons";
    full.title = "Owner";
    Address a;
    a.pobox = "12";
    a.street = "12 Long Road\nFlat 3";
    a.locality = "Springfield";
    a.region = "IL";
    a.postalcode = "62704";
    a.country = "USA";
    full.addresses = {a};
    full.phones = {{"555-0100", home, ""},     {"555-0101", work | fax, ""},
                   {"555-0102", cell, ""},     {"555-0103", 0, ""},
                   {"555-0104", cell, "Studio"}};
    full.emails = {{"ann@example.com", work, ""}, {"a@home.example", 0, ""}};
    full.urls = {"https://bakery.example"};
    full.note = "Likes tea\nand cake";

    Contact named;
    named.fn = "Acme Plumbing";
    Contact org;
    org.org = "Acme Plumbing";
    Contact email;
    email.emails = {{"bob@example.com", home, ""}};
    Contact phone;
    phone.phones = {{"555-0199", 0, ""}};
    Contact given;  // a first name only, as many address books keep for "Mom"
    given.given = "Mom";
    given.phones = {{"0170 111", cell, ""}};
    Contact givenandorg;
    givenandorg.given = "Pat";
    givenandorg.additional = "Q.";
    givenandorg.org = "Pizza Place";
    Contact prefix;
    prefix.prefix = "Dr.";
    prefix.suffix = "PhD";
    Contact noteonly;
    noteonly.note = "Met at the fair\nsecond line";
    Contact european;
    european.fn = "J\xc3\xbcrgen";
    Address berlin;
    berlin.street = "Hauptstra\xc3\x9f" "e 1";
    berlin.locality = "Berlin";
    berlin.postalcode = "10115";
    european.addresses = {berlin};
    Contact labelled;
    labelled.fn = "L";
    Address label;
    label.street = "ignored";
    label.label = "1 Elm St\nSalem";
    labelled.addresses = {label};

    const Case cases[] = {
        {"every field", full,
         "Baker, Ann B.\r\nBaker & Sons\r\nOwner\r\nPO Box 12\r\n12 Long Road\r\nFlat 3\r\n"
         "Springfield, IL 62704\r\nUSA\r\nHome\t555-0100\r\nWork Fax\t555-0101\r\n"
         "Cell\t555-0102\r\nPhone\t555-0103\r\nStudio\t555-0104\r\nWork\tann@example.com\r\n"
         "a@home.example\r\nhttps://bakery.example\r\nLikes tea\r\nand cake\r\n"},
        {"a full name alone", named, "Acme Plumbing\r\n"},
        {"an organisation alone", org, "Acme Plumbing\r\n"},
        {"an e-mail address alone", email, "bob@example.com\r\n"},
        {"a number alone", phone, "555-0199\r\n"},
        {"a given name alone", given, "Mom\r\nCell\t0170 111\r\n"},
        {"given names before the organisation", givenandorg, "Pat Q.\r\nPizza Place\r\n"},
        {"a title of address alone", prefix, "Dr. PhD\r\n"},
        {"a note alone", noteonly, "Met at the fair\r\nsecond line\r\n"},
        {"a postal code before the city", european,
         "J\xfcrgen\r\nHauptstra\xdf" "e 1\r\n10115 Berlin\r\n"},
        {"a label over the parts", labelled, "L\r\n1 Elm St\r\nSalem\r\n"},
        {"nothing", Contact{}, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<ComposedCard> card = cardofcontact(c.contact);
        if (!c.card) {
            EXPECT_FALSE(card) << c.what;
            continue;
        }
        ASSERT_TRUE(card) << c.what;
        EXPECT_EQ(card->text, c.card) << c.what;
        EXPECT_FALSE(card->cut || card->replaced || card->picture) << c.what;
    }
}

TEST(ContactToCard, WhatACardCannotHoldIsTold) {
    Contact c;
    c.fn = "Zo\xc3\xab \xe2\x98\xba";  // "Zoë ☺": the smiley has no byte in Windows-1252
    c.note = "bell\x07" "end";
    c.picture = true;
    std::optional<ComposedCard> card = cardofcontact(c);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->text, "Zo\xeb ?\r\nbell?end\r\n");
    EXPECT_TRUE(card->replaced);
    EXPECT_TRUE(card->picture);

    // A card carried whole keeps its own line ends, but no control character either.
    Contact carried;
    carried.card = "Dee\x1b]0;x\x07\r\nlone\nend\x7f\tok\r\n";
    card = cardofcontact(carried);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->text, "Dee?]0;x?\r\nlone\nend?\tok\r\n");
    EXPECT_TRUE(card->replaced);
    carried.card = "Dee\r\nlone\n\tok\r\n";
    card = cardofcontact(carried);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->replaced);

    // Cut to the 495 characters of the editor, never between CR and LF, ending in CR LF.
    for (std::size_t pad : {0, 1}) {
        Contact longone;
        longone.fn = "Long";
        longone.note = std::string(488 + pad, 'x') + "\n" + std::string(100, 'y');
        card = cardofcontact(longone);
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->cut);
        EXPECT_TRUE(card->text.ends_with("\r\n"));
        EXPECT_LE(card->text.size(), cardlength + 2);
        EXPECT_EQ(card->text.find("\r\r"), std::string::npos);
        EXPECT_EQ(card->text.find('\r', card->text.size() - 2), card->text.size() - 2);
    }
    Contact fits;
    fits.fn = std::string(cardlength, 'x');
    card = cardofcontact(fits);
    EXPECT_FALSE(card->cut);
    EXPECT_EQ(card->text.size(), cardlength + 2);

    // A card exported as it was stored, lone line ends and all (a Cardfile import keeps them),
    // is cut as the editor counts it, a lone LF being a break of two characters.
    std::string lonelfs;
    for (int i = 0; i < 240; ++i) lonelfs += "a\n";
    std::string stored = lonelfs + "\r\n";
    EXPECT_TRUE(cuttofit(stored));
    EXPECT_EQ(stored, lonelfs.substr(0, 2 * 165) + "\r\n");
    EXPECT_LE(deck::editorlength(stored), cardlength + 2);
}

// The deck as a file of each type, read back as an import reads it.
std::vector<std::string> roundtrip(const deck::CardTable& table, ExportType type) {
    const std::string bytes = exportbytes(table, type);
    auto read = importcards(bytes, type == ExportType::csv ? "deck.csv" : "deck.vcf");
    if (auto* refused = std::get_if<std::string>(&read)) {
        ADD_FAILURE() << *refused;
        return {};
    }
    std::vector<std::string> cards;
    for (auto& r : std::get<std::vector<ImportResult>>(read)) {
        if (auto* broken = std::get_if<BrokenContact>(&r)) {
            ADD_FAILURE() << broken->name << ": " << broken->reason;
            continue;
        }
        const ComposedCard& c = std::get<ComposedCard>(r);
        EXPECT_FALSE(c.cut || c.replaced || c.picture);
        cards.push_back(c.text);
    }
    return cards;
}

TEST(RoundTrip, AWholeDeckComesBackByteForByteInEveryType) {
    deck::CardTable table;
    const std::vector<std::string> texts = testsupport::realisticdeck();
    table.insertall(std::vector<deck::CardText>(texts.begin(), texts.end()));
    std::vector<std::string> deckcards;
    for (int k = 1; k <= table.numcards; ++k) deckcards.emplace_back(table.card(k));
    for (ExportType type : {ExportType::vcard30, ExportType::vcard40, ExportType::csv}) {
        SCOPED_TRACE(static_cast<int>(type));
        const std::vector<std::string> back = roundtrip(table, type);
        ASSERT_EQ(back.size(), deckcards.size());
        for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], deckcards[i]);

        // Into an empty deck, the import gives the same deck.
        deck::CardTable imported;
        imported.insertall(std::vector<deck::CardText>(back.begin(), back.end()));
        EXPECT_EQ(exportbytes(imported, type), exportbytes(table, type));
    }
}

// Cards as a Cardfile import may leave them: CR and LF alone, next to each other and to line
// breaks, in every order.
TEST(RoundTrip, StrayLineEndsComeBackAsTheyWere) {
    for (const std::string card : {"Baker, Ann\r\r\nHome 555-0100\r\n", "Baker\r\n\nx\r\n",
                                   "Baker\n\rx\r\n", "Baker\rx\r\n", "Baker\r\r\r\n\r\n",
                                   "Baker\n\r\n\r\r\n", "Baker\r\n"}) {
        deck::CardTable table;
        table.cards[0] = card;
        table.insertcard();
        for (ExportType type : {ExportType::vcard30, ExportType::vcard40, ExportType::csv}) {
            SCOPED_TRACE(testing::PrintToString(card) + " " + std::to_string(static_cast<int>(type)));
            EXPECT_EQ(roundtrip(table, type), std::vector<std::string>{card});
        }
    }
}

TEST(RoundTrip, FieldsAnotherProgramChangedWin) {
    deck::CardTable table;
    table.cards[0] = std::string("Baker, Ann\r\nHome 555-0100\r\nLikes tea\r\n");
    table.insertcard();
    auto changed = [&](ExportType type, const std::string& from, const std::string& to) {
        std::string bytes = exportbytes(table, type);
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
        auto read = importcards(bytes, type == ExportType::csv ? "x.csv" : "x.vcf");
        return std::get<ComposedCard>(std::get<std::vector<ImportResult>>(read).at(0)).text;
    };
    // Fields written another way, or the hash of them gone: what they say decides, and it is
    // what the card says.
    const std::string card = "Baker, Ann\r\nHome 555-0100\r\nLikes tea\r\n";
    EXPECT_EQ(changed(ExportType::vcard30, "TEL;TYPE=HOME:", "item1.tel;type=home;type=voice:"),
              card);
    EXPECT_EQ(changed(ExportType::vcard40, ";X-VELLUMAR-FIELDS=", ";X-OTHER="), card);
    // The card is composed anew from the fields, the note (the old card) kept as a note.
    EXPECT_EQ(changed(ExportType::vcard30, "TEL;TYPE=HOME:555-0100", "TEL;TYPE=HOME:555-0199"),
              "Baker, Ann\r\nHome\t555-0199\r\nBaker, Ann\r\nHome 555-0100\r\nLikes tea\r\n");
    EXPECT_EQ(changed(ExportType::vcard40, "NOTE:Baker\\, Ann", "NOTE:Changed\\, Ann"),
              "Baker, Ann\r\nHome\t555-0100\r\nChanged, Ann\r\nHome 555-0100\r\nLikes tea\r\n");
    EXPECT_EQ(changed(ExportType::csv, "Home,555-0100", "Home,555-0199"),
              "Baker, Ann\r\nHome\t555-0199\r\n");
    // A field before the card, where its hash does not reach, counts all the same.
    EXPECT_EQ(changed(ExportType::vcard30, "X-VELLUMAR-CARD", "TEL:555-0111\r\nX-VELLUMAR-CARD"),
              "Baker, Ann\r\nPhone\t555-0111\r\nHome\t555-0100\r\nBaker, Ann\r\nHome 555-0100\r\n"
              "Likes tea\r\n");
    // The card after its fields, as another program may put it: they are read, and match it.
    {
        std::string bytes = exportbytes(table, ExportType::vcard40);
        const std::size_t from = bytes.find("X-VELLUMAR-CARD"), to = bytes.find("FN:");
        const std::string cardline = bytes.substr(from, to - from);
        bytes.erase(from, to - from);
        bytes.insert(bytes.find("END:VCARD"), cardline);
        auto read = importcards(bytes, "x.vcf");
        EXPECT_EQ(std::get<ComposedCard>(std::get<std::vector<ImportResult>>(read).at(0)).text,
                  card);
    }
    // A card in the file that its fields do not match, or that is no card any more, is not
    // taken: an X-VELLUMAR-CARD edited to say something else.
    std::string bytes = exportbytes(table, ExportType::vcard30);
    const std::size_t at = bytes.find(":Baker\\, Ann", bytes.find("X-VELLUMAR-CARD"));
    ASSERT_NE(at, std::string::npos);
    bytes.insert(at + 6, "s");
    auto read = importcards(bytes, "x.vcf");
    EXPECT_EQ(std::get<ComposedCard>(std::get<std::vector<ImportResult>>(read).at(0)).text,
              "Baker, Ann\r\nHome\t555-0100\r\nBaker, Ann\r\nHome 555-0100\r\nLikes tea\r\n");
}

TEST(RoundTrip, TwoExportsOfAnUnchangedDeckAreTheSame) {
    deck::CardTable table;
    for (const char* text : {"Baker, Ann\r\n", "Baker, Ann\r\n", "Cole\r\n"}) {
        table.cards[0] = std::string(text);
        table.insertcard();
    }
    const std::string first = exportbytes(table, ExportType::vcard40);
    EXPECT_EQ(exportbytes(table, ExportType::vcard40), first);
    // Cards of the same text get UIDs of their own.
    std::vector<std::string> uids;
    for (std::size_t at = first.find("UID:"); at != std::string::npos;
         at = first.find("UID:", at + 1))
        uids.push_back(first.substr(at, first.find("\r\n", at) - at));
    ASSERT_EQ(uids.size(), 3u);
    EXPECT_NE(uids[0], uids[1]);
    EXPECT_TRUE(uids[0].starts_with("UID:urn:uuid:")) << uids[0];
}

// A deck large enough to be written in parts side by side: equal cards stand in long runs, so
// that a part starting inside one would give two of them the same UID.
TEST(RoundTrip, EqualCardsOfALargeDeckGetUIDsOfTheirOwn) {
    std::vector<std::string> texts;
    for (int group = 0; group < 23; ++group)  // no share of 2070 cards ends a run
        for (int copy = 0; copy < 90; ++copy)
            texts.push_back("Group " + std::to_string(group) + "\r\n" + std::string(400, 'x') +
                            "\r\n");
    deck::CardTable table;
    table.insertall(std::vector<deck::CardText>(texts.begin(), texts.end()));
    const std::string bytes = exportbytes(table, ExportType::vcard30);
    std::set<std::string> uids;
    std::size_t count = 0;
    for (std::size_t at = bytes.find("\r\nUID:"); at != std::string::npos;
         at = bytes.find("\r\nUID:", at + 1), ++count)
        uids.insert(bytes.substr(at, bytes.find("\r\n", at + 2) - at));
    EXPECT_EQ(count, texts.size());
    EXPECT_EQ(uids.size(), texts.size());
    EXPECT_EQ(exportbytes(table, ExportType::vcard30), bytes);
}

TEST(ExportFiles, TheTypeFollowsTheEndingOrTheChoice) {
    struct Case {
        const char* typed;
        ExportType chosen;
        const char* name;
        ExportType type;
    };
    const Case cases[] = {
        {"cards", ExportType::vcard30, "cards.vcf", ExportType::vcard30},
        {"cards", ExportType::vcard40, "cards.vcf", ExportType::vcard40},
        {"cards", ExportType::csv, "cards.csv", ExportType::csv},
        {"cards.CSV", ExportType::vcard40, "cards.CSV", ExportType::csv},
        {"cards.vcf", ExportType::csv, "cards.vcf", ExportType::vcard30},
        {"cards.vcard", ExportType::vcard40, "cards.vcard", ExportType::vcard40},
        {"cards.txt", ExportType::csv, "cards.txt", ExportType::csv},
        {"/home/u/my.folder/cards", ExportType::csv, "/home/u/my.folder/cards.csv",
         ExportType::csv},
    };
    for (const Case& c : cases) {
        const std::string name = exportname(c.typed, c.chosen);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(exporttype(name, c.chosen), c.type) << c.typed;
    }
}

}  // namespace
