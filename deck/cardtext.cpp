/*
 * Makes single-card blocks and empties many cards with few count updates.
 */
#include "deck/cardtext.h"

namespace deck {

CardText::CardText(std::string text) : block_(new CardBlock(std::move(text))) {
    block_->hold(1);
    // Views the block's string, since `text` was moved from.
    text_ = block_->text();
}

void CardText::releaseall(std::span<CardText> texts) noexcept {
    CardBlock* run = nullptr;
    std::size_t held = 0;
    for (CardText& t : texts) {
        if (t.block_ != run) {
            if (run) run->letgo(held);
            run = t.block_;
            held = 0;
        }
        held += run ? 1 : 0;
        t.block_ = nullptr;
        t.text_ = {};
    }
    // The loop settles a run only when another begins.
    if (run) run->letgo(held);
}

}  // namespace deck
