/*
 * Runs one synchronisation from the command line and reports it in text and an exit status. Local
 * checks come first: arguments, account, lock, deck and state can each end the run before the
 * password is looked up or the server is asked. The network part runs on a Synchronizer's thread
 * while an event loop waits here. Its outcome is then settled into the card table, and the deck is
 * saved before the state, an order that lets a failed save be made good by the next run.
 */
#include "platform/synccommand.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <csignal>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "deck/deckfile.h"
#include "deck/decklock.h"
#include "deck/settings.h"
#include "platform/keyring.h"
#include "platform/synchronizer.h"
#include "sync/contactsconversion.h"
#include "sync/settle.h"
#include "sync/statefile.h"
#include "sync/summarytext.h"

namespace platform {

namespace {

// Messages give the full path, because a timer's log does not show which directory the run started
// in.
std::string here(const char* name) {
    return (std::filesystem::current_path() / name).string();
}

// The password for the run: from standard input, or kept in the secret service.
bool password(bool fromstdin, const deck::SyncAccount& account, std::istream& in, std::ostream& err,
              QString& into) {
    if (fromstdin) {
        std::string line;
        if (!std::getline(in, line) || line.empty()) {
            err << "vellumar: --password-stdin found no password on standard input\n";
            return false;
        }
        // Input with Windows line ends leaves a carriage return that getline does not strip; it
        // would otherwise become part of the password.
        if (line.back() == '\r') line.pop_back();
        into = QString::fromStdString(line);
        return true;
    }
    Kept kept = Kept::notfound;
    QString why;
    // The keyring answers through a callback, so a local loop waits for it. The callback writes to
    // this function's variables by reference, so the function must not return before the answer is
    // in.
    QEventLoop loop;
    readpassword(QString::fromStdString(account.url), QString::fromStdString(account.user),
                 [&](Kept k, QString p, QString e) {
                     kept = k;
                     into = p;
                     why = e;
                     loop.quit();
                 });
    loop.exec();
    if (kept == Kept::found) return true;
    err << "vellumar: no password is kept for " << account.user << " at " << account.url
        << (kept == Kept::noservice ? " (no secret service runs: " + why.toStdString() + ")" : "")
        << "; give it with --password-stdin\n";
    return false;
}

}  // namespace

bool syncwanted(int argc, char** argv) {
    // Starts at 1 to pass over the program's name.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--sync") return true;
    return false;
}

int synccommand(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    bool fromstdin = false;
    // Arguments are checked before anything is read or locked, so an unknown one ends the run with
    // the deck untouched.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--password-stdin")
            fromstdin = true;
        else if (arg != "--sync") {
            err << "vellumar: --sync takes only --password-stdin, not " << arg << "\n";
            return 2;
        }
    }
    // A file size limit must fail a save with an error, not end the program with the cards.
    std::signal(SIGXFSZ, SIG_IGN);
    // The event loops below need an application object, and one that exists already is used. Qt
    // keeps references to argc and argv for the application's whole life, hence the statics. Being
    // declared first, app is also destroyed after the lock and the rest.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) {
        static int qargc = 1;
        static char name[] = "vellumar";
        static char* qargv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(qargc, qargv);
    }

    const deck::SyncAccount account = deck::readsyncaccount(here(deck::settingsfilename));
    if (account.url.empty() || account.user.empty()) {
        err << "vellumar: no address book is set up for " << here(deck::deckfilename)
            << ": choose Cards > Synchronize in the card window once first\n";
        return 1;
    }
    // Stays in scope to the end of the function, so it spans the loading, the network run and both
    // saves.
    const deck::DeckLock lock({});
    if (lock.state() == deck::DeckLock::State::inuse) {
        err << "vellumar: Vellumar has the deck " << here(deck::deckfilename)
            << " open; synchronise from its window, or close it first\n";
        return 1;
    }
    // Leftovers are removed only with the lock actually held. A state that is neither held nor in
    // use lets the run go on without this clean-up.
    if (lock.state() == deck::DeckLock::State::held) deck::removeleftovers();
    if (const std::string warning = lock.warning(); !warning.empty())
        err << "vellumar: " << warning << "\n";

    deck::CardTable table;
    const deck::LoadReport loaded = deck::loadcards(table);
    // A deck file that is merely missing passes here; the check for a deck without cards further
    // down decides whether the run may go on.
    if (!loaded.present && !loaded.missing) {
        err << "vellumar: the deck file " << here(deck::deckfilename)
            << " cannot be read: " << loaded.reason << "\n";
        return 1;
    }
    if (loaded.partial()) {
        // The cards that did not load would count as deleted, and be deleted on the server.
        err << "vellumar: the deck file " << here(deck::deckfilename)
            << " loads only in part; it is not synchronised until it is whole again"
            << (loaded.kept.empty() ? "" : " (the file as it was is kept as " + loaded.kept + ")")
            << "\n";
        return 1;
    }
    cardsync::StateLoad state = cardsync::loadstate();
    if (!state.problem.empty()) {
        err << "vellumar: the synchronisation state " << here(cardsync::statefilename)
            << " cannot be used: " << state.problem
            << "; remove it to synchronise the deck afresh (nothing is duplicated)\n";
        return 1;
    }
    // With no cards and, say, 40 followed, the run would look like 40 deletions, so it stops. With
    // no cards and none followed it goes on, and the address book can fill a new deck.
    if (table.numcards == 0 && state.state.followed() > 0) {
        err << "vellumar: the deck " << here(deck::deckfilename) << " has no cards, but "
            << state.state.followed() << " of its cards were synchronised: they are not deleted "
            << "on the server. Restore the deck, or remove " << here(cardsync::statefilename)
            << " to take the address book into a new deck\n";
        return 1;
    }
    QString secret;
    if (!password(fromstdin, account, in, err, secret)) return 1;

    // A state kept for another address says nothing about this book, so it gives way to a blank
    // one, and the run starts with a full listing.
    if (state.state.book != account.url) state.state = cardsync::SyncState{account.url, {}, {}, {}};
    SyncJob job;
    job.book = QUrl(QString::fromStdString(account.url));
    job.state = state.state;
    // The table numbers its cards from 1, while job.deck counts from 0.
    for (int k = 1; k <= table.numcards; ++k) job.deck.emplace_back(table.card(k));
    job.room = deck::maxcards - table.numcards;
    job.conversion = cardsync::contactsconversion();

    SyncOutcome outcome;
    {
        // The inner block ends the Synchronizer, and with it its thread, before the outcome is
        // used.
        Synchronizer synchronizer;
        QEventLoop loop;
        // The answer is posted to this thread and so arrives while loop.exec() runs. It is copied,
        // as the reference does not outlast the callback.
        synchronizer.synchronize(QString::fromStdString(account.user), secret, std::move(job),
                                 [&](const SyncOutcome& o) {
                                     outcome = o;
                                     loop.quit();
                                 });
        loop.exec();
    }
    // Without a plan there is nothing to settle, and neither file is written.
    if (!outcome.planned) {
        err << "vellumar: the deck was not synchronised: " << outcome.failure.toStdString() << "\n";
        return 1;
    }
    // Also done for a run that stopped half-way, so that the operations which succeeded are
    // recorded.
    cardsync::Settled settled = cardsync::settle(table, state.state, state.state, outcome.plan,
                                                 outcome.outcomes, outcome.complete);
    // The deck goes first. If its save fails, the old state stays on disk and the next run sees
    // the same server changes again; a newer state beside an older deck would hide them.
    if (table.deckchanged) {
        const deck::SaveReport saved = deck::savecards(table);
        if (!saved.ok) {
            err << "vellumar: the deck could not be saved to " << saved.file << ": " << saved.reason
                << "; it is as it was, and the next synchronisation takes the "
                << "server's changes again\n";
            return 1;
        }
    }
    std::string reason;
    if (!cardsync::savestate(settled.state, reason)) {
        err << "vellumar: the synchronisation state could not be saved (" << reason
            << "); the next synchronisation finds the cards again by their texts\n";
        return 1;
    }
    for (const std::string& line : cardsync::describe(settled.summary, outcome.complete))
        out << line << "\n";
    // Deck and state are saved by now and the summary is printed; the status still tells the
    // caller that work is left.
    if (!outcome.complete) {
        err << "vellumar: the synchronisation stopped half-way: " << outcome.failure.toStdString()
            << "\nWhat was done is kept; the next synchronisation does the rest.\n";
        return 1;
    }
    return 0;
}

}  // namespace platform
