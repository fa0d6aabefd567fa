// The lines a card takes in the card editor, counted without loading it there: each of its
// lines laid out as the editor lays it out, in the editor's font, at the width it lays its text
// out at, with its wrapping and tab stops. Much cheaper than showing the card, for the printouts
// that need the height of every card.
#pragma once

#include <QFont>
#include <QTextOption>
#include <atomic>
#include <cstddef>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class CardEditor;

class CardLines {
public:
    // The editor as it stands now. Until it has been shown it has no width, and every line of
    // a card is one displayed line.
    explicit CardLines(const CardEditor& editor);

    // The lines `card` (Windows-1252; CR LF, a lone CR or a lone LF end a line) would take:
    // every line wrapped at the editor's width counts as many as it shows, and the empty line
    // after a closing line break, which shows only the cursor, does not count.
    int count(std::string_view card) const;

private:
    QFont font_;
    QTextOption option_;
    qreal width_;  // of every line
};

// The lines of a run of cards, counted in order on a thread of their own while the caller goes
// through them: the printouts draw each card while the next ones are measured.
class CardLinesAhead {
public:
    // The cards' bytes must stay as they are until this is gone.
    CardLinesAhead(const CardLines& lines, std::vector<std::string_view> cards);
    ~CardLinesAhead();  // stops the counting where it is
    CardLinesAhead(const CardLinesAhead&) = delete;
    CardLinesAhead& operator=(const CardLinesAhead&) = delete;

    // The lines of card i of the run, once they are counted.
    int count(std::size_t i);

private:
    std::vector<std::string_view> cards_;
    std::vector<int> counts_;
    std::atomic<std::size_t> counted_{0};
    std::atomic<bool> stop_{false};
    std::thread counter_;
};

}  // namespace platform
