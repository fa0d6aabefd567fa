#include "import/cardfile.h"

#include "deck/cardlength.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cardfilebytes.h"
#include "tests/support/scratchdir.h"
#include "tests/support/unprivileged.h"

namespace {

using cardimport::CardfileReader;
using cardimport::CardResult;
using cardimport::ImportedCard;
using cardimport::Layout;
using cardimport::UnreadableCard;
using namespace testsupport;

// Every test reads its file through the file system, by a name relative to the current
// directory, as the import does.
class CardfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        olddir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(olddir_); }

    CardfileReader read(const std::string& bytes, const std::string& name = "cards.crd") {
        writefile(dir_ / name, bytes);
        cardimport::OpenedFile file = cardimport::openfile(name);
        if (!file.source) throw std::runtime_error(file.reason);
        auto opened = CardfileReader::open(std::move(file.source));
        if (auto* problem = std::get_if<std::string>(&opened)) throw std::runtime_error(*problem);
        return std::move(std::get<CardfileReader>(opened));
    }

    std::string openproblem(const std::string& bytes) {
        writefile(dir_ / "short.crd", bytes);
        auto opened = CardfileReader::open(cardimport::openfile("short.crd").source);
        const auto* problem = std::get_if<std::string>(&opened);
        return problem ? *problem : "opened";
    }

    ScratchDir dir_;

private:
    std::filesystem::path olddir_;
};

// Card k's text, or "unreadable: " and the reason.
std::string textof(CardfileReader& r, int k) {
    const CardResult c = r.card(k);
    if (const auto* u = std::get_if<UnreadableCard>(&c)) return "unreadable: " + u->reason;
    return std::string(std::get<ImportedCard>(c).text);
}

ImportedCard cardof(CardfileReader& r, int k) {
    const CardResult c = r.card(k);
    if (const auto* u = std::get_if<UnreadableCard>(&c)) {
        ADD_FAILURE() << "card " << k << " unreadable: " << u->reason;
        return {};
    }
    return std::get<ImportedCard>(c);
}

UnreadableCard unreadable(CardfileReader& r, int k) {
    const CardResult c = r.card(k);
    if (const auto* u = std::get_if<UnreadableCard>(&c)) return *u;
    ADD_FAILURE() << "card " << k << " was read: " << std::get<ImportedCard>(c).text.view();
    return {};
}

TEST_F(CardfileTest, ComposesIndexLineBlankLineBodyAndLineEnd) {
    struct Case {
        std::string index;  // the field's bytes
        std::string body;
        std::string composed;
    };
    const std::vector<Case> cases = {
        {"Smith, John", "12 Main St\r\nSpringfield",
         "Smith, John\r\n\r\n12 Main St\r\nSpringfield\r\n"},
        {"", "no index line", "\r\n\r\nno index line\r\n"},
        {"Ann", "", "Ann\r\n\r\n\r\n"},
        {"", "", "\r\n\r\n\r\n"},
        // the index line ends at its NUL; with none in the field it takes all 40 bytes
        {std::string("Bob\0old name", 12), "x", "Bob\r\n\r\nx\r\n"},
        {std::string(41, 'W'), "x", std::string(40, 'W') + "\r\n\r\nx\r\n"},
        // bytes are Windows-1252 and copied as they are, line ends included
        {"M\xFCller",
         "Stra\xDF"
         "e 1\nlone LF\rlone CR",
         "M\xFCller\r\n\r\nStra\xDF"
         "e 1\nlone LF\rlone CR\r\n"},
        // a NUL ends the text
        {"Nul", std::string("before\0after", 12), "Nul\r\n\r\nbefore\r\n"},
    };
    std::vector<FileCard> cards;
    for (const Case& c : cases) cards.push_back({c.index, mgcdata(c.body)});
    CardfileReader r = read(cardfile("MGC", cards));
    EXPECT_EQ(r.layout(), Layout::mgc);
    ASSERT_EQ(r.count(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ImportedCard c = cardof(r, static_cast<int>(i) + 1);
        EXPECT_EQ(c.text.view(), cases[i].composed) << "case " << i;
        EXPECT_FALSE(c.cut || c.picturedropped) << "case " << i;
    }
}

// The cards share the memory they are composed into: each must keep its own bytes, whole, after
// the cards read after it, the reader and its file have gone. Full cards, cut cards and empty
// ones, enough to fill that memory many times over.
TEST_F(CardfileTest, CardsKeepTheirTextsAfterTheReaderHasGone) {
    std::vector<FileCard> cards;
    std::vector<std::string> composed;
    for (int i = 0; i < 900; ++i) {
        const std::string index = "Card " + std::to_string(i);
        const std::string body = i % 3 == 0   ? std::string(600, static_cast<char>('a' + i % 26))
                                 : i % 3 == 1 ? std::string(static_cast<std::size_t>(i % 480), 'x')
                                              : std::string();
        const std::size_t room = deck::maxcardlength - index.size() - 4;
        cards.push_back({index, mgcdata(body)});
        composed.push_back(index + "\r\n\r\n" + body.substr(0, room) + "\r\n");
    }
    std::vector<ImportedCard> read;
    {
        CardfileReader r = this->read(cardfile("MGC", cards));
        for (int k = 1; k <= r.count(); ++k) read.push_back(cardof(r, k));
    }
    std::filesystem::remove(dir_ / "cards.crd");
    ASSERT_EQ(read.size(), composed.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].text.view(), composed[i]) << "card " << i;
        EXPECT_EQ(read[i].cut, i % 3 == 0) << "card " << i;
    }
}

