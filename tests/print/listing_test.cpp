/*
 * Drives print::printlisting with a FakeCards source and checks what reaches a RecordingCanvas:
 * header texts, card boxes, separators and page breaks. A test picks a layout (decklisting or
 * addressbook), the first and last card and perhaps a number of copies with a collate flag, while
 * the line counts of the fake cards decide where pages break. After the run canvas.pages() gives
 * the drawings by page, and small helpers search one page at a time. cards.shown keeps the order
 * in which cards were asked for, which tells a rerun of the cards from a repeated page.
 */
#include "print/listing.h"

#include <gtest/gtest.h>

#include "tests/print/fakecards.h"
#include "tests/support/recordingcanvas.h"

namespace {

using print::Align;
using print::Rect;
using testsupport::Drawn;
using testsupport::RecordingCanvas;

// The texts a page shows, in order: textout's text, or "[box]" for a card's rectangle.
std::vector<std::string> texts(const std::vector<Drawn>& page) {
    std::vector<std::string> t;
    for (const Drawn& d : page)
        t.push_back(d.kind == Drawn::box ? "[" + d.content + "]" : d.content);
    return t;
}

// Takes the first drawing whose whole content matches, box or text. The result refers into `page`,
// so the page must outlive it. A missing text throws, which ends the test with that text in the
// message.
const Drawn& find(const std::vector<Drawn>& page, const std::string& text) {
    for (const Drawn& d : page) {
        if (d.content == text) return d;
    }
    throw std::runtime_error("nothing drawn reads " + text);
}

// The pointers lead into `page` and keep its drawing order; they hold only as long as the page
// does.
std::vector<const Drawn*> boxes(const std::vector<Drawn>& page) {
    std::vector<const Drawn*> b;
    for (const Drawn& d : page) {
        if (d.kind == Drawn::box) b.push_back(&d);
    }
    return b;
}

// A page without a label gives an empty string, so the caller's comparison fails there instead of
// the search.
std::string pagelabel(const std::vector<Drawn>& page) {
    for (const Drawn& d : page) {
        if (d.content.starts_with("Page - ")) return d.content;
    }
    return {};
}

// At 300 dpi the margin is 225 and a line is 50 high, so the right edge is 2400 - 2 * 225 = 1950.
// The first card has 4 lines and ends at 225 + 4 * 50 = 425; its separator takes the line from 425
// to 475, where the second card starts. The title and page label stand at half the margin, 112.
TEST(DeckListing, WorkedExampleAt300Dpi) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    // The lower case "adams" shows that the index letter is raised to "A".
    FakeCards cards({{"adams\r\nMain St\r\nSpringfield\r\n555-1234\r\n", 4}, {"Baker\r\n", 1}});
    print::printlisting(canvas, cards, print::decklisting, 1, 2);
    const auto pages = canvas.pages();
    ASSERT_EQ(pages.size(), 1u);
    const auto& p = pages[0];

    EXPECT_EQ(p.front().kind, Drawn::text);
    const Drawn& letter = find(p, "A");
    EXPECT_EQ(std::tie(letter.x, letter.y, letter.fontsize), std::tuple(1950, 225, 16));
    EXPECT_EQ(letter.fontname, "Arial");
    EXPECT_EQ(letter.align, Align::lefttop);
    const Drawn& title = find(p, "Vellumar File");
    EXPECT_EQ(std::tie(title.x, title.y, title.fontsize), std::tuple(1200, 112, 16));
    EXPECT_EQ(title.align, Align::centertop);
    const Drawn& label = find(p, "Page - 1");
    EXPECT_EQ(std::tie(label.x, label.y, label.fontsize), std::tuple(225, 112, 12));
    EXPECT_EQ(label.align, Align::lefttop);

