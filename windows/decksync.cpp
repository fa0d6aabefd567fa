/*
 * Carries one synchronisation from its checks to its summary. synchronize() refuses decks that
 * must not be sent, then asksetup() or withpassword() finds the account and password, run() hands
 * the cards to the synchronizer, and ended() settles the result into the deck. state_ remembers
 * which cards are linked to the address book, and edited() and deleted() keep it in step with the
 * deck by the cards' texts. The password and the run answer through callbacks, so the deck and
 * state_ can change before ended() is reached. dirty_ marks a state_ that still has to be written.
 */
#include "windows/decksync.h"

#include <QLabel>
#include <QUrl>
#include <filesystem>

#include "deck/deckfile.h"
#include "deck/profile.h"
#include "platform/cardeditor.h"
#include "platform/keyring.h"
#include "platform/synchronizer.h"
#include "platform/warningbox.h"
#include "sync/contactsconversion.h"
#include "sync/settle.h"
#include "sync/statefile.h"
#include "sync/summarytext.h"
#include "windows/Main.h"
#include "windows/Syncsetup.h"
#include "windows/Syncwindow.h"
#include "windows/list.h"

namespace {

// The address as the windows show it: a user name or password written into it is left out.
QString bookname(const QString& url) {
    const QUrl u(url);
    return u.toDisplayString(QUrl::RemoveUserInfo);
}

}  // namespace

DeckSync::DeckSync(TForm1& form)
    : QObject(&form), form_(form), synchronizer_(std::make_unique<platform::Synchronizer>()) {
    connect(synchronizer_.get(), &platform::Synchronizer::progress, this,
            [this](int done, int total) {
                if (window_) window_->progress(done, total);
            });
}

// Defined here because std::unique_ptr needs the complete Synchronizer type to delete it.
DeckSync::~DeckSync() = default;

bool DeckSync::running() const {
    return synchronizer_->busy();
}

// Reads the state at the first need and keeps the answer, good or bad, for later calls. An empty
// loadproblem_ means that state_ can be used.
bool DeckSync::load() {
    if (loaded_) return loadproblem_.isEmpty();
    loaded_ = true;
    cardsync::StateLoad load = cardsync::loadstate();
    state_ = std::move(load.state);
    loadproblem_ = QString::fromStdString(load.problem);
    return loadproblem_.isEmpty();
}

// The state finds a card by its old text, so both texts are needed to carry the link over. If the
// state could not be read, nothing is marked dirty, and decksaved() does not write over the
// unreadable file.
void DeckSync::edited(std::string_view from, std::string_view to) {
    if (load() && state_.retext(from, to)) dirty_ = true;
}

void DeckSync::deleted(std::string_view text) {
    if (load() && state_.dropped(text)) dirty_ = true;
}

void DeckSync::decksaved() {
    if (dirty_) savestate();
}

void DeckSync::savestate() {
    std::string reason;
    if (cardsync::savestate(state_, reason)) {
        dirty_ = false;
        statewarned_ = false;
        return;
    }
    // One warning serves a row of failures; a save that succeeds clears statewarned_, so a later
    // failure is told again. dirty_ stays set, and the next decksaved() tries once more.
    if (statewarned_ || form_.ending_) return;
    statewarned_ = true;
    platform::warningbox(&form_,
                         QString("Vellumar could not save which cards are synchronised with which "
                                 "contacts: %1.\n\nNo card is lost: the next synchronisation finds "
                                 "them by their texts, but may send a card you edited as a new "
                                 "one.")
                             .arg(QString::fromStdString(reason)),
                         platform::Buttons::ok, platform::synctopic);
}

TSyncWindow& DeckSync::syncwindow() {
    if (!window_) {
        window_ = new TSyncWindow(&form_);
        connect(window_, &TSyncWindow::changeserver, this, [this] { asksetup({}); });
    }
    return *window_;
}

void DeckSync::synchronize() {
    // A second request during a run only brings its window forward, as there is one snapshot_ for
    // one run at a time.
    if (running()) {
        syncwindow().show();
        syncwindow().raise();
        return;
    }
    if (form_.partialload_) {
        platform::warningbox(&form_,
                             "The deck loaded only in part when Vellumar started. Synchronizing "
                             "it now would delete on the server the cards that did not load, so "
                             "it is not synchronized in this run of Vellumar.",
                             platform::Buttons::ok, platform::synctopic);
        return;
    }
    if (!load()) {
        platform::warningbox(
            &form_,
            QString("The synchronisation state %1 cannot be read: %2.\n\nRemove "
                    "it to synchronize the deck afresh; no card is duplicated.")
                .arg(QString::fromStdString(
                         (std::filesystem::path(homedir) / cardsync::statefilename).string()),
                     loadproblem_),
            platform::Buttons::ok, platform::synctopic);
        return;
    }
    // Cards missing from the deck count as deleted, so an empty deck with 30 followed cards stops
    // here. A new deck with none followed passes, and can be filled from the address book.
    if (form_.table.numcards == 0 && state_.followed() > 0) {
        platform::warningbox(
            &form_,
            QString("The deck has no cards, but %1 of its cards were synchronized: "
                    "Vellumar does not delete them all on the server.\n\nRestore "
                    "the deck, or remove %2 to take the address book into a new "
                    "deck.")
                .arg(state_.followed())
                .arg(QString::fromStdString(
                    (std::filesystem::path(homedir) / cardsync::statefilename).string())),
            platform::Buttons::ok, platform::synctopic);
        return;
    }
    const deck::SyncAccount account = deck::readsyncaccount(deck::settingspath(homedir));
    if (account.url.empty() || account.user.empty())
        asksetup({});
    else
        withpassword(account);
}