TEST_F(CardfileTest, CountOfZeroHasNoCards) {
    for (const char* signature : {"MGC", "RRG", "DKO"}) {
        CardfileReader r = read(cardfile(signature, {}));
        EXPECT_EQ(r.count(), 0) << signature;
    }
}

TEST_F(CardfileTest, CardsComeInIndexOrderWhereverTheirDataLie) {
    const std::vector<FileCard> cards = {
        {"Adams", mgcdata("first")}, {"Baker", mgcdata("second")}, {"Clark", mgcdata("third")}};
    CardfileReader r = read(cardfile("MGC", cards, {2, 0, 1}));
    EXPECT_EQ(textof(r, 1), "Adams\r\n\r\nfirst\r\n");
    EXPECT_EQ(textof(r, 2), "Baker\r\n\r\nsecond\r\n");
    EXPECT_EQ(textof(r, 3), "Clark\r\n\r\nthird\r\n");
}

TEST_F(CardfileTest, PictureIsSkippedAndTheTextRead) {
    // The picture's bytes would make a text length of 0x4141 if they were taken for one.
    const std::vector<FileCard> cards = {{"Map", mgcdata("see the map", std::string(24, 'A'))},
                                         {"Plain", mgcdata("no picture")}};
    CardfileReader r = read(cardfile("MGC", cards));
    const ImportedCard map = cardof(r, 1);
    EXPECT_EQ(map.text.view(), "Map\r\n\r\nsee the map\r\n");
    EXPECT_TRUE(map.picturedropped);
    const ImportedCard plain = cardof(r, 2);
    EXPECT_EQ(plain.text.view(), "Plain\r\n\r\nno picture\r\n");
    EXPECT_FALSE(plain.picturedropped);
}

TEST_F(CardfileTest, AnyOtherSignatureIsReadAsTheFirstLayout) {
    CardfileReader r = read(cardfile("XYZ", {{"Other", mgcdata("text")}}));
    EXPECT_EQ(r.layout(), Layout::mgc);
    EXPECT_EQ(textof(r, 1), "Other\r\n\r\ntext\r\n");
}

TEST_F(CardfileTest, TooLongATextIsCutToACard) {
    const std::size_t fits = CardfileReader::maxtext - 6 - 5;  // "Long1" and the line ends
    const std::string crlfatcut = std::string(fits - 1, 'b') + "\r\nrest";
    const std::vector<FileCard> cards = {
        {"Long1", mgcdata(std::string(fits, 'a'))},
        {"Long2", mgcdata(std::string(fits + 1, 'a'))},
        {"Long3", mgcdata(std::string(3000, 'a'))},
        {"Long4", mgcdata(crlfatcut)},  // a cut between CR and LF drops the CR as well
    };
    CardfileReader r = read(cardfile("MGC", cards));
    const ImportedCard exact = cardof(r, 1);
    EXPECT_EQ(exact.text.size(), CardfileReader::maxtext);
    EXPECT_FALSE(exact.cut);
    for (int k : {2, 3}) {
        const ImportedCard c = cardof(r, k);
        EXPECT_EQ(c.text.view(),
                  "Long" + std::to_string(k) + "\r\n\r\n" + std::string(fits, 'a') + "\r\n");
        EXPECT_TRUE(c.cut);
    }
    const ImportedCard split = cardof(r, 4);
    EXPECT_EQ(split.text.view(), "Long4\r\n\r\n" + std::string(fits - 1, 'b') + "\r\n");
    EXPECT_TRUE(split.cut);
}

