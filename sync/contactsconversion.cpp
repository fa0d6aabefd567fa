/*
 * Builds the three closures through which decide in sync/merge.cpp turns cards into vCards and
 * back; they hold no state, and a vCard that cannot be read comes back as a problem text, not an
 * exception.
 */
#include "sync/contactsconversion.h"

#include <variant>

#include "contacts/cardcontact.h"
#include "contacts/vcardreader.h"
#include "contacts/vcardwriter.h"

namespace cardsync {

Conversion contactsconversion() {
    Conversion c;
    // Equal cards are told apart by occurrence, counted from 1; decide raises it until the
    // resulting href is free.
    c.uidofcard = [](std::string_view card, int occurrence) {
        return contacts::carduid(card, occurrence);
    };
    c.vcardofcard = [](std::string_view card, std::string_view uid) {
        std::string out;
        contacts::appendvcard(out, card, contacts::VcardVersion::v30, uid);
        return out;
    };
    c.cardofvcard = [](std::string_view vcard) {
        Conversion::Read read;
        auto contacts = contacts::readvcards(vcard);
        if (const auto* refused = std::get_if<std::string>(&contacts)) {
            read.problem = *refused;
            return read;
        }
        auto& all = std::get<std::vector<contacts::ContactResult>>(contacts);
        // A tie pairs one href with one card, so an empty vCard or one with two contacts is
        // refused whole.
        if (all.size() != 1) {
            read.problem = "it holds " + std::to_string(all.size()) + " contacts, not one";
            return read;
        }
        if (const auto* broken = std::get_if<contacts::BrokenContact>(&all.front())) {
            read.problem = broken->reason;
            return read;
        }
        const auto& contact = std::get<contacts::Contact>(all.front());
        const std::optional<contacts::ComposedCard> card = contacts::cardofcontact(contact);
        if (!card) {
            read.problem = "it holds no text a card could show";
            return read;
        }
        read.ok = true;
        // A partial card still counts as read; decide passes the flag on with the deck change.
        read.partial = card->picture || card->cut || card->replaced;
        read.card = card->text;
        read.uid = contact.uid;
        return read;
    };
    return c;
}

}  // namespace cardsync
