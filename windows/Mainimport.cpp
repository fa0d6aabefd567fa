// The card window's import command: a Cardfile file's cards reviewed one by one into the deck.
#include "platform/cardeditor.h"
#include "windows/Main.h"
#include "windows/Mscard.h"

void TForm1::ImportMSCardFile1Click() {
    // Every card the import adds becomes the current card: an edit of the card shown is stored
    // first, or showing the new current card at the end would drop it.
    if (Memo1->modified()) {
        textchange();
        showcard();
    }
    importwindow().exec();
    showcard();
    litealpha();
}