// The card editor makes each lone CR or LF a line break of two characters: a card is cut
// to what the editor holds, not to its bytes, so that Add takes every card cut to fit.
TEST_F(CardfileTest, CutIsMeasuredAsTheEditorHoldsTheText) {
    std::string lonecr(485, 'c');
    lonecr[100] = '\r';
    std::string lonelfs;
    for (int i = 0; i < 240; ++i) lonelfs += "a\n";
    const std::vector<FileCard> cards = {{"Lone CR", mgcdata(lonecr)},
                                         {"LF", mgcdata(lonelfs)},
                                         {"Fits", mgcdata(lonecr.substr(0, 483))}};
    CardfileReader r = read(cardfile("MGC", cards));
    struct Case {
        std::string text;
        bool cut;
    } cases[] = {
        // "Lone CR", two line breaks, and 484 characters: the CR counts two
        {"Lone CR\r\n\r\n" + lonecr.substr(0, 483) + "\r\n", true},
        // "LF" and two line breaks leave 489 characters: 163 of the three-character "a\n"
        {"LF\r\n\r\n" + lonelfs.substr(0, 2 * 163) + "\r\n", true},
        {"Fits\r\n\r\n" + lonecr.substr(0, 483) + "\r\n", false},
    };
    for (int k = 1; k <= 3; ++k) {
        const ImportedCard c = cardof(r, k);
        EXPECT_EQ(c.text.view(), cases[k - 1].text) << "card " << k;
        EXPECT_EQ(c.cut, cases[k - 1].cut) << "card " << k;
        EXPECT_LE(deck::editorlength(c.text), CardfileReader::maxtext) << "card " << k;
    }
}

TEST_F(CardfileTest, ObjectsOfEveryKindArePassedOver) {
    const std::string dib(40, '\x11');
    struct Case {
        const char* what;
        std::string object;
    };
    const std::vector<Case> cases = {
        {"no object", ""},
        {"static picture", staticobject(dib)},
        {"embedded, device-independent bitmap",
         embeddedobject("native", standardpresentation("DIB", dib))},
        {"embedded, bitmap", embeddedobject("", standardpresentation("BITMAP", dib))},
        {"embedded, registered format", embeddedobject("n", genericpresentation(0, dib))},
        {"embedded, clipboard format", embeddedobject("n", genericpresentation(2, dib))},
        {"embedded, no presentation", embeddedobject("native data", nopresentation())},
        {"linked, metafile",
         linkedobject("C:\\PICS\\HOUSE.BMP", standardpresentation("METAFILEPICT", dib))},
        {"linked, no presentation", linkedobject("C:\\A.TXT", nopresentation())},
    };
    std::vector<FileCard> cards;
    for (std::size_t i = 0; i < cases.size(); ++i)
        cards.push_back({"Card" + std::to_string(i), objectdata(cases[i].object, cases[i].what)});
    // The cards' data follow each other, so a walk that ends anywhere but at the object's end
    // runs into the next card or past the end of the file.
    CardfileReader r = read(cardfile("RRG", cards));
    EXPECT_EQ(r.layout(), Layout::rrg);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ImportedCard c = cardof(r, static_cast<int>(i) + 1);
        EXPECT_EQ(c.text.view(), "Card" + std::to_string(i) + "\r\n\r\n" + cases[i].what + "\r\n");
        EXPECT_EQ(c.picturedropped, !cases[i].object.empty()) << cases[i].what;
    }
}

TEST_F(CardfileTest, ObjectOfUnknownKindMakesItsCardUnreadable) {
    std::string object = staticobject("pic");
    object[4] = '\x09';  // the format: neither linked, embedded nor static
    CardfileReader r = read(
        cardfile("RRG", {{"Odd", objectdata(object, "text")}, {"Fine", objectdata("", "text")}}));
    const UnreadableCard odd = unreadable(r, 1);
    EXPECT_EQ(odd.indexline, "Odd");
    EXPECT_EQ(odd.reason, "its object is of an unknown kind (9)");
    EXPECT_EQ(textof(r, 2), "Fine\r\n\r\ntext\r\n");
}

