// The card window, Form1: one card at a time in the editor, its neighbours on the notebook tabs,
// the letter strip below, the count and number on the right, and the buttons under them.
//
//   TabbedNotebook1  the card notebook: four tabs, each the index line of a card of the ring
//   Panel2           the card's frame on the notebook page; Memo1, the card editor, inside it
//   TabSet1          the letter strip "#", "A" .. "Z": the current card's initial, and jumps
//   Panel3           Label1 the count ("%d cards", "New card"), Label2 "Card", Label3 its number
//   Panel1           the speed buttons: moves, clipboard, printing, entry, dialling, exit
//
// The deck and the window's state are the card window's own and shared with the other windows
// through it; everything that needs no widget lives in deck/.
#pragma once

#include <QMainWindow>
#include <array>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "deck/cardring.h"
#include "deck/cardtable.h"
#include "deck/deckfile.h"
#include "deck/decklock.h"
#include "deck/settings.h"
#include "platform/windowframe.h"
#include "print/labels.h"
#include "print/listing.h"

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QSessionManager;
class QToolButton;

namespace platform {
class CardEditor;
class FontDialog;
class GuardedTabBar;
class HelpWindow;
}  // namespace platform

namespace contacts {
enum class ExportType;
}

class CardNotebook;
class DeckSync;
class TAboutBox1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm12;
class TForm13;

extern std::string homedir;  // the directory current at start-up; the settings live there
extern bool startingup;      // true while the main block creates the windows

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);  // runs FormCreate, then makes its windows
    ~TForm1() override;

    // FormCreate found the deck usable and loaded it. When it did not (another Vellumar has it
    // open, or it cannot be read), it said so, wrote nothing, and the program is to end.
    bool started() const { return started_; }

    // The designed client area, below the menu bar.
    static constexpr int designwidth = 457;
    static constexpr int designheight = 292;
    // Below the menu bar: the notebook's tabs, three lines of the card, the letter strip.
    static constexpr int minimumclientheight = 150;

    deck::CardTable table;  // cards, numcards, curcard, oldcard, deckchanged
    bool alphaready = false;
    int pendingpage = -1;
    std::string commport = "COM1";
    deck::DialThrough dialthrough = deck::DialThrough::modem;
    std::array<std::string, 4> returnaddress;
    deck::CardFont cardfont;
    bool ontop = false;  // the window stays above all others

    // Start-up and shut-down.
    void FormCreate();
    void FormActivate();
    void FormResize();
    void Exit1Click();

    // Display.
    void showcard();
    void litealpha();
    QString firstline(int k, bool whole) const;

    // Navigation.
    void SpeedButton4Click();  // Move back
    void SpeedButton5Click();  // Move forward
    void SpeedButton2Click();  // Page back
    void SpeedButton3Click();  // Page forward
    void TabSet1Change(int newtab, bool& allowchange);
    void TabbedNotebook1Change(int newtab, bool& allowchange);

    // Entry and deletion.
    void Add1Click();
    void CompleteEntry1Click();
    void Abort1Click();
    void Delete1Click();
    void disableforentry();
    void enableafterentry();

    // Import, and contacts in and out.
    void ImportMSCardFile1Click();
    void ImportContacts1Click();
    void ExportCards1Click();

    // Synchronisation with an address book.
    void Synchronize1Click();
    DeckSync& decksync();

    // Clipboard.
    void SpeedButton6Click();  // Cut
    void SpeedButton7Click();  // Copy
    void SpeedButton8Click();  // Paste

    // Search and card list.
    void Search1Click();
    void FindNext1Click();
    void List1Click();

    // Card font, always on top, help, about.
    void Setfont1Click();
    void AlwaysonTop1Click();
    void Index1Click();
    void About1Click();

    // Edit commit and entry guard.
    void textchange();
    void newcarderror();
    void lostfocus();

    // A signal asks the program to end (SIGTERM, SIGHUP, SIGINT): whatever window is open, the
    // cards are saved as a close saves them, a new card being entered is completed first, and the
    // program ends within a moment, without a question.
    void endbysignal();

    // The process is ending beneath the window (the display is gone, and the platform ends the
    // program): the same, as far as can be done without the display.
    void endingnow();

    void writeinifile();

    // Printing.
    void Print1Click();
    void PrintCard1Click();  // also SpeedButton9
    void PrintAddressBook1Click();
    void Setup1Click();  // PrintSetup1 on the Main menu, Setup1 on the Print menu

    // Dialling.
    void ModemSetup1Click();
    void DialPhone1Click();  // also SpeedButton11

    // Envelopes, labels and the return address.
    void PrintEnvelope1Click();  // and SpeedButton10
    void PrintLabel1Click();
    void PrintaLabel1Click();
    void PrintanEnvelope1Click();
    void ReturnAddress1Click();

    // Controls, by their designed names.
    CardNotebook* TabbedNotebook1;
    QFrame* Panel2;
    platform::CardEditor* Memo1;
    platform::GuardedTabBar* TabSet1;
    QFrame* Panel3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QFrame* Panel1;
    std::array<QToolButton*, 15> SpeedButton{};  // SpeedButton[1] .. SpeedButton[14]

    QMenu* Main1;
    QAction *Setfont1, *Print1, *PrintSetup1, *AlwaysonTop1, *Exit1;
    QMenu* Cards1;
    QAction *Add1, *Delete1, *CompleteEntry1, *Abort1, *Search1, *List1, *ImportMSCardFile1,
        *ImportContacts1, *ExportCards1;
    QAction* FindNext1;  // the search window's text again, from the card after the one shown
    QAction* Synchronize1;
    QMenu* Edit1;
    QAction *Cut1, *Copy1, *Paste1;
    QMenu* Dial1;
    QAction *DialPhone1, *ModemSetup1;
    QMenu* Print2;
    QAction *Setup1, *PrintEnvelope1, *PrintLabel1, *PrintAddressBook1, *PrintCard1, *PrintaLabel1,
        *PrintanEnvelope1, *ReturnAddress1;
    QMenu* Help1;
    QAction *Index1, *About1;

    platform::FontDialog* FontDialog1 = nullptr;

    // The help, a window of its own beside the card window, made when first asked for.
    platform::HelpWindow* help();

    // The windows the card window opens. Each is made the first time it is asked for and kept,
    // hidden between showings, as long as the card window lives: what it holds (the search
    // text, its place on the screen) is there when it is shown again.
    TForm2& cardlist();
    TForm3& labelwindow();
    TForm4& searchwindow();
    TForm5& returnaddresswindow();
    TForm6& importwindow();
    TForm7& importreview();
    TForm12& dialer();
    TForm13& modemsetup();
    TAboutBox1& aboutbox();

    // The window stands where the settings put it (its frame could be measured, or there is none).
    bool settled() const { return !placing_; }

    // The notebook's tab bar.
    platform::GuardedTabBar* notebooktabs() const;

