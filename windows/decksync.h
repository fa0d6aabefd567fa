// The card window's synchronisation: Cards > Synchronize, and what the card window's own
// changes tell the synchronisation state (which text became which, which card was deleted),
// kept in vellumar.sync each time the deck is saved.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string_view>

#include "deck/settings.h"
#include "sync/syncstate.h"

class TForm1;
class TSyncSetup;
class TSyncWindow;

namespace platform {
class Synchronizer;
struct SyncOutcome;
}  // namespace platform

class DeckSync : public QObject {
    Q_OBJECT

public:
    explicit DeckSync(TForm1& form);
    ~DeckSync() override;

    // The commit path: an edit, a deletion.
    void edited(std::string_view from, std::string_view to);
    void deleted(std::string_view text);
    // The deck has been saved: the state that goes with it is saved now.
    void decksaved();

    // Cards > Synchronize, the edit of the card shown committed already: the first time (and
    // whenever no password is to be had) the first window, then the run.
    void synchronize();
    bool running() const;

    TSyncSetup* setupwindow() const { return setup_; }
    TSyncWindow* window() const { return window_; }

private:
    bool load();
    void asksetup(const QString& message);
    void withpassword(const deck::SyncAccount& account);
    void run(const deck::SyncAccount& account, const QString& password);
    void ended(const platform::SyncOutcome& outcome, const deck::SyncAccount& account);
    void savestate();
    TSyncWindow& syncwindow();

    TForm1& form_;
    std::unique_ptr<platform::Synchronizer> synchronizer_;
    cardsync::SyncState state_;     // as the card window's changes leave it
    cardsync::SyncState snapshot_;  // as the run under way began
    bool loaded_ = false;
    bool dirty_ = false;
    QString loadproblem_;       // why vellumar.sync could not be read
    bool statewarned_ = false;  // a failed write of vellumar.sync has been told
    // The password, when no secret service keeps it: for this run of the program only.
    QString password_;
    bool noservice_ = false;
    TSyncSetup* setup_ = nullptr;
    TSyncWindow* window_ = nullptr;
};