TEST_F(CardfileTest, UnicodeCardsBecomeWindows1252) {
    const auto wide = [](std::u16string_view s) { return utf16le(s); };
    const std::vector<FileCard> cards = {
        {wide(u"M\u00FCller \u20AC"),
         objectdata("", wide(u"Zo\u00EB\r\n\u03A9 \U0001F600 end"), 2)},
        {wide(u"\u4E2D\u6587"), objectdata(staticobject("pic"), wide(u"caf\u00E9"), 2)},
        {wide(std::u16string(41, u'\u00C9')), objectdata("", wide(u""), 2)},
    };
    CardfileReader r = read(cardfile("DKO", cards));
    EXPECT_EQ(r.layout(), Layout::dko);
    // one "?" for each character the code page lacks, a surrogate pair being one character
    EXPECT_EQ(textof(r, 1), "M\xFCller \x80\r\n\r\nZo\xEB\r\n? ? end\r\n");
    const ImportedCard c = cardof(r, 2);
    EXPECT_EQ(c.text.view(), "??\r\n\r\ncaf\xE9\r\n");
    EXPECT_TRUE(c.picturedropped);
    EXPECT_EQ(textof(r, 3), std::string(40, '\xC9') + "\r\n\r\n\r\n");
}

TEST_F(CardfileTest, TruncatedFileLeavesTheCardsItCutUnreadable) {
    const std::vector<FileCard> cards = {{"One", mgcdata("first card")},
                                         {"Two", mgcdata("second card")},
                                         {"Three", mgcdata("third card")}};
    const std::string whole = cardfile("MGC", cards);
    {
        CardfileReader r = read(whole.substr(0, whole.size() - 3));
        EXPECT_EQ(textof(r, 1), "One\r\n\r\nfirst card\r\n");
        EXPECT_EQ(textof(r, 2), "Two\r\n\r\nsecond card\r\n");
        const UnreadableCard three = unreadable(r, 3);
        EXPECT_EQ(three.indexline, "Three");
        EXPECT_EQ(three.reason, "its data, from byte " + std::to_string(5 + 3 * 52 + 14 + 15) +
                                    ", run past the end of the file (" +
                                    std::to_string(whole.size() - 3) + " bytes)");
    }
    {  // cut inside the index: the third entry is not all there
        CardfileReader r = read(whole.substr(0, 5 + 2 * 52 + 30));
        EXPECT_EQ(r.count(), 3);
        for (int k : {1, 2}) EXPECT_EQ(unreadable(r, k).reason.find("its data offset"), 0u);
        const UnreadableCard three = unreadable(r, 3);
        EXPECT_EQ(three.indexline, "");
        EXPECT_EQ(three.reason, "the file ends before its index entry");
    }
    {  // the largest count with next to no index
        CardfileReader r = read(cardfile("RRG", {{"Only", objectdata("", "x")}}, {}, 65535));
        EXPECT_EQ(r.count(), 65535);
        EXPECT_EQ(textof(r, 1), "Only\r\n\r\nx\r\n");
        EXPECT_EQ(unreadable(r, 65535).reason, "the file ends before its index entry");
    }
    EXPECT_EQ(openproblem(""), "it is too short to be a card file (0 bytes)");
    EXPECT_EQ(openproblem("MGC\x01"), "it is too short to be a card file (4 bytes)");
    EXPECT_EQ(openproblem(std::string("RRG\x01\x00\x00\x00\x01", 8)),
              "it is too short to be a card file (8 bytes)");
}

TEST_F(CardfileTest, OffsetsAndLengthsPastTheEnd) {
    const std::string huge = le32(0x0501) + le32(2) + olestring("PBrush") + olestring("") +
                             olestring("") + le32(0xFFFFFFF0);  // native data of 4 GB
    const std::vector<FileCard> cards = {
        {"Far", mgcdata("x"), 100000},
        {"Farthest", mgcdata("x"), 0xFFFFFFFF},
        {"Long", le16(0) + le16(0xFFFF) + "short"},
        {"Picture", le16(0xFFFF) + le16(1) + le16(1) + le16(0) + le16(0) + "tiny"},
    };
    const std::string file = cardfile("MGC", cards);
    const std::string size = std::to_string(file.size());
    CardfileReader r = read(file);
    EXPECT_EQ(unreadable(r, 1).reason,
              "its data offset, byte 100000, lies past the end of the file (" + size + " bytes)");
    EXPECT_EQ(
        unreadable(r, 2).reason,
        "its data offset, byte 4294967295, lies past the end of the file (" + size + " bytes)");
    for (int k : {3, 4})
        EXPECT_NE(unreadable(r, k).reason.find("run past the end of the file"), std::string::npos);

    CardfileReader objects =
        read(cardfile("RRG", {{"Huge", objectdata(huge, "text")}}), "objects.crd");
    EXPECT_NE(unreadable(objects, 1).reason.find("run past the end of the file"),
              std::string::npos);
}

