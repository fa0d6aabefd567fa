#include "sync/merge.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace cardsync {

namespace {

// Texts to indices, each index handed out once.
class TextPool {
public:
    void add(std::string_view text, int index) { byText_[text].push_back(index); }
    // An index of a text not yet taken, or -1.
    int take(std::string_view text) {
        const auto found = byText_.find(text);
        if (found == byText_.end() || found->second.empty()) return -1;
        const int index = found->second.front();
        found->second.erase(found->second.begin());
        return index;
    }

private:
    std::unordered_map<std::string_view, std::vector<int>> byText_;
};

enum class Side { same, changed, gone, unreadable };

// A card of the deck that no tie follows, or a card this run adds (a conflict copy): it goes to
// the server unless the server has it already.
struct NewCard {
    std::string text;
    int deckindex = -1;     // the untied card of the deck it is; -1 for a card still to insert
    int tie = -1;           // the tie it keeps (a card changed here, deleted there)
    std::string uid, href;  // where it goes back to, for a tie kept
    int conflict = -1;      // the item that replaces the server's version once this copy is safe
    bool settled = false;
};

struct Remote {
    const Fetched* fetched = nullptr;
    Conversion::Read read;
};

// The name a new contact gets on the server: its UID, in the characters every server keeps as
// they are ("urn:uuid:" and the like dropped).
std::string resourcename(std::string_view uid) {
    if (uid.starts_with("urn:uuid:")) uid.remove_prefix(9);
    std::string name;
    for (const char c : uid)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'
                    ? c
                    : '-';
    return name + ".vcf";
}

}  // namespace

bool emptiedbook(const SyncState& state, const Listing& listing) {
    if (state.followed() == 0 || !listing.present.empty()) return false;
    // A listing of the changes only: every contact the state knows has gone.
    return listing.complete || std::all_of(state.ties.begin(), state.ties.end(), [&](const Tie& t) {
               return t.gone || listing.gone.contains(t.href);
           });
}

std::vector<std::string> tofetch(const SyncState& state, const Listing& listing) {
    std::unordered_map<std::string_view, const Tie*> byhref;
    for (const Tie& t : state.ties) byhref.emplace(t.href, &t);
    std::vector<std::string> hrefs;
    std::unordered_set<std::string_view> chosen;
    for (const auto& [href, etag] : listing.present) {
        const auto tie = byhref.find(href);
        if (tie == byhref.end() || tie->second->etag != etag || etag.empty()) {
            hrefs.push_back(href);
            chosen.insert(href);
        }
    }
    for (const std::string& href : state.recheck) {
        if (chosen.contains(href) || listing.gone.contains(href)) continue;
        if (listing.complete && !listing.present.contains(href)) continue;
        hrefs.push_back(href);
        chosen.insert(href);
    }
    return hrefs;
}

std::string conflictcopy(std::string_view card) {
    const std::size_t eol = card.find("\r\n");
    std::string copy(card.substr(0, eol));
    copy += conflictmark;
    if (eol != std::string_view::npos)
        copy += card.substr(eol);
    else
        copy += "\r\n";
    return copy;
}