protected:
    void closeEvent(QCloseEvent* e) override;  // FormClose
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class DeckSync;
    std::vector<QObject*> entrycontrols() const;
    void buildcontrols();
    void buildmenus();
    void setshortcuts();
    void connecthandlers();
    bool stripkey(QKeyEvent* e);
    void layoutcontrols();
    void showplace();
    void lightletter(int tab);
    void navigate(deck::Move move);
    void setcountcaption(int numcards);
    void readcount();
    bool commitedit();
    void completeentry();
    enum class Saving { asked, deactivation };
    bool savedeck(Saving why = Saving::asked);
    bool saveatclose();
    void savefailed(const deck::SaveReport& report);
    void savesucceeded();
    void cameback();
    bool saveforending(bool mayask);
    void storeeditor();
    bool keepbeforeending();
    deck::SaveReport writedeck();
    void commitdata(QSessionManager& manager);
    QString finishclose();
    bool takedeck();
    void reportload(const deck::LoadReport& loaded);
    void placewindow(const deck::StartupSettings& settings);
    void settleplacement();
    void storeframesize(QSize frame);
    void applycardfont();
    deck::WindowValues windowvalues() const;
    void settingswritefailed(const QString& message);
    void printcards(const QString& title, const print::ListingStyle& style, int first, int last,
                    print::Copies copies, bool backtocard1);
    void openlabelwindow(print::Stock stock, bool withcard);
    void importcontacts(const QString& path);
    void exportcards(const QString& path, contacts::ExportType type);

    // Both begun as the window is: the window manager answers, and the deck is read on a thread
    // of its own, while the window is built.
    platform::FrameQuestion framequestion_;
    struct DeckReading {
        std::unique_ptr<deck::DeckLock> lock;
        deck::CardTable table;
        deck::LoadReport loaded;
    };
    static DeckReading readdeck();
    std::future<DeckReading> deckreading_ = std::async(std::launch::async, readdeck);
    bool firstrun_ = false;
    bool placing_ = false;       // the window is still being put where the settings say
    QRect wantedframe_;          // the frame the window is placed at
    bool measureframe_ = false;  // the window manager's frame is to be measured once drawn
    QSize settlingto_;           // the size of a resize of our own, still to come
    bool activated_ = false;     // FormActivate has run once
    bool released_ = false;      // the deck has been saved and released at close
    bool started_ = false;
    bool ending_ = false;  // a signal ends the program; the deck is saved
    std::unique_ptr<deck::DeckLock> decklock_;
    QString savefailure_;     // the last save failure told, until a save succeeds
    QString untoldfailure_;   // a failure of a save on deactivation, to tell on coming back
    bool iniwarned_ = false;  // a refused settings write has been told and not cleared
    platform::HelpWindow* help_ = nullptr;
    TForm2* cardlist_ = nullptr;
    TForm3* labelwindow_ = nullptr;
    TForm4* searchwindow_ = nullptr;
    TForm5* returnaddresswindow_ = nullptr;
    TForm6* importwindow_ = nullptr;
    TForm7* importreview_ = nullptr;
    TForm12* dialer_ = nullptr;
    TForm13* modemsetup_ = nullptr;
    TAboutBox1* aboutbox_ = nullptr;
    QString contactsfolder_;  // where the last contacts file was read or written
    DeckSync* decksync_ = nullptr;
    bool partialload_ = false;  // the deck loaded only in part at start-up
};

extern TForm1* Form1;

// The platform ends the process itself when the display goes away: from now on, whatever ends
// the process while Form1 has the deck, Form1 saves the cards first (TForm1::endingnow).
void saveatprocessend();

// Makes the card window the active window and puts the keyboard focus on the card. The window
// counts as active while one of its own windows is, so activateWindow() alone would do nothing.
void activatecardwindow(TForm1& main);