TEST_F(CardfileTest, DataRunningIntoTheNextCardsMakeTheirCardUnreadable) {
    const std::string two = mgcdata("second");
    std::vector<FileCard> cards = {{"First", le16(0) + le16(7) + "first"}, {"Second", two}};
    const std::string file = cardfile("MGC", cards);
    const std::size_t second = 5 + 2 * 52 + 9;
    CardfileReader r = read(file);
    EXPECT_EQ(unreadable(r, 1).reason, "its data, from byte " + std::to_string(5 + 2 * 52) +
                                           ", run into the next card's data at byte " +
                                           std::to_string(second));
    EXPECT_EQ(textof(r, 2), "Second\r\n\r\nsecond\r\n");

    // Two entries that name the same data read the same card.
    cards = {{"One", mgcdata("shared")}, {"Two", "", 5 + 2 * 52}};
    CardfileReader same = read(cardfile("MGC", cards), "same.crd");
    EXPECT_EQ(textof(same, 1), "One\r\n\r\nshared\r\n");
    EXPECT_EQ(textof(same, 2), "Two\r\n\r\nshared\r\n");
}

// Where each card's data must end is found the same way whatever the order of the data and of
// the reading: card 2's data lie first and run into card 3's, which lie next.
TEST_F(CardfileTest, EachCardIsBoundedInEveryOrderOfReading) {
    const std::vector<FileCard> cards = {{"Adams", mgcdata("first")},
                                         {"Baker", le16(0) + le16(9) + "second"},
                                         {"Clark", mgcdata("third")}};
    CardfileReader r = read(cardfile("MGC", cards, {1, 2, 0}));
    const std::vector<std::string> expected = {
        "Adams\r\n\r\nfirst\r\n",
        "unreadable: its data, from byte 161, run into the next card's data at byte 171",
        "Clark\r\n\r\nthird\r\n"};
    for (const std::vector<int>& order : {std::vector{1, 2, 3}, {3, 2, 1}, {2, 2, 1, 3, 3, 1}})
        for (int k : order) EXPECT_EQ(textof(r, k), expected[k - 1]) << "card " << k;
}

// A file is read a part at a time: cards far apart, with pictures and objects between them that
// are passed over, texts that lie across the place where a part ends, and a card beyond a hole
// of megabytes, each read whole.
TEST_F(CardfileTest, CardsAnywhereInALargeFileAreReadWhole) {
    std::vector<FileCard> cards;
    std::vector<std::string> expected;
    for (int i = 0; i < 2012; ++i) {  // 12 with pictures of up to 63 K, then plain cards
        const std::string index = "Card " + std::to_string(i);
        const std::string text = "text " + std::to_string(i) + std::string(200 + 31 * (i % 9), 'x');
        const std::string picture(i < 12 ? 30000 + 3001 * i : 0, 'p');
        cards.emplace_back(index, mgcdata(text, picture));
        expected.push_back(index + "\r\n\r\n" + text + "\r\n");
    }
    cards.emplace_back("Far", "", 0);
    expected.push_back("Far\r\n\r\nbeyond the hole\r\n");
    const std::uint32_t far = static_cast<std::uint32_t>(cardfile("MGC", cards).size()) + (3u << 20);
    cards.back().offset = far;
    std::string file = cardfile("MGC", cards);
    file.resize(far, '\0');
    file += mgcdata("beyond the hole");
    CardfileReader r = read(file, "large.crd");
    for (int k = 1; k <= r.count(); ++k) EXPECT_EQ(textof(r, k), expected[k - 1]) << "card " << k;
    for (int k : {3, 2013, 1, 1500})
        EXPECT_EQ(textof(r, k), expected[k - 1]) << "card " << k << " again, out of order";

    // A megabyte of an embedded object between two cards.
    const std::vector<FileCard> objects = {
        {"Before", objectdata(embeddedobject(std::string(1 << 20, 'n'), nopresentation()), "one")},
        {"After", objectdata("", "two")}};
    CardfileReader o = read(cardfile("RRG", objects), "objects.crd");
    EXPECT_EQ(textof(o, 1), "Before\r\n\r\none\r\n");
    EXPECT_EQ(textof(o, 2), "After\r\n\r\ntwo\r\n");
}