    const auto b = boxes(p);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->rect, (Rect{225, 225, 1950, 425}));
    EXPECT_EQ(b[0]->fontheight, 50);
    EXPECT_EQ(b[0]->content, "adams\r\nMain St\r\nSpringfield\r\n555-1234\r\n");
    EXPECT_EQ(b[1]->rect, (Rect{225, 475, 1950, 525}));  // U = 5

    std::vector<const Drawn*> separators;
    for (const Drawn& d : p) {
        if (d.content == "----------") separators.push_back(&d);
    }
    ASSERT_EQ(separators.size(), 2u);
    EXPECT_EQ(std::tie(separators[0]->x, separators[0]->y), std::tuple(225, 425));
    EXPECT_EQ(separators[0]->fontheight, 50);
    EXPECT_EQ(separators[0]->align, Align::lefttop);
    EXPECT_EQ(std::tie(separators[1]->x, separators[1]->y), std::tuple(225, 525));
    // The header only on top of the page.
    EXPECT_EQ(texts(p),
              (std::vector<std::string>{"A", "Vellumar File", "Page - 1", "[" + b[0]->content + "]",
                                        "----------", "[Baker\r\n]", "----------"}));
    EXPECT_EQ(cards.shown, (std::vector<int>{1, 2}));
}

// Three quarters of an inch is 112.5 here and goes to 112. The right edge takes off twice the
// rounded margin, 1200 - 224 = 976, and not the 975 that an unrounded margin would give.
TEST(DeckListing, MarginsAt150DpiRoundHalvesToEven) {
    RecordingCanvas canvas(150, 150, 1200, 1575);
    FakeCards cards(cardsoflines({2}));
    print::printlisting(canvas, cards, print::decklisting, 1, 1);
    const auto p = canvas.pages().at(0);
    EXPECT_EQ(boxes(p).at(0)->rect, (Rect{112, 112, 1200 - 224, 112 + 2 * 25}));
    EXPECT_EQ(find(p, "Vellumar File").y, 56);
    EXPECT_EQ(find(p, "C").x, 976);
    EXPECT_EQ(boxes(p).at(0)->fontheight, 25);
}

// The address book uses a half inch margin: 150 on the left and top, 2400 - 300 = 2100 on the
// right, and the header at 75. The line height stays 50, so 3 lines end at 300.
TEST(AddressBook, WorkedExampleAt300Dpi) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    FakeCards cards(cardsoflines({3}));
    print::printlisting(canvas, cards, print::addressbook, 1, 1);
    const auto p = canvas.pages().at(0);
    const Drawn& title = find(p, "Address List");
    EXPECT_EQ(std::tie(title.x, title.y), std::tuple(1200, 75));
    const Drawn& label = find(p, "Page - 1");
    EXPECT_EQ(std::tie(label.x, label.y), std::tuple(150, 75));
    EXPECT_EQ(find(p, "C").x, 2100);
    EXPECT_EQ(boxes(p).at(0)->rect, (Rect{150, 150, 2100, 300}));
}

// Cards of these heights after 50 lines used: (10 cards of 4 lines and their separators).
struct BreakCase {
    const char* name;
    // In lines, without the separator that follows the card.
    int height;     // of the card after 50 lines used
    int pages;      // in all
    int separator;  // y of that card's separator
};

class PageBreak : public testing::TestWithParam<BreakCase> {};

// A page holds 55 lines of cards. Ten cards use up 50, so the height of the eleventh alone decides
// whether it stays or moves; a one-line twelfth card follows it.
TEST_P(PageBreak, AtFiftyLinesUsed) {
    const BreakCase c = GetParam();
    RecordingCanvas canvas(300, 300, 2400, 3150);
    std::vector<int> lines(10, 4);  // 10 x (4 + 1) = 50 lines
    lines.push_back(c.height);
    lines.push_back(1);
    FakeCards cards(cardsoflines(lines));
    print::printlisting(canvas, cards, print::decklisting, 1, 12);
    const auto pages = canvas.pages();
    ASSERT_EQ(static_cast<int>(pages.size()), c.pages);
    // Points into `pages`, which must stay in place until the checks below are done.
    const Drawn* card11 = nullptr;
    for (const auto& page : pages) {
        for (const Drawn& d : page) {
            if (d.content == "Card 11\r\n") card11 = &d;
        }
    }
    ASSERT_NE(card11, nullptr);
    // Separators are drawn at the bottom edge of their card, so that edge is held against the
    // separator position of the case.
    const int top = card11->rect.top;
    EXPECT_EQ(card11->rect.bottom, top + c.height * 50);
    EXPECT_EQ(top + c.height * 50, c.separator);
    // The last card always opens the next page here, with its header.
    EXPECT_EQ(find(pages.back(), "Page - 2").y, 112);
    EXPECT_EQ(find(pages.back(), "C").x, 1950);
}

