// A synchronisation's conversation with the server, on the thread of its DavClient: the book's
// changes listed (by its sync token where it has one, else by every contact's ETag), the new
// and changed contacts fetched, the decisions made, and their operations sent, creations first.
// It ends with what the deck must take; the caller settles that into its own deck.
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <string>
#include <vector>

#include "sync/merge.h"
#include "sync/settle.h"
#include "sync/syncstate.h"

namespace platform {

class DavClient;

struct SyncJob {
    QUrl book;
    cardsync::SyncState state;      // the state as the run began (its book is this one)
    std::vector<std::string> deck;  // the deck's cards as the run began
    int room = 0;                   // how many more cards the deck takes
    cardsync::Conversion conversion;
};

struct SyncOutcome {
    bool planned = false;   // the server's side was read and a plan made
    bool complete = false;  // and every operation was tried
    cardsync::Plan plan;
    std::vector<cardsync::Outcome> outcomes;
    QString failure;  // why the run stopped, in words
};

class SyncRun : public QObject {
    Q_OBJECT

public:
    // How many requests are sent at once: several hide a network's delays; a server on this
    // machine has none to hide, and shares its processors with this program.
    static constexpr int parallel = 6;
    static constexpr int parallelhere = 1;
    // How many contacts one multiget fetches.
    static constexpr int batch = 250;

    SyncRun(DavClient& client, SyncJob job, QObject* parent = nullptr);

    void start();
    const SyncOutcome& outcome() const { return outcome_; }

signals:
    void progress(int done, int total);
    void finished();

private:
    void list(const QString& token);
    void listbyetags();
    void listed(cardsync::Listing listing);
    void fetchnext();
    void fetchonebyone(const QStringList& hrefs);
    void fetchended();
    void plan();
    void sendnext();
    void fail(const QString& why);
    void finish();
    void step();
    QString normal(const QString& href) const;
    QUrl target(const std::string& href) const;

    DavClient& client_;
    SyncJob job_;
    QString bookpath_;
    SyncOutcome outcome_;
    cardsync::Listing listing_;
    QStringList fetching_;
    int fetched_at_ = 0;
    int inflight_ = 0;
    std::vector<cardsync::Fetched> fetched_;
    std::vector<std::vector<std::size_t>> phases_;
    std::size_t phase_ = 0;
    std::size_t next_ = 0;
    int done_ = 0;
    int total_ = 0;
    bool stopping_ = false;
    int atonce_ = parallel;
};

}  // namespace platform
