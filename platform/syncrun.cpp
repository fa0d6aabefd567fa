/*
 * Drives one synchronisation as a chain of asynchronous requests, with each reply choosing the
 * next step. A listing leads to listed(), which queues the contacts to fetch; once the last fetch
 * has ended, plan() decides the operations and sendnext() sends them. inflight_ counts the open
 * fetches and operations, and stopping_ bars new ones after a failure. In those two stages the run
 * finishes when the last open request has answered, so finished is emitted once, with the outcome
 * final.
 */
#include "platform/syncrun.h"

#include "platform/davclient.h"
#include "platform/davxml.h"
#include "sync/statefile.h"

namespace platform {

namespace {

// The bytes are copied as they are, by length, with no re-encoding, so ETags and vCards go back to
// the server unchanged.
QByteArray utf8(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string bytes(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

const DavClient::Headers xml = {{"Content-Type", "application/xml; charset=utf-8"}};

// Takes the headers by value, so the shared xml constant is left as it was.
DavClient::Headers with(DavClient::Headers h, QByteArray name, QByteArray value) {
    h.append({std::move(name), std::move(value)});
    return h;
}

// The answer's list, when it is one (207); otherwise, for an answer that says it went well but
// is none, why in `problem`.
std::optional<davxml::Multistatus> multistatus(const DavReply& r, QString& problem) {
    if (r.status == 207) return davxml::parse(r.body, problem);
    // For a failed answer `problem` stays empty; the callers then describe the reply with
    // explain().
    if (r.ok())
        problem = QString("the server answered %1 instead of a list (207 Multi-Status)")
                      .arg(r.status);
    return std::nullopt;
}

}  // namespace

SyncRun::SyncRun(DavClient& client, SyncJob job, QObject* parent)
    : QObject(parent), client_(client), job_(std::move(job)) {
    bookpath_ = job_.book.path(QUrl::FullyDecoded);
    if (job_.book.scheme() == "http") atonce_ = parallelhere;  // http goes to this machine only
    // The slash is added so that the listings can recognise the book's own entry, spelled
    // "/dav/me" or "/dav/me/".
    if (!bookpath_.endsWith('/')) bookpath_ += '/';
}

// Servers spell the same path with more or fewer of its characters percent-encoded: paths are
// compared and kept decoded, and encoded again for each request.
QString SyncRun::normal(const QString& href) const {
    return job_.book.resolved(QUrl::fromEncoded(href.toUtf8())).path(QUrl::FullyDecoded);
}

// The reverse of normal(). Only the path is replaced, so scheme, host and port are the book's own.
// DecodedMode takes a percent sign in the path as a plain character, to be encoded again.
QUrl SyncRun::target(const std::string& href) const {
    QUrl url = job_.book;
    url.setPath(QString::fromStdString(href), QUrl::DecodedMode);
    return url;
}

void SyncRun::start() {
    list(QString::fromStdString(job_.state.token));
}

// Keeps the first reason, since later failures tend to follow from it. It does not end the run:
// the caller finishes once no request is open.
void SyncRun::fail(const QString& why) {
    if (outcome_.failure.isEmpty()) outcome_.failure = why;
    stopping_ = true;
}

// Listeners read outcome() in response, so everything in outcome_ must be set before this.
void SyncRun::finish() {
    emit finished();
}

void SyncRun::step() {
    ++done_;
    emit progress(done_, total_);
}

// The changes since the token, or, with no token, every contact with the book's first token.
void SyncRun::list(const QString& token) {
    client_.send("REPORT", job_.book, davxml::synccollection(token), with(xml, "Depth", "0"),
                 [this, token](const DavReply& r) {
                     QString problem;
                     const auto ms = multistatus(r, problem);
                     // No answer or a refused login would meet the fallbacks too, so the run ends
                     // here.
                     if (!r.answered() || r.status == 401) {
                         fail(explain(r));
                         finish();
                         return;
                     }
                     if (!ms) {
                         if (r.status == 207) {
                             fail("The server's list of contacts cannot be read: " + problem);
                             finish();
                         } else if (!token.isEmpty()) {
                             // Happens once at most, because the second call has an empty token
                             // and falls to the branch below instead.
                             list({});  // a token the server has forgotten: start afresh
                         } else {
                             listbyetags();  // no sync reports here
                         }
                         return;
                     }
                     cardsync::Listing l;
                     // Without a token the listing names the whole book; with one it holds just
                     // the changes, and a contact it leaves out is unchanged, not deleted.
                     l.complete = token.isEmpty();
                     l.token = ms->synctoken.toStdString();
                     for (const davxml::Response& resp : ms->responses) {
                         const QString href = normal(resp.href);
                         // Servers may list the book itself among its contacts, with or without
                         // the closing slash.
                         if (href == bookpath_ || href + '/' == bookpath_) continue;
                         if (resp.status == 404)
                             l.gone.insert(href.toStdString());
                         else if (!href.endsWith('/'))
                             l.present[href.toStdString()] = bytes(resp.etag);
                     }
                     listed(std::move(l));
                 });
}

// The fallback for servers without sync reports: Depth 1 asks for the book's direct members. The
// listing is complete but carries no token. Nothing is left to fall back on, so a failure here
// ends the run.
void SyncRun::listbyetags() {
    client_.send("PROPFIND", job_.book, davxml::etagquery(), with(xml, "Depth", "1"),
                 [this](const DavReply& r) {
                     QString problem;
                     const auto ms = multistatus(r, problem);
                     if (!ms) {
                         fail(r.ok() ? "The server's list of contacts cannot be read: " + problem
                                     : explain(r));
                         finish();
                         return;
                     }
                     cardsync::Listing l;
                     l.complete = true;
                     for (const davxml::Response& resp : ms->responses) {
                         const QString href = normal(resp.href);
                         if (href == bookpath_ || href + '/' == bookpath_ || resp.collection ||
                             resp.status == 404 || href.endsWith('/'))
                             continue;
                         l.present[href.toStdString()] = bytes(resp.etag);
                     }
                     listed(std::move(l));
                 });
}

void SyncRun::listed(cardsync::Listing listing) {
    listing_ = std::move(listing);
    // Guards the deck against a book that was emptied or replaced: taken at its word, such a
    // listing would delete the followed cards.
    if (cardsync::emptiedbook(job_.state, listing_)) {
        fail(QString("The address book has no contacts, but %1 cards of the deck were "
                     "synchronized with it: Vellumar does not delete them all from the deck. "
                     "Restore the address book, or remove the synchronization state %2 to send "
                     "the deck to the address book afresh.")
                 .arg(job_.state.followed())
                 .arg(cardsync::statefilename));
        finish();
        return;
    }
    for (const std::string& href : cardsync::tofetch(job_.state, listing_))
        fetching_ << QString::fromStdString(href);
    // Rounds up to whole batches: 251 contacts give (251 + 249) / 250 = 2, and none give 0.
    total_ = static_cast<int>(fetching_.size() + batch - 1) / batch;
    fetchnext();
}

void SyncRun::fetchnext() {
    while (!stopping_ && inflight_ < atonce_ && fetched_at_ < fetching_.size()) {
        const QStringList hrefs = fetching_.mid(fetched_at_, batch);
        // The hrefs are kept decoded, but inside the request's XML they must be encoded paths.
        QStringList encoded;
        for (const QString& href : hrefs)
            encoded << target(href.toStdString()).path(QUrl::FullyEncoded);
        // Moved on before the request is sent, so the next turn of the loop takes the following
        // batch.
        fetched_at_ += static_cast<int>(hrefs.size());
        ++inflight_;
        client_.send(
            "REPORT", job_.book, davxml::multiget(encoded), with(xml, "Depth", "1"),
            [this, hrefs](const DavReply& r) {
                --inflight_;
                QString problem;
                const auto ms = multistatus(r, problem);
                if (!ms && r.status == 207) {
                    // One contact the server cannot put into XML spoils its whole list: each is
                    // asked for on its own, as the vCard it is.
                    fetchonebyone(hrefs);
                } else if (!ms) {
                    fail(r.ok() ? "The server's contacts cannot be read: " + problem : explain(r));
                } else {
                    QSet<QString> answered;
                    for (const davxml::Response& resp : ms->responses) {
                        const QString href = normal(resp.href);
                        answered.insert(href);
                        cardsync::Fetched f;
                        f.href = href.toStdString();
                        // An entry without address data counts as missing too, as there is no card
                        // to merge.
                        f.missing = resp.status == 404 || !resp.hasaddressdata;
                        f.etag = bytes(resp.etag);
                        f.vcard = bytes(resp.addressdata);
                        fetched_.push_back(std::move(f));
                    }
                    // Contacts the server passed over in silence are recorded as missing, so each
                    // href asked for has an entry when the plan is made.
                    for (const QString& href : hrefs)
                        if (!answered.contains(href))
                            fetched_.push_back({href.toStdString(), {}, {}, true});
                    step();
                }
                // After fetchonebyone() the count already includes the single requests, so this
                // call cannot start the plan too early.
                fetchended();
            });
    }
    // Reached with nothing to fetch, when no reply would come to move the run on.
    if (inflight_ == 0 && !stopping_ && fetched_at_ >= fetching_.size()) plan();
}

void SyncRun::fetchonebyone(const QStringList& hrefs) {
    // The whole batch is sent at once and counted in inflight_, which holds back further multigets
    // until the count falls below atonce_.
    for (const QString& href : hrefs) {
        ++inflight_;
        client_.send("GET", target(href.toStdString()), {}, {}, [this, href](const DavReply& r) {
            --inflight_;
            // A contact deleted since the listing is no failure; it is recorded as missing. Other
            // statuses than 200 stop the run.
            const bool gone = r.status == 404 || r.status == 410;
            if (r.status == 200 || gone)
                fetched_.push_back({href.toStdString(), bytes(r.etag), bytes(r.body), gone});
            else
                fail(explain(r));
            fetchended();
        });
    }
    // One step for the whole batch, as total_ counts batches and not contacts.
    step();
}

// One fetch has ended: the next, or the plan once all have.
void SyncRun::fetchended() {
    // When stopping, requests still open are waited for; the last of them finishes the run.
    if (inflight_ == 0 && (stopping_ || fetched_at_ >= fetching_.size())) {
        if (stopping_)
            finish();
        else
            plan();
    } else {
        fetchnext();
    }
}

void SyncRun::plan() {
    outcome_.plan = cardsync::decide(job_.state, job_.deck, listing_, fetched_, job_.conversion,
                                     bookpath_.toStdString(), job_.room);
    // outcomes runs parallel to plan.items: the same index means the same contact in both, which
    // mayrun() and the replies rely on.
    outcome_.outcomes.assign(outcome_.plan.items.size(), {});
    outcome_.planned = true;
    phases_ = cardsync::operationphases(outcome_.plan);
    // The total is now known: after 2 batches, with 3 operations in the first phase and 4 in the
    // second, it is 2 + 3 + 4 = 9.
    total_ = done_ + static_cast<int>(phases_[0].size() + phases_[1].size());
    emit progress(done_, total_);
    sendnext();
}

void SyncRun::sendnext() {
    while (!stopping_ && inflight_ < atonce_ && phase_ < phases_.size()) {
        if (next_ >= phases_[phase_].size()) {
            // The last reply of the phase calls sendnext() again, and that call moves on.
            if (inflight_ > 0) return;  // a phase ends before the next begins
            ++phase_;
            next_ = 0;
            continue;
        }
        const std::size_t i = phases_[phase_][next_++];
        // Asks, from the outcomes so far, whether this operation may still be sent. A skipped one
        // keeps its blank outcome but counts as a step, so progress reaches the total.
        if (!cardsync::mayrun(outcome_.plan, i, outcome_.outcomes)) {
            step();
            continue;
        }
        const cardsync::ServerOp& op = *outcome_.plan.items[i].op;
        DavClient::Headers headers;
        QByteArray method = "PUT";
        if (op.kind == cardsync::ServerOp::remove)
            method = "DELETE";
        else
            headers.append({QByteArray("Content-Type"), QByteArray("text/vcard; charset=utf-8")});
        // The conditions protect changes made on the server meanwhile: a creation succeeds only if
        // nothing has that address, and a change or removal only if the ETag still matches.
        // Without a known ETag the request goes out unconditionally.
        if (op.kind == cardsync::ServerOp::create)
            headers.append({QByteArray("If-None-Match"), QByteArray("*")});
        else if (!op.etag.empty())
            headers.append({QByteArray("If-Match"), utf8(op.etag)});
        ++inflight_;
        client_.send(method, target(op.href), utf8(op.vcard), headers,
                     [this, i, kind = op.kind](const DavReply& r) {
                         --inflight_;
                         cardsync::Outcome& o = outcome_.outcomes[i];
                         // Removing a contact that is already gone has reached its goal, so 404
                         // counts as done.
                         if (r.ok() || (kind == cardsync::ServerOp::remove && r.status == 404)) {
                             o.done = true;
                             o.etag = bytes(r.etag);
                         } else if (r.status == 412) {
                             // 412 means a condition failed because the server's side has changed.
                             // This one operation is put off and the run goes on with the others.
                             o.postponed = true;
                         } else {
                             fail(explain(r));
                         }
                         step();
                         // After a failure the replies still open are recorded as well, and the
                         // last one ends the run.
                         if (stopping_ && inflight_ == 0) {
                             finish();
                             return;
                         }
                         sendnext();
                     });
    }
    // Also reached at once when the plan has no operations. complete stays false after a failure,
    // which tells the caller that work remains.
    if (!stopping_ && inflight_ == 0 && phase_ >= phases_.size()) {
        outcome_.complete = true;
        finish();
    }
}

}  // namespace platform