// With 5 lines, 50 + 5 = 55 still fits and the card ends at 225 + 2750 = 2975; its separator may
// go past the limit. With 6 lines, 56 is too many, so the card starts again at 225 on page 2 and
// ends at 525. The lambda turns the names into test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PageBreak,
                         testing::Values(BreakCase{"five_stays", 5, 2,
                                                   225 + 55 * 50},  // separator on line 56
                                         BreakCase{"six_moves", 6, 2, 225 + 6 * 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// The card moves as a whole: page 1 keeps its ten boxes and page 2 has all six lines, 225 to 525.
// The page label is third on the page, after the letter and the title.
TEST(DeckListing, SixLinesAtFiftyOpensAPageWithItsHeader) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    std::vector<int> lines(10, 4);
    lines.push_back(6);
    FakeCards cards(cardsoflines(lines));
    print::printlisting(canvas, cards, print::decklisting, 1, 11);
    const auto pages = canvas.pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(boxes(pages[0]).size(), 10u);
    EXPECT_EQ(texts(pages[1]).at(2), "Page - 2");
    EXPECT_EQ(boxes(pages[1]).at(0)->rect, (Rect{225, 225, 1950, 525}));
}

// Collated copies go through the run again from the start: the page number returns to 1 and the
// source is asked for cards 2 to 4 a second time.
TEST(DeckListing, CollatedCopiesRepeatTheRunFromPageOne) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    FakeCards cards(cardsoflines({2, 2, 2, 2, 2}));
    print::printlisting(canvas, cards, print::decklisting, 2, 4, {2, true});
    const auto pages = canvas.pages();
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& p : pages) {
        EXPECT_EQ(texts(p), (std::vector<std::string>{"C", "Vellumar File", "Page - 1",
                                                      "[Card 2\r\n]", "----------", "[Card 3\r\n]",
                                                      "----------", "[Card 4\r\n]", "----------"}));
    }
    EXPECT_EQ(cards.shown, (std::vector<int>{2, 3, 4, 2, 3, 4}));
}

// Two cards would need 30 + 1 + 30 = 61 lines, more than 55, so each gets its own page. Every page
// is then drawn twice in a row, while the source is asked for each card only once.
TEST(DeckListing, UncollatedCopiesRepeatEachPage) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    FakeCards cards(cardsoflines({30, 30, 30}));  // a page each
    print::printlisting(canvas, cards, print::decklisting, 1, 3, {2, false});
    const auto pages = canvas.pages();
    ASSERT_EQ(pages.size(), 6u);
    std::vector<std::string> labels;
    for (const auto& p : pages) labels.push_back(pagelabel(p));
    EXPECT_EQ(labels, (std::vector<std::string>{"Page - 1", "Page - 1", "Page - 2", "Page - 2",
                                                "Page - 3", "Page - 3"}));
    // Pages i and i + 1 are two copies of one page. Their sizes are asserted first because the
    // inner loop uses the same index in both.
    for (std::size_t i = 0; i < 6; i += 2) {
        ASSERT_EQ(pages[i].size(), pages[i + 1].size());
        for (std::size_t k = 0; k < pages[i].size(); ++k) {
            const Drawn &a = pages[i][k], &b = pages[i + 1][k];
            EXPECT_EQ(std::tie(a.kind, a.x, a.y, a.rect, a.content, a.fontsize, a.fontheight),
                      std::tie(b.kind, b.x, b.y, b.rect, b.content, b.fontsize, b.fontheight));
        }
    }
    EXPECT_EQ(cards.shown, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(canvas.drawn.back().kind, Drawn::page);  // no blank page at the end
}

