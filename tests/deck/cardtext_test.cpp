// Card texts and the blocks they share: a block's memory lives exactly as long as a text holds
// it, whether the texts are copied, moved, let go of one by one or many at once, or held on
// several threads.
#include "deck/cardtext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "deck/cardtable.h"

namespace {

using deck::BlockTexts;
using deck::CardText;

// Bytes for a block, and a way to see whether the block still keeps them.
struct Owned {
    std::shared_ptr<const std::string> bytes;
    std::weak_ptr<const std::string> seen;
    explicit Owned(std::string text)
        : bytes(std::make_shared<const std::string>(std::move(text))), seen(bytes) {}
    std::shared_ptr<const void> give() { return std::move(bytes); }
    bool alive() const { return !seen.expired(); }
};

TEST(CardText, ABlockLivesUntilItsLastTextGoes) {
    Owned owned("AliceBobCarol");
    const std::string_view all = *owned.bytes;
    std::vector<CardText> texts;
    {
        BlockTexts slices(owned.give(), 5);  // room for more than are given out
        texts.push_back(slices.text(all.substr(0, 5)));
        texts.push_back(slices.text(all.substr(5, 3)));
        texts.push_back(slices.text(all.substr(8)));
    }
    ASSERT_TRUE(owned.alive());
    CardText copy = texts[1];
    CardText moved = std::move(texts[2]);
    const CardText own("own");
    texts[0] = texts[0];  // assigned to itself
    texts[1] = own;       // assigned over, from another block
    texts.erase(texts.begin());
    EXPECT_TRUE(owned.alive());
    EXPECT_EQ(copy.view(), "Bob");
    EXPECT_EQ(moved.view(), "Carol");
    EXPECT_EQ(texts[0].view(), "own");
    EXPECT_TRUE(moved.sameblock(copy));
    EXPECT_FALSE(moved.sameblock(texts[0]));
    texts.clear();
    moved = CardText("another");
    EXPECT_TRUE(owned.alive());
    copy = CardText();
    EXPECT_FALSE(owned.alive());
    EXPECT_EQ(moved.view(), "another");
    EXPECT_EQ(own.view(), "own");
}

// Texts let go of all at once, in runs of one block and another, mixed with empty texts and
// texts of their own; and a table's cards when the table goes.
TEST(CardText, ManyTextsLetGoAtOnce) {
    Owned a("aaaa"), b("bbbb");
    std::vector<CardText> texts;
    {
        BlockTexts fromA(a.give(), 4), fromB(b.give(), 4);
        const std::string_view textA = "aaaa", textB = "bbbb";
        texts.push_back(fromA.text(textA));
        texts.push_back(fromA.text(textA));
        texts.emplace_back();
        texts.push_back(fromB.text(textB));
        texts.emplace_back(std::string("own"));
        texts.push_back(fromA.text(textA));
        texts.push_back(fromB.text(textB));
    }
    CardText kept = texts[1];
    CardText::releaseall(texts);
    for (const CardText& t : texts) EXPECT_TRUE(t.empty());
    EXPECT_TRUE(a.alive()) << "a text still holds it";
    EXPECT_FALSE(b.alive());
    kept = CardText();
    EXPECT_FALSE(a.alive());

    Owned c("cccc");
    {
        deck::CardTable table;
        std::vector<CardText> cards;
        BlockTexts fromC(c.give(), 3);
        for (int i = 0; i < 3; ++i) cards.push_back(fromC.text("cccc"));
        table.insertall(std::move(cards));
        deck::CardTable movedto = std::move(table);
        EXPECT_EQ(movedto.numcards, 3);
    }
    EXPECT_FALSE(c.alive());
}

// Copies taken and dropped on several threads at once, each reading the bytes it holds: a
// count that lost a step would free them under a thread still reading them.
TEST(CardText, HoldsOnSeveralThreadsAtOnce) {
    Owned owned(std::string(4096, 'x'));
    const std::string_view all = *owned.bytes;
    std::vector<CardText> texts;
    {
        BlockTexts slices(owned.give(), 1000);
        for (std::size_t i = 0; i < 1000; ++i) texts.push_back(slices.text(all.substr(i, 64)));
    }
    std::vector<std::thread> threads;
    std::vector<std::size_t> read(4);
    for (std::size_t t = 0; t < read.size(); ++t)
        threads.emplace_back([mine = texts, &read, t] {  // each thread's own copies
            for (int round = 0; round < 50; ++round) {
                std::vector<CardText> copies(mine.begin(), mine.end());
                for (const CardText& c : copies) read[t] += c.view()[63] == 'x';
            }
        });
    texts.clear();  // while the threads hold theirs
    for (std::thread& t : threads) t.join();
    for (const std::size_t r : read) EXPECT_EQ(r, 50u * 1000);
    EXPECT_FALSE(owned.alive());
}

}  // namespace