Plan decide(const SyncState& state, const std::vector<std::string>& deck, const Listing& listing,
            const std::vector<Fetched>& fetched, const Conversion& conversion,
            const std::string& bookpath, int room) {
    Plan plan;
    plan.token = listing.token;
    plan.book = state.book;
    Summary& summary = plan.summary;
    auto unreadable = [&](const std::string& href, const std::string& problem) {
        if (summary.unreadable++ == 0) summary.firstproblem = href + ": " + problem;
        plan.recheck.push_back(href);
    };

    // The server's side: each contact fetched, read once.
    std::unordered_map<std::string_view, Remote> remote;
    for (const Fetched& f : fetched) {
        Remote r{&f, {}};
        if (!f.missing) r.read = conversion.cardofvcard(f.vcard);
        remote.emplace(f.href, std::move(r));
    }

    // The deck's side: the card each tie follows, and the cards no tie follows.
    TextPool decktexts;
    for (std::size_t k = 0; k < deck.size(); ++k) decktexts.add(deck[k], static_cast<int>(k));
    std::vector<bool> tied(deck.size(), false);
    std::vector<int> tiecard(state.ties.size(), -1);
    for (std::size_t i = 0; i < state.ties.size(); ++i) {
        if (state.ties[i].gone) continue;
        tiecard[i] = decktexts.take(state.ties[i].local);
        if (tiecard[i] >= 0) tied[static_cast<std::size_t>(tiecard[i])] = true;
    }
    const std::unordered_set<std::string_view> alltexts(deck.begin(), deck.end());
    TextPool untiedcards;  // what a card to be inserted may find in the deck already
    std::vector<bool> used(deck.size(), false);
    for (std::size_t k = 0; k < deck.size(); ++k)
        if (!tied[k]) untiedcards.add(deck[k], static_cast<int>(k));

    // Names already in use on the server, so that a new contact never lands on one.
    std::unordered_set<std::string> hrefs;
    for (const Tie& t : state.ties) hrefs.insert(t.href);
    for (const auto& [href, etag] : listing.present) hrefs.insert(href);
    for (const Fetched& f : fetched) hrefs.insert(f.href);

    std::unordered_set<std::string_view> tiedhrefs;
    for (const Tie& t : state.ties) tiedhrefs.insert(t.href);

    int removals = 0;
    std::vector<NewCard> newcards;
    auto add = [&](Item item) {
        plan.items.push_back(std::move(item));
        return static_cast<int>(plan.items.size()) - 1;
    };

    // Each tie: what changed on either side since they last agreed.
    struct Decision {
        int tie;
        Side here, there;
        const Fetched* f;
        const Conversion::Read* read;
    };
    std::vector<Decision> decisions;
    for (std::size_t i = 0; i < state.ties.size(); ++i) {
        const Tie& t = state.ties[i];
        Decision d{static_cast<int>(i), Side::same, Side::same, nullptr, nullptr};
        d.here = tiecard[i] < 0 ? Side::gone : t.local == t.base ? Side::same : Side::changed;
        if (const auto r = remote.find(t.href); r != remote.end()) {
            d.f = r->second.fetched;
            d.read = &r->second.read;
            if (d.f->missing)
                d.there = Side::gone;
            else if (!d.read->ok)
                d.there = Side::unreadable;
            else if (d.read->card != t.base)
                d.there = Side::changed;
        } else if (listing.complete ? !listing.present.contains(t.href)
                                    : listing.gone.contains(t.href)) {
            d.there = Side::gone;
        }
        if (d.here == Side::same && d.there == Side::gone) ++removals;
        decisions.push_back(d);
    }
    room += removals;

    for (const Decision& d : decisions) {
        const Tie& t = state.ties[static_cast<std::size_t>(d.tie)];
        const std::string etagnow = d.f && !d.f->missing ? d.f->etag : t.etag;
        Tie agreed = t;  // the tie once both sides hold `text`
        auto agreeing = [&](const std::string& text, const std::string& etag) {
            agreed.base = agreed.local = text;
            agreed.etag = etag;
            agreed.gone = false;
            if (d.read && !d.read->uid.empty()) agreed.uid = d.read->uid;
            return agreed;
        };
        if (d.there == Side::unreadable) {
            unreadable(t.href, d.read->problem);
            continue;
        }
        Item item;
        item.tie = d.tie;
        if (d.here == Side::same && d.there == Side::same) {
            if (etagnow == t.etag) continue;
            item.result = agreeing(t.base, etagnow);  // the same text under a new ETag
        } else if (d.here == Side::changed && d.there == Side::same) {
            item.op = ServerOp{ServerOp::replace, t.href, etagnow,
                               conversion.vcardofcard(t.local, t.uid)};
            item.result = agreeing(t.local, {});
            item.count = Count::replaced;
        } else if (d.here == Side::gone && d.there == Side::same) {
            item.op = ServerOp{ServerOp::remove, t.href, etagnow, {}};
            item.count = Count::deletedthere;
        } else if (d.here == Side::same && d.there == Side::changed) {
            item.deck = {DeckChange::replace, t.local, d.read->card};
            item.partial = d.read->partial;
            item.result = agreeing(d.read->card, etagnow);
            item.count = Count::changedhere;
        } else if (d.here == Side::changed && d.there == Side::changed) {
            if (d.read->card == t.local) {
                item.result = agreeing(t.local, etagnow);
            } else {
                // Both changed: the deck keeps its card, which replaces the server's version
                // once the server's version is safe as a card of its own.
                std::string copytext = conflictcopy(d.read->card);
                if (alltexts.contains(copytext)) {
                    // Kept as a copy by a run that stopped before it could replace it.
                    item.op = ServerOp{ServerOp::replace, t.href, etagnow,
                                       conversion.vcardofcard(t.local, t.uid)};
                    item.result = agreeing(t.local, {});
                    item.count = Count::replaced;
                    add(std::move(item));
                    continue;
                }
                if (room <= 0) {
                    ++summary.leftout;
                    plan.recheck.push_back(t.href);
                    continue;
                }
                --room;
                item.op = ServerOp{ServerOp::replace, t.href, etagnow,
                                   conversion.vcardofcard(t.local, t.uid)};
                item.result = agreeing(t.local, {});
                item.count = Count::replaced;
                NewCard copy;
                copy.text = std::move(copytext);
                copy.conflict = add(std::move(item));
                newcards.push_back(std::move(copy));
                continue;
            }
        } else if (d.here == Side::gone && d.there == Side::changed) {
            // Deleted here, changed there: the change is kept.
            const int k = untiedcards.take(d.read->card);
            if (k >= 0) {
                used[static_cast<std::size_t>(k)] = true;
            } else if (room > 0) {
                --room;
                item.deck = {DeckChange::insert, {}, d.read->card};
                item.partial = d.read->partial;
            } else {
                ++summary.leftout;
                plan.recheck.push_back(t.href);
                continue;
            }
            item.result = agreeing(d.read->card, etagnow);
            item.claims = k >= 0;
            item.count = Count::received;
        } else if (d.here == Side::same && d.there == Side::gone) {
            item.deck = {DeckChange::remove, t.local, {}};
            item.count = Count::deletedhere;
        } else if (d.here == Side::changed && d.there == Side::gone) {
            // Changed here, deleted there: the card goes back, under its own UID.
            NewCard back;
            back.text = t.local;
            back.deckindex = tiecard[static_cast<std::size_t>(d.tie)];
            back.tie = d.tie;
            back.uid = t.uid;
            back.href = t.href;
            used[static_cast<std::size_t>(back.deckindex)] = true;
            newcards.push_back(std::move(back));
            continue;
        }
        // (gone on both sides: the tie just ends)
        add(std::move(item));
    }

    // The cards no tie follows, after the conflict copies that may be among them already.
    for (NewCard& copy : newcards) {
        if (copy.conflict < 0 || copy.deckindex >= 0) continue;
        const int k = untiedcards.take(copy.text);
        if (k >= 0) {
            used[static_cast<std::size_t>(k)] = true;
            copy.deckindex = k;
        }
    }
    std::vector<int> occurrence(deck.size(), 0);
    {
        std::unordered_map<std::string_view, int> seen;
        for (std::size_t k = 0; k < deck.size(); ++k)
            if (!tied[k]) occurrence[k] = ++seen[deck[k]];
    }
    for (std::size_t k = 0; k < deck.size(); ++k) {
        if (tied[k] || used[k]) continue;
        NewCard card;
        card.text = deck[k];
        card.deckindex = static_cast<int>(k);
        newcards.push_back(std::move(card));
    }

    // Contacts new on the server, in the order fetched.
    std::vector<const Fetched*> arrivals;
    TextPool arrivaltexts;
    for (const Fetched& f : fetched) {
        if (f.missing || tiedhrefs.contains(f.href)) continue;
        const Conversion::Read& read = remote.at(f.href).read;
        if (!read.ok) {
            unreadable(f.href, read.problem);
            continue;
        }
        arrivaltexts.add(read.card, static_cast<int>(arrivals.size()));
        arrivals.push_back(&f);
    }
    std::vector<bool> arrived(arrivals.size(), false);
    auto tieto = [&](const Fetched& f, const std::string& text, const std::string& uid) {
        const Conversion::Read& read = remote.at(f.href).read;
        return Tie{read.uid.empty() ? uid : read.uid, f.href, f.etag, text, text, false};
    };

    // A card and a contact of the same text are one: a card sent or taken by a run that was
    // cut short, or the same address added on both sides.
    for (NewCard& card : newcards) {
        const int a = arrivaltexts.take(card.text);
        if (a < 0) continue;
        arrived[static_cast<std::size_t>(a)] = true;
        card.settled = true;
        Item item;
        item.tie = card.tie;
        item.result = tieto(*arrivals[static_cast<std::size_t>(a)], card.text, card.uid);
        item.claims = card.deckindex >= 0 && card.tie < 0;
        if (card.deckindex < 0) item.deck = {DeckChange::insert, {}, card.text};
        if (card.conflict >= 0) item.count = Count::conflict;
        add(std::move(item));
    }

    // The rest go to the server under a name of their own: a card's UID comes from its text,
    // so a card sent by a run that was cut short is found under it.
    std::unordered_map<std::string, int> arrivalbyhref;
    for (std::size_t a = 0; a < arrivals.size(); ++a)
        if (!arrived[a]) arrivalbyhref.emplace(arrivals[a]->href, static_cast<int>(a));
    for (NewCard& card : newcards) {
        if (card.settled) continue;
        std::string uid = card.uid, href = card.href;
        if (uid.empty()) {
            int n = card.deckindex >= 0 && card.conflict < 0
                        ? occurrence[static_cast<std::size_t>(card.deckindex)]
                        : 1;
            uid = conversion.uidofcard(card.text, n);
            href = bookpath + resourcename(uid);
            if (const auto a = arrivalbyhref.find(href);
                a != arrivalbyhref.end() && card.conflict < 0 && card.deckindex >= 0) {
                // Sent before, and changed on the server since.
                const Fetched& f = *arrivals[static_cast<std::size_t>(a->second)];
                const std::string& theirs = remote.at(f.href).read.card;
                arrived[static_cast<std::size_t>(a->second)] = true;
                arrivalbyhref.erase(a);
                Item item;
                item.deck = {DeckChange::replace, card.text, theirs};
                item.partial = remote.at(f.href).read.partial;
                item.result = tieto(f, theirs, uid);
                item.claims = true;
                item.count = Count::changedhere;
                add(std::move(item));
                continue;
            }
            while (hrefs.contains(href)) {
                uid = conversion.uidofcard(card.text, ++n);
                href = bookpath + resourcename(uid);
            }
        }
        hrefs.insert(href);
        Item item;
        item.tie = card.tie;
        item.op = ServerOp{ServerOp::create, href, {}, conversion.vcardofcard(card.text, uid)};
        item.result = Tie{uid, href, {}, card.text, card.text, false};
        item.claims = card.deckindex >= 0 && card.tie < 0;
        if (card.deckindex < 0) item.deck = {DeckChange::insert, {}, card.text};
        item.count = card.conflict >= 0 ? Count::conflict : Count::sent;
        const int at = add(std::move(item));
        if (card.conflict >= 0) plan.items[static_cast<std::size_t>(card.conflict)].needs = at;
    }

    // What is left on the server comes into the deck, as far as it has room.
    for (std::size_t a = 0; a < arrivals.size(); ++a) {
        if (arrived[a]) continue;
        const Fetched& f = *arrivals[a];
        if (room <= 0) {
            ++summary.leftout;
            plan.recheck.push_back(f.href);
            continue;
        }
        --room;
        const std::string& text = remote.at(f.href).read.card;
        Item item;
        item.deck = {DeckChange::insert, {}, text};
        item.partial = remote.at(f.href).read.partial;
        item.result = tieto(f, text, conversion.uidofcard(text, 1));
        item.count = Count::received;
        add(std::move(item));
    }
    return plan;
}

}  // namespace cardsync
