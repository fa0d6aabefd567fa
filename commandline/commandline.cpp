/*
 * Turns a command line into one export, import or query on the deck in the current directory, with
 * results on one stream and troubles on the other. Parsing comes first and touches no file: it
 * yields a command with its value, or a problem that overrules both. The check for whether a
 * command is wanted and the run itself parse separately, so they agree as long as they get the
 * same arguments. Export, import and query load the deck through one shared reader, which also
 * tells whether the deck loaded only in part. Import alone takes the deck lock and changes the
 * deck; export writes another file, and query only prints.
 */
#include "commandline/commandline.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "contacts/contactsfile.h"
#include "contacts/query.h"
#include "deck/cardtable.h"
#include "deck/deckfile.h"
#include "deck/ownfiles.h"
#include "deck/decklock.h"

namespace commandline {

namespace {

// With no problem beside it, none means the card window.
enum class Command { none, exportcards, importcards, query, help, version };

struct Arguments {
    Command command = Command::none;
    // The file name or search text; it stays empty for help and version, which take none.
    std::string value;
    std::string format;  // of an export: "vcard3", "vcard4" or "csv"; else by the ending
    std::string problem;  // the arguments ask for nothing this program does
};

constexpr std::string_view usage =
    "Usage: vellumar                  the card window\n"
    "       vellumar --export FILE    every card to FILE: vCard 3.0 (.vcf) or CSV (.csv)\n"
    "                [--format vcard3|vcard4|csv]  the type, whatever the ending\n"
    "       vellumar --import FILE    every contact of a vCard or CSV file into the deck\n"
    "       vellumar --query TEXT     the e-mail addresses of the cards that hold TEXT\n"
    "       vellumar --sync [--password-stdin]  the deck synchronised with its address book\n"
    "The deck is vellumar.db in the current directory.\n";

// Takes the part before any "=", matched exactly and with case. None is no error yet: parse()
// decides later whether the argument was the toolkit's or a mistake.
Command commandof(std::string_view arg) {
    if (arg == "--export") return Command::exportcards;
    if (arg == "--import") return Command::importcards;
    if (arg == "--query") return Command::query;
    if (arg == "--help" || arg == "-h") return Command::help;
    if (arg == "--version") return Command::version;
    return Command::none;
}

// The toolkit's own options, for the window, which it takes with one dash or two ("-style" or
// "--style", with "=" or not).
bool toolkitoption(std::string_view name) {
    static const std::unordered_set<std::string_view> names = {
        "style",   "stylesheet", "widgetcount", "reverse",  "qmljsdebugger", "platform",
        "platformpluginpath",    "platformtheme",         "plugin",   "qwindowgeometry",
        "qwindowicon",           "qwindowtitle",          "session",  "display",
        "geometry", "dialogs",   "fontengine",  "name",     "title",    "visual",
        "ncols",    "cmap",      "im",          "inputstyle", "nograb", "dograb",
        "sync",     "fn",        "font",        "bg",       "background", "fg",
        "foreground", "btn",     "button"};
    // Two dashes are brought down to one before the lookup: "--style" and "-style" both look up
    // "style", while "---style" looks up "-style" and fails, and a plain "style" has no dash to
    // pass the test.
    if (name.starts_with("--")) name.remove_prefix(1);
    return name.starts_with("-") && names.contains(name.substr(1));
}

// The command asked for and its file or text, as "--export FILE" or "--export=FILE".
Arguments parse(int argc, char** argv) {
    Arguments a;
    std::string_view other;     // the first argument that is not ours
    std::string_view misspelt;  // the first that looks like an option but is no one's
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Split at the first "=" only: "--export=a=b.vcf" gives the name "--export" and the value
        // "a=b.vcf". Without "=", find() gives npos and the name is the whole argument, which is
        // why a name shorter than the argument means a value is attached.
        std::string_view name = arg.substr(0, arg.find('='));
        if (name == "--format") {
            if (name.size() < arg.size())
                a.format = arg.substr(name.size() + 1);
            else if (i + 1 < argc)
                a.format = argv[++i];
            // This also catches "--format=" and a "--format" that ends the line, since both leave
            // the format empty.
            if (a.format != "vcard3" && a.format != "vcard4" && a.format != "csv") {
                a.problem = "--format is vcard3, vcard4 or csv";
                return a;
            }
            continue;
        }
        const Command c = commandof(name);
        if (c == Command::none) {  // the toolkit's, for the window, or a mistake
            // Not refused yet, because a command may still follow and the two cases are judged
            // differently after the loop.
            if (other.empty()) other = arg;
            if (misspelt.empty() && name.starts_with("--") && !toolkitoption(name)) misspelt = arg;
            continue;
        }
        if (a.command != Command::none) {
            a.problem = "give one command at a time";
            return a;
        }
        a.command = c;
        if (c == Command::help || c == Command::version) continue;
        if (name.size() < arg.size()) {
            a.value = arg.substr(name.size() + 1);
        } else if (i + 1 < argc) {
            // The next argument is the value whatever it looks like, so "--export --import"
            // exports to a file named "--import". The increment keeps the loop from reading it
            // again as an option.
            a.value = argv[++i];
        } else {
            a.problem = std::string(name) + " needs " +
                        (c == Command::query ? "a text to look for" : "a file name");
            return a;
        }
        if (a.value.empty()) a.problem = std::string(name) + " needs " +
                                         (c == Command::query ? "a text" : "a file name");
    }
    if (!a.problem.empty()) return a;
    // A command tolerates no stray argument, not even one of the toolkit's: "--export a.vcf -style
    // x" is refused for "-style". Without a command only an unknown "--" option is refused, and
    // "-style x" goes through to the window.
    if (!a.format.empty() && a.command != Command::exportcards)
        a.problem = "--format goes with --export";
    else if (a.command != Command::none && !other.empty())
        a.problem = "unknown argument " + std::string(other);
    else if (a.command == Command::none && !misspelt.empty())
        a.problem = "unknown option " + std::string(misspelt);
    return a;
}

std::string deckpath() {
    return (std::filesystem::current_path() / deck::deckfilename).string();
}

// The number with its noun: 1 gives "1 card", 0 and 2 give "0 cards" and "2 cards". Callers pass a
// phrase with its verb where that must agree too, as "1 contact was".
std::string cards(std::size_t n, const char* one = "card", const char* many = "cards") {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Reads the deck, or says why it cannot be read. A deck that loads only in part is told and
// worked on as far as it loaded: `damaged` is set.
bool readdeck(deck::CardTable& table, bool keep, std::ostream& err, bool& damaged) {
    // Import, which goes on to save the deck, passes keep as true; export and query pass false.
    const deck::LoadReport loaded = keep ? deck::loadcards(table) : deck::readcards(table);
    // A missing deck is no failure here: the table stays empty and the caller decides what that
    // means. Import can then start a deck, while export stops.
    if (!loaded.present && !loaded.missing) {
        err << "vellumar: the deck file " << deckpath() << " cannot be read: " << loaded.reason
            << "\n";
        return false;
    }
    damaged = loaded.partial();
    if (damaged) {
        err << "vellumar: the deck file " << deckpath() << " is damaged ("
            << (loaded.damage.empty() ? cards(static_cast<std::size_t>(loaded.leftout)) +
                                            " beyond the 5000 a deck holds"
                                      : loaded.damage)
            << "); only the " << cards(static_cast<std::size_t>(table.numcards))
            << " before that are used";
        if (!loaded.kept.empty()) err << ", and the file is kept as " << loaded.kept;
        err << ".\n";
    }
    return true;
}

int exportcards(const std::string& file, const std::string& format, std::ostream& out,
                std::ostream& err) {
    // The ending gives a first guess, which may be nothing; a given format then overrides it, so
    // "--export list.txt --format csv" works although the ending says nothing.
    std::optional<contacts::ExportType> type = contacts::typeofname(file);
    if (format == "vcard3") type = contacts::ExportType::vcard30;
    if (format == "vcard4") type = contacts::ExportType::vcard40;
    if (format == "csv") type = contacts::ExportType::csv;
    if (!type) {
        err << "vellumar: name the export " << file << ".vcf (vCard 3.0) or " << file
            << ".csv (CSV), or give --format\n";
        return 2;
    }
    // Checked before the write below, which replaces the named file and would otherwise put the
    // export in place of the deck or the settings.
    if (deck::isownfile(file, std::filesystem::path())) {
        err << "vellumar: " << file << " is one of the files Vellumar keeps its deck and "
            << "settings in; export to another file\n";
        return 1;
    }
    deck::CardTable table;
    bool damaged = false;
    if (!readdeck(table, false, err, damaged)) return 1;
    if (table.numcards == 0 && !damaged) {
        err << "vellumar: there are no cards to export: there is no deck " << deckpath() << "\n";
        return 1;
    }
    const deck::SaveReport written =
        deck::replacefile(file, contacts::exportbytes(table, *type));
    if (!written.ok) {
        err << "vellumar: the cards could not be exported to " << written.file << ": "
            << written.reason << "\n";
        return 1;
    }
    out << "Exported " << cards(static_cast<std::size_t>(table.numcards)) << " to " << file
        << ".\n";
    // The file has been written by now, but a script must still learn that it lacks the cards the
    // damage took.
    return damaged ? 1 : 0;
}

int importcards(const std::string& file, std::ostream& out, std::ostream& err) {
    // The lock lives until the function returns, so it spans both the reading and the saving of
    // the deck; ending it sooner would let another program change the deck in between.
    const deck::DeckLock lock({});
    if (lock.state() == deck::DeckLock::State::inuse) {
        err << "vellumar: Vellumar has the deck " << deckpath()
            << " open; close it, then import again\n";
        return 1;
    }
    // Leftovers are cleared only with the lock really held. In a state that is neither inuse nor
    // held the import still goes on, with just the warning.
    if (lock.state() == deck::DeckLock::State::held) deck::removeleftovers();
    if (const std::string warning = lock.warning(); !warning.empty())
        err << "vellumar: " << warning << "\n";
    const contacts::FileBytes bytes = contacts::readcontactsfile(file);
    if (!bytes.ok) {
        err << "vellumar: " << file << " cannot be read: " << bytes.reason << "\n";
        return 1;
    }
    // The contacts file is read and understood before the deck is loaded, so a bad file ends the
    // import without the deck being read.
    auto imported = contacts::importcards(bytes.bytes, file);
    if (const auto* refused = std::get_if<std::string>(&imported)) {
        err << "vellumar: " << file << " cannot be imported: " << *refused << "\n";
        return 1;
    }
    deck::CardTable table;
    bool damaged = false;
    if (!readdeck(table, true, err, damaged)) return 1;

    // The deck's cards before the import: a file may hold the same contact twice, as a deck may.
    std::unordered_set<std::string_view> held;
    // Cards count from 1. The set holds views of the table's own texts, not copies, so the table
    // must not change until the loop below has finished with the set.
    for (int k = 1; k <= table.numcards; ++k) held.insert(table.card(k));
    std::vector<deck::CardText> added;
    std::size_t duplicates = 0, leftout = 0, unreadable = 0, cut = 0, replaced = 0;
    std::string first;  // the first contact that could not be read
    std::size_t number = 0;
    for (contacts::ImportResult& r : std::get<std::vector<contacts::ImportResult>>(imported)) {
        // Counts broken contacts too, so the number in the message is the contact's place in the
        // file.
        ++number;
        if (const auto* broken = std::get_if<contacts::BrokenContact>(&r)) {
            if (unreadable++ == 0)
                first = "contact " + std::to_string(number) +
                        (broken->name.empty() ? "" : " (\"" + broken->name + "\")") + ": " +
                        broken->reason;
            continue;
        }
        auto& card = std::get<contacts::ComposedCard>(r);
        // Compares the finished card, after any cutting and replacing, byte for byte. The test
        // stands before the one for a full deck, so a contact already held is never counted as
        // left out.
        if (held.contains(card.text)) {
            ++duplicates;
            continue;
        }
        // The table does not grow during the loop, so the waiting cards are added to its count.
        // With room for two and five readable contacts of which one is held, two are added and two
        // left out.
        if (table.numcards + added.size() >= static_cast<std::size_t>(deck::maxcards)) {
            ++leftout;
            continue;
        }
        // Reached only by cards that will be added, so the totals leave out duplicates and cards
        // without room.
        cut += card.cut;
        replaced += card.replaced;
        added.emplace_back(std::move(card.text));
    }
    // Taken before the vector is moved into the table, after which its size says nothing reliable.
    // At zero the deck is not saved at all.
    const std::size_t count = added.size();
    if (count > 0) {
        table.insertall(std::move(added));
        table.deckchanged = true;
        const deck::SaveReport saved = deck::savecards(table);
        if (!saved.ok) {
            err << "vellumar: the cards could not be saved to " << saved.file << ": "
                << saved.reason << "; nothing was imported, and the deck is as it was\n";
            return 1;
        }
    }
    out << "Imported " << cards(count) << " from " << file << ".\n";
    if (duplicates) out << cards(duplicates, "contact was", "contacts were") << " in the deck already.\n";
    if (cut) out << cards(cut, "card was", "cards were") << " longer than a card holds and cut to fit.\n";
    if (replaced)
        out << cards(replaced, "card has", "cards have")
            << " characters that Windows-1252 lacks, as \"?\".\n";
    if (leftout)
        err << "vellumar: the deck is full: " << cards(leftout, "contact was", "contacts were")
            << " left out\n";
    if (unreadable)
        err << "vellumar: " << cards(unreadable, "contact", "contacts") << " of " << file
            << " could not be read; the first was " << first << "\n";
    // Status 1 can come with cards imported: it says that something was lost on the way.
    // Duplicates, cut cards and replaced characters are reported but still count as success.
    return leftout || unreadable || damaged ? 1 : 0;
}

int query(const std::string& text, std::ostream& out, std::ostream& err) {
    deck::CardTable table;
    bool damaged = false;
    if (!readdeck(table, false, err, damaged)) return 1;
    const std::vector<contacts::QueryAddress> found = contacts::queryaddresses(table, text);
    // The first line is for the mail program to show; tabs inside a field would end it. No
    // control character reaches the terminal or the mail program: a deck's cards may hold any.
    auto field = [](std::string s) {
        std::string shown;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            const bool c1 = c == 0xC2 && i + 1 < s.size() &&  // U+0080 to U+009F in UTF-8
                            (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80;
            if (c < 0x20 || c == 0x7F || c1) {
                shown += ' ';
                // Skips the second byte as well, so the pair becomes one space and no stray half
                // of a character is left behind.
                i += c1 ? 1 : 0;
            } else {
                shown += s[i];
            }
        }
        return shown;
    };
    // The first line is printed even when nothing is found, on the output and not as an error,
    // since the mail program shows it.
    if (found.empty()) {
        out << "Vellumar: no e-mail address on a card that holds \"" << field(text) << "\"\n";
        return 1;
    }
    out << "Vellumar: " << cards(found.size(), "address", "addresses") << " for \""
        << field(text) << "\"\n";
    for (const contacts::QueryAddress& a : found)
        out << field(a.address) << '\t' << field(a.name) << '\t' << field(a.label) << '\n';
    return 0;
}

}  // namespace

bool wanted(int argc, char** argv) {
    const Arguments a = parse(argc, argv);
    // A mistake counts as wanted, so that run() reports it instead of the window opening:
    // "--exprot x" is true here and ends with status 2 there, while "-style x" is false.
    return a.command != Command::none || !a.problem.empty();
}

int run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Arguments a = parse(argc, argv);
    if (!a.problem.empty()) {
        err << "vellumar: " << a.problem << "\n" << usage;
        return 2;
    }
    switch (a.command) {
        case Command::exportcards: return exportcards(a.value, a.format, out, err);
        case Command::importcards: return importcards(a.value, out, err);
        case Command::query: return query(a.value, out, err);
        case Command::help: out << usage; return 0;
        case Command::version: out << "Vellumar v 2.0\n"; return 0;
        case Command::none: break;
    }
    // Reached only when no command was given and nothing was wrong, the very case in which
    // wanted() is false.
    return 2;
}

}  // namespace commandline