// The 40-line cards cannot share a page, since 41 + 40 is more than 55, but zebra fits under the
// fourth one at 41 + 10 = 51. That makes four pages for five cards. The fourth card starts with an
// empty line, so no letter is drawn and the title comes first.
TEST(DeckListing, IndexLetterIsThatOfThePagesFirstCard) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    FakeCards cards({{"van Dyke\r\n", 40},
                     {"3M Company\r\n", 40},
                     {"\xC9mile\r\n", 40},  // É
                     {"\r\nno first line\r\n", 40},
                     {"zebra\r\n", 10}});
    print::printlisting(canvas, cards, print::decklisting, 1, 5);
    const auto pages = canvas.pages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(texts(pages[0]).at(0), "V");
    EXPECT_EQ(texts(pages[1]).at(0), "3");
    EXPECT_EQ(texts(pages[2]).at(0), "\xC9");
    EXPECT_EQ(texts(pages[3]).at(0), "Vellumar File");  // no letter; zebra is not on top
    EXPECT_EQ(find(pages[3], "Vellumar File").x, 1200);
}

TEST(DeckListing, CardTallerThanAPageRunsOnWithAHeaderOnEachPage) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    // The 120 lines split into 55 + 55 + 10. The last part ends at 225 + 10 * 50 = 725, and the
    // separator there pushes the next card down to 775.
    FakeCards cards({{"Short\r\n", 1}, {"tall card\r\n", 120}, {"After\r\n", 1}});
    print::printlisting(canvas, cards, print::decklisting, 1, 3);
    const auto pages = canvas.pages();
    ASSERT_EQ(pages.size(), 4u);
    // Page 1 keeps the short card only; the tall one starts on page 2 and fills 55 lines of
    // pages 2 and 3, then 10 lines, its separator and the next card on page 4.
    EXPECT_EQ(boxes(pages[0]).size(), 1u);
    for (int i : {1, 2}) {
        EXPECT_EQ(texts(pages[static_cast<std::size_t>(i)]).at(0), "T");
        EXPECT_EQ(pagelabel(pages[static_cast<std::size_t>(i)]), "Page - " + std::to_string(i + 1));
        const auto b = boxes(pages[static_cast<std::size_t>(i)]);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0]->rect, (Rect{225, 225, 1950, 225 + 55 * 50}));
        // skiplines counts the lines of the card already printed on earlier pages: 0 on page 2, 55
        // on page 3, then 110 on page 4.
        EXPECT_EQ(b[0]->skiplines, 55 * (i - 1));
    }
    const auto last = boxes(pages[3]);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0]->rect, (Rect{225, 225, 1950, 725}));
    EXPECT_EQ(last[0]->skiplines, 110);
    EXPECT_EQ(find(pages[3], "----------").y, 725);
    EXPECT_EQ(last[1]->rect.top, 775);
    EXPECT_EQ(texts(pages[3]).at(0), "T");  // the page starts with the rest of the tall card
}

// Nothing stands above the first card, so it starts at once instead of leaving page 1 with a
// header only. It puts 55 lines there and 60 - 55 = 5 on page 2, which end at 225 + 250 = 475.
TEST(DeckListing, TallFirstCardStartsOnTheFirstPage) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    FakeCards cards(cardsoflines({60}));
    print::printlisting(canvas, cards, print::decklisting, 1, 1);
    const auto pages = canvas.pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pagelabel(pages[0]), "Page - 1");
    EXPECT_EQ(boxes(pages[1]).at(0)->rect, (Rect{225, 225, 1950, 475}));
}

// The letter is the first byte of the text. Bytes above ASCII stay as they are, so \xE9 does not
// become \xC9, and a text that is empty or starts with a line break gives an empty string.
TEST(IndexLetter, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(print::indexletter("smith"), "S");
    EXPECT_EQ(print::indexletter("#1 Pizza"), "#");
    EXPECT_EQ(print::indexletter("\xE9t\xE9"), "\xE9");
    EXPECT_EQ(print::indexletter("\r\nx"), "");
    EXPECT_EQ(print::indexletter(""), "");
}

}  // namespace