void DeckSync::asksetup(const QString& message) {
    const deck::SyncAccount stored = deck::readsyncaccount(deck::settingspath(homedir));
    if (!setup_) setup_ = new TSyncSetup(*synchronizer_, &form_);
    setup_->prefill(QString::fromStdString(stored.url), QString::fromStdString(stored.user),
                    message);
    if (setup_->exec() != QDialog::Accepted) return;
    const deck::SyncAccount account{setup_->book().toString(QUrl::FullyEncoded).toStdString(),
                                    setup_->user().toStdString()};
    const QString password = setup_->password();
    setup_->prefill({}, {});  // the password goes no further than this
    try {
        // The account is written before the password: if this fails, no password is stored and no
        // run starts.
        deck::writesyncaccount(deck::settingspath(homedir), account);
    } catch (const deck::ProfileWriteError& e) {
        platform::errorbox(&form_, e.what());
        return;
    }
    // The run starts whether or not the password could be kept. If it was not, password_ holds it
    // for later runs; if it was, password_ is emptied and withpassword() asks the secret service
    // again.
    platform::writepassword(QString::fromStdString(account.url),
                            QString::fromStdString(account.user), password,
                            [this, account, password](bool kept, QString) {
                                noservice_ = !kept;
                                password_ = kept ? QString() : password;
                                run(account, password);
                            });
}

void DeckSync::withpassword(const deck::SyncAccount& account) {
    if (!password_.isEmpty()) {
        run(account, password_);
        return;
    }
    platform::readpassword(
        QString::fromStdString(account.url), QString::fromStdString(account.user),
        [this, account](platform::Kept kept, QString password, QString) {
            if (kept == platform::Kept::found) {
                run(account, password);
                return;
            }
            // No run starts from here directly: accepting the setup window starts it, and
            // cancelling leaves everything as it was.
            asksetup(kept == platform::Kept::noservice
                         ? "No secret service runs on this desktop to keep the password: give it "
                           "for this run of Vellumar."
                         : "Give the password for " + QString::fromStdString(account.user) + ".");
        });
}

void DeckSync::run(const deck::SyncAccount& account, const QString& password) {
    // Links belong to one book, so another address starts with an empty state. The texts are
    // compared exactly: the same address with and without a final slash counts as two books.
    if (state_.book != account.url) {
        state_ = cardsync::SyncState{account.url, {}, {}, {}};
        dirty_ = true;
    }
    // edited() and deleted() may change state_ while the run is out. The copy keeps what the run
    // was planned from, and settle() needs both.
    snapshot_ = state_;
    platform::SyncJob job;
    job.book = QUrl(QString::fromStdString(account.url));
    job.state = snapshot_;
    // Stored cards count from 1, and 0 stands for a new card not yet stored, so card 1 becomes the
    // first entry of job.deck.
    for (int k = 1; k <= form_.table.numcards; ++k) job.deck.emplace_back(form_.table.card(k));
    // How many cards may still come in: with a limit of 500 and 480 cards, 20.
    job.room = deck::maxcards - form_.table.numcards;
    job.conversion = cardsync::contactsconversion();
    syncwindow().started(bookname(QString::fromStdString(account.url)));
    syncwindow().show();
    // The callback holds its own copy of the account, since it may run after this method has
    // returned.
    synchronizer_->synchronize(
        QString::fromStdString(account.user), password, std::move(job),
        [this, account](const platform::SyncOutcome& outcome) { ended(outcome, account); });
}

void DeckSync::ended(const platform::SyncOutcome& outcome, const deck::SyncAccount& account) {
    const QString book = bookname(QString::fromStdString(account.url));
    // Without a plan there is nothing to settle, so the deck and state_ stay as they are.
    if (!outcome.planned) {
        syncwindow().ended("The cards were not synchronized with " + book + ".",
                           {outcome.failure, "Nothing was changed, here or on the server."}, true);
        return;
    }
    // What was typed meanwhile is stored first, so that the run's changes do not drop it.
    if (form_.table.curcard > 0 && form_.Memo1->modified()) form_.commitedit();
    // Works on the deck as it is now, after the edit above is stored, and also after a run that
    // stopped early, so that the steps already done are recorded.
    cardsync::Settled settled = cardsync::settle(form_.table, snapshot_, state_, outcome.plan,
                                                 outcome.outcomes, outcome.complete);
    state_ = std::move(settled.state);
    dirty_ = true;
    // The card list's lines are the deck's as it was: it closes, to be opened on the new deck.
    if (form_.cardlist_ && form_.cardlist_->isVisible()) form_.cardlist_->close();
    form_.showcard();
    form_.litealpha();
    if (form_.table.curcard == 0)
        form_.Label1->setText("New card");
    else
        form_.setcountcaption(form_.table.numcards);
    // A changed deck is saved first, and the state follows through decksaved(). With the deck
    // unchanged no save is due, so the state is written directly.
    if (form_.table.deckchanged) {
        deck::packcards(form_.table);  // many cards may have come in
        form_.savedeck();
    } else {
        savestate();
    }

    QStringList lines;
    for (const std::string& line : cardsync::describe(settled.summary, outcome.complete))
        lines << QString::fromStdString(line);
    if (!outcome.complete)
        lines << "" << outcome.failure
              << "What was done is kept; the next synchronization does the rest.";
    // Set when the last password given could not be kept, so the note returns after each run until
    // one is.
    if (noservice_)
        lines << ""
              << "No secret service runs on this desktop, so the password is not kept: Vellumar "
                 "asks for it again the next time it starts.";
    syncwindow().ended(outcome.complete ? "The cards are synchronized with " + book + "."
                                        : "The synchronization with " + book + " stopped half-way.",
                       lines, !outcome.complete);
}
