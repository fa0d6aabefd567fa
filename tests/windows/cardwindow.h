// A card window in a directory of its own: the deck and settings files written first, the
// window opened as the program opens it, its message boxes answered from a script.
#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/warningbox.h"
#include "tests/support/scratchdir.h"
#include "tests/windows/modalscript.h"
#include "windows/Main.h"

class QWidget;

namespace platform {
class GuardedTabBar;
}

class CardWindow {
public:
    enum Boxes { scriptedboxes, realboxes };
    // With realboxes the message boxes are shown, and the test answers them itself.
    explicit CardWindow(Boxes boxes = scriptedboxes);
    ~CardWindow();

    void writedeck(const std::vector<std::string>& cards);  // in table order or not
    void writeini(const std::string& text);
    TForm1& create();  // as the main block does, without showing it
    TForm1& open();    // as the main block does, and waits for the first activation

    TForm1& form() { return *form_; }
    platform::ScriptedAnswers& answers() { return *answers_; }
    const testsupport::ScratchDir& dir() const { return dir_; }

    // The boxes shown so far, their texts and topics; clears the record.
    QStringList boxtexts();
    std::vector<platform::ShownBox> boxes();

    // The cards in a deck file, and the file's identity (every save makes a new file).
    std::vector<std::string> deckfile(const char* name = "vellumar.db") const;
    ino_t inode(const char* name = "vellumar.db") const;
    std::string settings() const;  // the settings file's text
    QString path(const char* name) const;  // a file in the window's directory, as it names it

    // What the user does.
    void type(const QString& text);
    void clickbutton(int n);
    void clicktab(platform::GuardedTabBar* bar, int tab);
    // A menu command as the user gives it from the keyboard: Alt, the menu's mnemonic, then the
    // item's letter in the open menu ('C', 'B' is Cards > Abort). False when the menu did not
    // open or the item did not close it (a disabled item, a letter no item has).
    bool menucommand(char menuletter, char itemletter);
    // The editor's context menu, opened by a right click and closed by `key` (Escape, or an
    // item's letter). False when it did not open or did not close.
    bool editormenu(Qt::Key key);
    QStringList notebookcaptions() const;
    void deactivate();   // another program becomes active
    void comeback();     // the user comes back from it
    bool closewindow();  // true when the window closed
    // The menu command, with `step` run on the modal window of type Window that it opens. False
    // when the command was not given or that window did not come up.
    template <class Window>
    bool inmodal(char menuletter, char itemletter, std::function<void(Window&)> step) {
        ModalScript script;
        script.then<Window>(std::move(step));
        return menucommand(menuletter, itemletter) && script.done();
    }

private:
    testsupport::ScratchDir dir_;
    std::string olddir_;
    std::optional<platform::ScriptedAnswers> answers_;
    std::unique_ptr<TForm1> form_;
};

// The cards in a deck file, in file order.
std::vector<std::string> deckcards(const std::filesystem::path& file);

// A menu command given from the keyboard (see CardWindow::menucommand), in any main window.
bool menucommand(QMainWindow& window, char menuletter, char itemletter);

// Settings that start the window on card k.
inline std::string lastcardsettings(int k) {
    return "[Position]\nTop=0\n[Params]\nLastCard=" + std::to_string(k) + "\n";
}

// The names of the program's windows still on the screen: none once a test is over.
QStringList openwindows();

// A card as the window commits it.
inline std::string card(const std::string& text) {
    return text + "\r\n";
}
