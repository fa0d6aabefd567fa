// The card window with a full deck, shown, and what a user waits for in it: the printouts
// through the same walk the Print commands take, and a move to another card from the key or
// button to the last picture of it, each against its floor in the same run.
#pragma once

#include <filesystem>
#include <memory>

#include "print/listing.h"

class QMainWindow;
class QPlainTextEdit;
class TForm1;

namespace platform {
class ScriptedAnswers;
}

namespace bench {

// The card window as the program opens it on the deck in `dir`, shown and activated. Needs a
// QApplication; works in `dir`.
class ShownCardWindow {
public:
    explicit ShownCardWindow(const std::filesystem::path& dir);
    ~ShownCardWindow();
    TForm1& form() { return *form_; }
    // Ends the program when the window has shown a message box.
    void checkquiet() const;

private:
    std::filesystem::path olddir_;
    std::unique_ptr<platform::ScriptedAnswers> noboxes_;
    std::unique_ptr<TForm1> form_;
};

// A listing of every card to PDF by its Print command (Print Address Book, or Print through the
// print dialog answered "All"), against the floor: the texts it drew, drawn again at the same
// places in the same fonts straight onto a PDF with QPainter.
class ListingBench {
public:
    enum Command { addressbook, listing };
    ListingBench(ShownCardWindow& window, const std::filesystem::path& dir, Command command);
    ~ListingBench();
    void ours();
    void floor();

private:
    struct Drawn;
    ShownCardWindow& window_;
    std::filesystem::path dir_;
    Command command_;
    std::unique_ptr<Drawn> drawn_;
};

// Moving to another card, from the event to the last picture: F3 (Find Next of a text that
// many cards hold) and a click of Move forward, from the button's release. The floor is the
// least that shows another card: a key in a bare main window's text editor, of the card
// editor's size, font and wrapping, that puts the next card's text into it, to its picture.
class MoveBench {
public:
    explicit MoveBench(ShownCardWindow& window);
    ~MoveBench();
    double findnext();
    double nextcard();
    double bare();

private:
    void ready();  // the card window active and quiet, well before the deck's end
    ShownCardWindow& window_;
    std::unique_ptr<QMainWindow> bare_;
    QPlainTextEdit* bareeditor_ = nullptr;
};

}  // namespace bench
