// A card's text and the memory it lives in. The cards of one deck file share the block the
// file was read into, and cards laid out or read in together share theirs; a card made later
// owns its own copy. Either way the bytes live as long as the card.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace deck {

// Memory that card texts share, with a count of the texts that hold it; it goes with the last
// of them, on whichever thread lets go. The count is kept here, and not by a std::shared_ptr in
// each text, so that the texts of one block can take their holds in one step on it and let go
// of them in one step: a step for each card took a quarter of the time a deck takes to load.
class CardBlock {
public:
    explicit CardBlock(std::shared_ptr<const void> owner) : owner_(std::move(owner)) {}
    explicit CardBlock(std::string text) : text_(std::move(text)) {}
    CardBlock(const CardBlock&) = delete;
    CardBlock& operator=(const CardBlock&) = delete;

    const std::string& text() const { return text_; }
    void hold(std::size_t n) noexcept { holds_.fetch_add(n, std::memory_order_relaxed); }
    void letgo(std::size_t n) noexcept {
        if (holds_.fetch_sub(n, std::memory_order_acq_rel) == n) delete this;
    }

private:
    ~CardBlock() = default;

    std::atomic<std::size_t> holds_{0};
    std::shared_ptr<const void> owner_;  // the bytes the texts are slices of; or
    std::string text_;                   // one card's own text
};

// A card's bytes (no NUL inside).
class CardText {
public:
    CardText() = default;
    CardText(std::string text);  // NOLINT: a text is a card
    ~CardText() {
        if (block_) block_->letgo(1);
    }

    CardText(const CardText& other) : block_(other.block_), text_(other.text_) {
        if (block_) block_->hold(1);
    }
    CardText& operator=(const CardText& other) {
        if (this != &other) *this = CardText(other);
        return *this;
    }
    CardText(CardText&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)), text_(std::exchange(other.text_, {})) {}
    CardText& operator=(CardText&& other) noexcept {
        if (this != &other) {
            if (block_) block_->letgo(1);
            block_ = std::exchange(other.block_, nullptr);
            text_ = std::exchange(other.text_, {});
        }
        return *this;
    }

    std::string_view view() const { return text_; }
    operator std::string_view() const { return text_; }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }
    // Whether both are slices of one block, so that the bytes between them are that block's.
    bool sameblock(const CardText& other) const { return block_ && block_ == other.block_; }

    // Empties every text of `texts`, letting go of each block once for each run of texts in it.
    static void releaseall(std::span<CardText> texts) noexcept;

private:
    friend class BlockTexts;
    // Takes a hold already taken on `block`.
    CardText(CardBlock* block, std::string_view slice) : block_(block), text_(slice) {}

    CardBlock* block_ = nullptr;
    std::string_view text_;
};

// Texts that are slices of one block, their holds on it taken in one step for as many as may
// be given out; those not given out are let go at the end. Until then the block is held for
// the bytes still to be written into it, whatever becomes of the texts given out.
class BlockTexts {
public:
    BlockTexts() = default;
    BlockTexts(std::shared_ptr<const void> owner, std::size_t most)
        : block_(new CardBlock(std::move(owner))), left_(most) {
        block_->hold(most + 1);
    }
    ~BlockTexts() {
        if (block_) block_->letgo(left_ + 1);
    }
    BlockTexts(BlockTexts&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)), left_(std::exchange(other.left_, 0)) {}
    BlockTexts& operator=(BlockTexts&& other) noexcept {
        std::swap(block_, other.block_);
        std::swap(left_, other.left_);
        return *this;
    }

    std::size_t left() const { return left_; }
    // A slice of the block; left() must not be 0.
    CardText text(std::string_view slice) {
        --left_;
        return CardText(block_, slice);
    }

private:
    CardBlock* block_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace deck