// A damaged entry's offset (into the index, past the end, or too near the end for the two
// lengths a card starts with) is no card's start, and cuts no other card short.
TEST_F(CardfileTest, OffsetsThatCannotBeACardsBoundNoOtherCard) {
    std::vector<FileCard> cards = {
        {"Intact", mgcdata("all of its text")}, {"Damaged", "", 0}, {"Last", mgcdata("x")}};
    const std::uint32_t size = static_cast<std::uint32_t>(cardfile("MGC", cards).size());
    for (const std::uint32_t offset : {size - 1, size - 3, 5u + 52 + 10, size + 100}) {
        cards[1].offset = offset;
        CardfileReader r = read(cardfile("MGC", cards));
        EXPECT_EQ(textof(r, 1), "Intact\r\n\r\nall of its text\r\n") << "offset " << offset;
        EXPECT_EQ(textof(r, 3), "Last\r\n\r\nx\r\n") << "offset " << offset;
    }
    // Into the header, an entry before it or its own: what lies there is the index, no card.
    for (const std::uint32_t offset : {0u, 3u, 25u, 5u + 52 + 10}) {
        cards[1].offset = offset;
        CardfileReader r = read(cardfile("MGC", cards));
        EXPECT_EQ(unreadable(r, 2).reason, "its data offset, byte " + std::to_string(offset) +
                                               ", lies inside the file's index");
    }
}

TEST_F(CardfileTest, OpensOnlyARegularFileByItsNameAsTyped) {
    writefile(dir_ / "cards.crd", cardfile("MGC", {}));
    EXPECT_TRUE(cardimport::openfile("cards.crd").source);
    std::filesystem::create_directory(dir_ / "sub");
    writefile(dir_ / "sub" / "deep.crd", cardfile("MGC", {}));
    EXPECT_TRUE(cardimport::openfile("sub/deep.crd").source);

    struct Case {
        std::string name;
        bool missing;
        std::string reason;
    };
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const std::vector<Case> cases = {
        {"", true, "no such file"},
        {" cards.crd", true, "No such file or directory"},  // no trimming
        {"cards", true, "No such file or directory"},       // no extension added
        {"deep.crd", true, "No such file or directory"},    // no folder searched
        {"sub", false, "it is a folder"},
        {"fifo", false, "it is not a regular file"},  // and opening it does not wait for a writer
        {"/dev/zero", false, "it is not a regular file"},
        {"cards.crd/x", false, "Not a directory"},
    };
    for (const Case& c : cases) {
        const cardimport::OpenedFile f = cardimport::openfile(c.name);
        EXPECT_FALSE(f.source) << c.name;
        EXPECT_EQ(f.missing, c.missing) << c.name;
        EXPECT_EQ(f.reason, c.reason) << c.name;
    }
}

TEST_F(CardfileTest, FileWithoutReadPermissionIsRefused) {
    writefile(dir_ / "locked.crd", cardfile("MGC", {}));
    chmod((dir_ / "locked.crd").c_str(), 0200);
    giveaway(dir_.path());
    const int status = unprivileged([] {
        const cardimport::OpenedFile f = cardimport::openfile("locked.crd");
        return !f.source && !f.missing && f.reason == "Permission denied" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(CardfileTest, ReadOnlyFileIsRead) {
    writefile(dir_ / "ro.crd", cardfile("MGC", {{"Ro", mgcdata("only")}}));
    chmod((dir_ / "ro.crd").c_str(), 0400);
    auto opened = CardfileReader::open(cardimport::openfile("ro.crd").source);
    ASSERT_TRUE(std::holds_alternative<CardfileReader>(opened));
    EXPECT_EQ(textof(std::get<CardfileReader>(opened), 1), "Ro\r\n\r\nonly\r\n");
}

}  // namespace
