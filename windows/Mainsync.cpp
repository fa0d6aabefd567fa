// The card window's synchronisation with a CardDAV address book.
#include "platform/cardeditor.h"
#include "windows/Main.h"
#include "windows/decksync.h"

DeckSync& TForm1::decksync() {
    if (!decksync_) decksync_ = new DeckSync(*this);
    return *decksync_;
}

void TForm1::Synchronize1Click() {
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    // The run works from the deck as it is saved: typing on the card shown is stored first.
    if (Memo1->modified()) {
        textchange();
        showcard();
    }
    decksync().synchronize();
}
