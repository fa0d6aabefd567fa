/*
 * Turns the dialog's choice into a run; all of zero cards gives 1..0, which is empty.
 */
#include "print/cardrun.h"

namespace print {

std::optional<CardRun> cardrun(bool all, int from, int to, int numcards) {
    if (all) return CardRun{1, numcards};
    if (from < 1 || from > to || to > numcards) return std::nullopt;
    return CardRun{from, to};
}

}  // namespace print
