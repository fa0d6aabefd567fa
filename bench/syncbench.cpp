/*
 * Times the first upload of a deck by the program's sync command against vdirsyncer uploading the
 * same cards, each into an empty address book on one local Radicale server. Setting up the deck,
 * the vCards and the configuration stays outside both clocks. The counts on the server are checked
 * at the end, so times are returned only when both sides uploaded as many entries as there are
 * cards.
 */
#include "bench/syncbench.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "deck/deckfile.h"
#include "deck/settings.h"
#include "platform/synccommand.h"
#include "sync/contactsconversion.h"
#include "tests/support/radicale.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Throws instead of exiting, so the server object is destroyed on the way out.
void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

}  // namespace

SyncTimes syncbench(const std::vector<std::string>& cards, const std::filesystem::path& dir) {
    SyncTimes times;
    // Without the tools the times stay unmeasured and the reason is returned, which lets the
    // caller go on with other measures.
    if (!testsupport::Radicale::available() || access("/usr/bin/vdirsyncer", X_OK) != 0) {
        times.skipped = "needs Debian's radicale and vdirsyncer";
        return times;
    }
    testsupport::Radicale server;
    server.makebook("ours");
    server.makebook("peer");

    // Ours: vellumar --sync in a deck of its own.
    const std::filesystem::path deckdir = dir / "sync-deck";
    std::filesystem::create_directory(deckdir);
    deck::CardTable table;
    table.insertall(std::vector<deck::CardText>(cards.begin(), cards.end()));
    check(deck::savecards(table, deckdir).ok, "cannot save the deck");
    deck::writesyncaccount((deckdir / deck::settingsfilename).string(),
                           {server.base() + "/alice/ours/", testsupport::Radicale::user});
    const std::filesystem::path was = std::filesystem::current_path();
    // The command is given no deck path, so it has to run from the deck's directory.
    std::filesystem::current_path(deckdir);
    // The account file above holds only the address and user; the password comes as a line on the
    // command's input.
    std::istringstream in(std::string(testsupport::Radicale::password) + "\n");
    std::ostringstream out, err;
    // Writable arrays, because argv takes char pointers that are not const; the closing null is
    // not counted in the 3.
    char a0[] = "vellumar", a1[] = "--sync", a2[] = "--password-stdin";
    char* argv[] = {a0, a1, a2, nullptr};
    auto start = Clock::now();
    const int status = platform::synccommand(3, argv, in, out, err);
    times.ours = since(start);
    // Restored before the status is checked, so that a failed sync does not leave the process in
    // the deck's directory.
    std::filesystem::current_path(was);
    check(status == 0, "vellumar --sync failed: " + err.str());

    // The peer: the same cards as the same vCards in a folder, which vdirsyncer uploads.
    const std::filesystem::path folder = dir / "sync-peer";
    std::filesystem::create_directory(folder);
    const cardsync::Conversion conversion = cardsync::contactsconversion();
    int n = 0;
    for (const std::string& card : cards) {
        // The running number keeps the uids of identical cards apart: the first two cards end in
        // -1 and -2, and are stored as 1.vcf and 2.vcf.
        const std::string uid = conversion.uidofcard(card, 1) + "-" + std::to_string(++n);
        testsupport::writefile(folder / (std::to_string(n) + ".vcf"),
                               conversion.vcardofcard(card, uid));
    }
    const std::filesystem::path config = dir / "vdirsyncer.conf";
    testsupport::writefile(
        config, "[general]\nstatus_path = \"" + (dir / "sync-status").string() +
                    "\"\n\n[pair bench]\na = \"local\"\nb = \"server\"\ncollections = null\n"
                    "conflict_resolution = \"a wins\"\n\n[storage local]\ntype = \"filesystem\"\n"
                    "path = \"" +
                    folder.string() +
                    "\"\nfileext = \".vcf\"\n\n[storage server]\n"
                    "type = \"carddav\"\nurl = \"" +
                    server.base() +
                    "/alice/peer/\"\n"
                    "username = \"" +
                    testsupport::Radicale::user + "\"\npassword = \"" +
                    testsupport::Radicale::password + "\"\n");
    const std::string vdirsyncer = "vdirsyncer -v ERROR -c '" + config.string() + "' ";
    // Discovery has to come before the first sync and is not timed. With input from /dev/null, a
    // question gets end of file instead of waiting for an answer.
    check(std::system((vdirsyncer + "discover >/dev/null 2>&1 </dev/null").c_str()) == 0,
          "vdirsyncer discover failed");
    start = Clock::now();
    const int peer = std::system((vdirsyncer + "sync >/dev/null 2>&1 </dev/null").c_str());
    // Includes starting a shell and vdirsyncer, while the time of ours is that of a call within
    // this process.
    times.peer = since(start);
    check(peer == 0, "vdirsyncer sync failed");
    check(server.contents("ours").size() == cards.size(), "not every card reached the server");
    check(server.contents("peer").size() == cards.size(), "vdirsyncer did not upload every card");
    return times;
}

}  // namespace bench
