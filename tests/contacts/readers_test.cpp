// The vCard and CSV readers on files shaped like the exports of the programs people use, each
// contact as the card it becomes; and what a broken contact or a file of something else gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/contactsfile.h"
#include "tests/support/scratchdir.h"

namespace {

using namespace contacts;

// Each contact as its card (with "|picture", "|cut", "|replaced" behind it when the review
// window is to say so), or "broken [name]: reason"; or "refused: reason".
std::vector<std::string> cardsof(std::string_view file, std::string_view name) {
    // The result must stay in a named variable: the pointer and the reference taken from it below
    // point into it, so calling importcards inside the loop header could leave them dangling.
    auto read = importcards(file, name);
    // A refusal covers the whole file, so it becomes a list of one string. That lets a FileCase
    // expect it in the same field as cards and compare it the same way.
    if (auto* refused = std::get_if<std::string>(&read)) return {"refused: " + *refused};
    std::vector<std::string> out;
    for (const ImportResult& r : std::get<std::vector<ImportResult>>(read)) {
        // get_if gives null when the result is a card. The broken branch has to leave the
        // iteration, because std::get<ComposedCard> below throws std::bad_variant_access on a
        // BrokenContact.
        if (const auto* b = std::get_if<BrokenContact>(&r)) {
            out.push_back("broken [" + b->name + "]: " + b->reason);
            continue;
        }
        const ComposedCard& c = std::get<ComposedCard>(r);
        // The marks come in a fixed order, picture, cut, replaced, and expected strings must keep
        // it: a card both shortened and with substituted characters ends in "|cut|replaced", never
        // the other way round. The text ends in CR LF, so the marks stand on a line of their own.
        out.push_back(c.text + (c.picture ? "|picture" : "") + (c.cut ? "|cut" : "") +
                      (c.replaced ? "|replaced" : ""));
    }
    return out;
}

// Lines joined with CR LF, as most programs write them.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    // The last line gets its CR LF too, so results can be joined end to end into one file, and an
    // empty string in the list gives a blank line. The text is copied here, which is why callers
    // may pass c_str() of a temporary string.
    for (const char* l : lines) s.append(l).append("\r\n");
    return s;
}

struct FileCase {
    // Streamed into the failure message; it is what tells the cases of one table apart.
    const char* what;
    // A std::string, not a C string, because the UTF-16 case holds zero bytes that must reach the
    // reader.
    std::string file;
    std::vector<std::string> cards;
};

void check(const std::vector<FileCase>& cases, const char* name) {
    // EXPECT_EQ lets the remaining cases run after a failure. Comparing whole vectors checks the
    // number and order of contacts as well as their text.
    for (const FileCase& c : cases) EXPECT_EQ(cardsof(c.file, name), c.cards) << c.what;
}

TEST(VcardReader, ShapesOfRealExports) {
    // FF FE marks little-endian UTF-16, so the low byte of each character comes first below.
    std::string utf16 = "\xFF\xFE";
    // Appending a zero byte widens ASCII only: "B" becomes 42 00. The braces matter, since
    // std::string(c, '\0') would instead make c zero bytes.
    for (char c : crlf({"BEGIN:VCARD", "VERSION:3.0", "FN:Wide", "END:VCARD"}))
        utf16 += std::string{c, '\0'};
    // A card runs name, organization, title, address, phones, e-mails, web pages, notes, whatever
    // the order in the file. N wins over FN, giving "Baker, Ann". Unfolding drops the line break
    // and one blank: "12 Long" and "  Road" join as "12 Long Road", but "chris" and a tab before
    // "dale" as "chrisdale". Without a state the postal code precedes the city, "10115 Berlin";
    // with one it is "Springfield, IL 62704". An X-ABLabel names the entry of its own group, so
    // item1 shows "Studio". In the last case the name line takes 7 bytes and the shortened note
    // 490, 497 together.
    const std::vector<FileCase> cases = {
        {"2.1 of a phone: quoted-printable in UTF-8, soft line breaks, a photo, two contacts",
         crlf({"BEGIN:VCARD", "VERSION:2.1",
               "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;",
               "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller",
               "TEL;CELL;PREF:+49 170 1234567", "TEL;HOME:030 123456", "EMAIL;HOME:jm@example.de",
               "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1=0D=0A=",
               "Hinterhaus;Berlin;;10115;Germany",
               "NOTE;ENCODING=QUOTED-PRINTABLE:Met at the fair=0D=0Asecond line",
               "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQ", "  AAAQABAAD/2wBDAAgGBgcGBQ", "",
               "END:VCARD", "BEGIN:VCARD", "VERSION:2.1", "N:Baker;Ann;;;", "FN:Ann Baker",
               "TEL;WORK;VOICE:555-0101", "END:VCARD"}),
         {"M\xfcller, J\xfcrgen\r\nHauptstra\xdf" "e 1\r\nHinterhaus\r\n10115 Berlin\r\nGermany\r\n"
          "Cell\t+49 170 1234567\r\nHome\t030 123456\r\nHome\tjm@example.de\r\n"
          "Met at the fair\r\nsecond line\r\n|picture",
          "Baker, Ann\r\nWork\t555-0101\r\n"}},
        {"2.1 in other character sets, as they are named: what Windows-1252 lacks is told",
         crlf({"BEGIN:VCARD", "VERSION:2.1", "N;CHARSET=ISO-8859-2:Dvo\xf8\xe1k;Anton\xedn",
               "NOTE;CHARSET=iso-8859-15:Price 5 \xa4", "END:VCARD", "BEGIN:VCARD",
               "VERSION:2.1", "FN;CHARSET=KOI8-R;ENCODING=QUOTED-PRINTABLE:=E9=D7=C1=CE Ivan",
               "END:VCARD", "BEGIN:VCARD", "VERSION:2.1", "FN;CHARSET=X-NO-SUCH-SET:Caf\xe9",
               "END:VCARD"}),
         {"Dvo?\xe1k, Anton\xedn\r\nPrice 5 \x80\r\n|replaced", "???? Ivan\r\n|replaced",
          "Caf\xe9\r\n"}},
        {"2.1 of an old mail program: Windows-1252 bytes, a label for the address",
         crlf({"BEGIN:VCARD", "VERSION:2.1", "N:Dupont;Fran\xe7oise", "FN:Fran\xe7oise Dupont",
               "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;3 rue de la Paix;Paris;;75002;France",
               "LABEL;WORK;ENCODING=QUOTED-PRINTABLE:3 rue de la Paix=0D=0A75002 Paris=0D=0AFrance",
               "EMAIL;PREF;INTERNET:f@example.fr", "END:VCARD"}),
         {"Dupont, Fran\xe7oise\r\n3 rue de la Paix\r\n75002 Paris\r\nFrance\r\nf@example.fr\r\n"}},
        {"3.0 of a phone: groups and their labels, folded lines, escapes, a folded photo",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "PRODID:-//Apple Inc.//iPhone OS 16.0//EN",
               "N:Baker;Ann;;;", "FN:Ann Baker", "ORG:Baker & Sons\\, Ltd;Bakery", "TITLE:Owner",
               "item1.TEL;type=pref:+1 555 0100", "item1.X-ABLabel:Studio",
               "TEL;type=CELL;type=VOICE:555-0102",
               "item2.EMAIL;type=INTERNET;type=WORK:ann@example.com",
               "item2.X-ABLabel:_$!<Work>!$_", "NOTE:Likes tea\\nand cake\\; not coffee",
               "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJ",
               " HBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA/8QAFAABAAAA",
               "item3.ADR;type=HOME:;;12 Long", "  Road;Springfield;IL;62704;USA",
               "item3.X-ABLabel:_$!<Home>!$_", "END:VCARD"}),
         {"Baker, Ann\r\nBaker & Sons, Ltd, Bakery\r\nOwner\r\n12 Long Road\r\n"
          "Springfield, IL 62704\r\nUSA\r\nStudio\t+1 555 0100\r\nCell\t555-0102\r\n"
          "Work\tann@example.com\r\nLikes tea\r\nand cake; not coffee\r\n|picture"}},
        {"3.0 in lower case with LF line ends and a tab for a fold",
         "begin:vcard\nversion:3.0\nfn:chris\n\tdale\ntel;type=work:555-0103\nend:vcard\n",
         {"chrisdale\r\nWork\t555-0103\r\n"}},
        {"4.0 of a server: byte order mark, LF, tel: values, a label parameter, unknown lines",
         "\xEF\xBB\xBF" "BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26\n"
         "KIND:individual\nFN:Chris Dale\nN:Dale;Chris;;;\n"
         "TEL;VALUE=uri;TYPE=\"voice,cell\":tel:+1-555-0102\n"
         "tel;value=uri;type=work:tel:+1-555-0103;ext=5\nEMAIL;TYPE=work:chris@example.org\n"
         "ADR;TYPE=home;LABEL=\"12 Long Road^nSpringfield\":;;12 Long Road;Springfield;;;\n"
         "URL:https://example.org/~chris\nCATEGORIES:friends,work\nX-FOO;X-BAR=1:baz\n"
         "END:VCARD\n",
         {"Dale, Chris\r\n12 Long Road\r\nSpringfield\r\nCell\t+1-555-0102\r\n"
          "Work\t+1-555-0103 ext. 5\r\nWork\tchris@example.org\r\nhttps://example.org/~chris\r\n"}},
        {"UTF-16 with its byte order mark", utf16, {"Wide\r\n"}},
        {"characters the code page lacks, and a text too long for a card",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "FN:Zo\xc3\xab \xe2\x98\xba",
               ("NOTE:" + std::string(600, 'x')).c_str(), "END:VCARD"}),
         {"Zo\xeb ?\r\n" + std::string(488, 'x') + "\r\n|cut|replaced"}},
    };
    check(cases, "contacts.vcf");
}

TEST(VcardReader, BrokenContactsAreNamedAndTheOthersRead) {
    const std::vector<FileCase> cases = {
        {"no END before the next BEGIN",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "FN:First", "BEGIN:VCARD", "FN:Second",
               "END:VCARD"}),
         {"broken [First]: the vCard from line 1 has no END:VCARD before line 4", "Second\r\n"}},
        {"a file cut short",
         crlf({"BEGIN:VCARD", "FN:Whole", "END:VCARD", "BEGIN:VCARD", "FN:Cut"}),
         {"Whole\r\n",
          "broken [Cut]: the vCard from line 4 has no END:VCARD before the end of the file"}},
        {"a line that is no property",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "NOTE:a note", "that lost its fold",
               "FN:Named later", "END:VCARD", "BEGIN:VCARD", "FN:Next", "END:VCARD"}),
         {"broken [Named later]: line 4 is no vCard property (it has no \":\" after a name)",
          "Next\r\n"}},
        {"a value that cannot be decoded",
         crlf({"BEGIN:VCARD", "FN:Bad", "NOTE;ENCODING=b:%%%%", "END:VCARD"}),
         {"broken [Bad]: line 3: the base64 value of NOTE cannot be decoded"}},
        {"a contact with nothing in it",
         crlf({"BEGIN:VCARD", "VERSION:4.0", "UID:x", "END:VCARD"}),
         {"broken []: it holds no text a card could show"}},
        {"an agent's vCard inside a vCard of 2.1 is passed over",
         crlf({"BEGIN:VCARD", "VERSION:2.1", "FN:Boss", "AGENT:", "BEGIN:VCARD", "FN:Assistant",
               "END:VCARD", "TEL:555-0100", "END:VCARD"}),
         {"Boss\r\nPhone\t555-0100\r\n"}},
        {"a file of something else", "Dear Ann,\r\nthanks for the cake.\r\n",
         {"refused: it holds no vCard: no line reads BEGIN:VCARD"}},
    };
    // The .vcf ending matters for the last case: plain text under it is refused for lacking
    // BEGIN:VCARD, not for its column names.
    check(cases, "contacts.vcf");
}

// A file large enough to be read in parts side by side gives what reading it from its start
// gives: the contacts in their order, and broken ones named by the lines the whole file has,
// wherever the parts would start.
TEST(VcardReader, ALargeFileReadsAsASmallOneDoes) {
    // A plain contact near the end takes 260 bytes (13 + 13 + 16 + 207 + 11), so 8000 of them make
    // about 2.08 million.
    constexpr int count = 8000;  // some 2 MB
    // Gives the file its bulk, yet is short enough that no card is cut; the expected cards carry
    // no mark.
    const std::string note(200, 'x');
    // The number makes each contact distinct, so one lost, doubled or out of place shows in the
    // comparison.
    auto name = [](int k) { return "Person " + std::to_string(k); };
    auto file = [&](auto contact) {
        std::string f;
        // Plain joining works because each contact text from crlf ends its own last line.
        for (int k = 0; k < count; ++k) f += contact(k);
        return f;
    };
    auto plain = [&](int k) {
        return crlf({"BEGIN:VCARD", "VERSION:3.0", ("FN:" + name(k)).c_str(),
                     ("NOTE:" + note).c_str(), "END:VCARD"});
    };
    std::vector<std::string> cards;
    for (int k = 0; k < count; ++k) cards.push_back(name(k) + "\r\n" + note + "\r\n");
    EXPECT_EQ(cardsof(file(plain), "big.vcf"), cards) << "every contact";

    // A line that is no property in the last contact: five lines to a contact.
    std::string f = file(plain);
    // rfind picks the last contact. The replacement has the same length and adds no line, so only
    // the colon goes, and neither the note nor the rest of that line holds another.
    f.replace(f.rfind("NOTE:"), 5, "NOTE ");
    std::vector<std::string> lastbroken = cards;
    lastbroken.back() = "broken [" + name(count - 1) + "]: line " +
                        std::to_string(5 * (count - 1) + 4) +
                        " is no vCard property (it has no \":\" after a name)";
    EXPECT_EQ(cardsof(f, "big.vcf"), lastbroken) << "the last contact broken";

    // Every contact runs on into the next: an agent's vCard ends where the next one begins, so
    // that no place in the file can start a part.
    auto unended = [&](int k) {
        // Seven lines to a contact. The only END closes the agent's block, so the outer contact is
        // still open when the next BEGIN arrives.
        return crlf({"BEGIN:VCARD", ("FN:" + name(k)).c_str(), ("NOTE:" + note).c_str(),
                     "AGENT:", "BEGIN:VCARD", "FN:Assistant", "END:VCARD"});
    };
    std::vector<std::string> allbroken;
    for (int k = 0; k < count; ++k)
        allbroken.push_back("broken [" + name(k) + "]: the vCard from line " +
                            std::to_string(7 * k + 1) + " has no END:VCARD before " +
                            (k + 1 < count ? "line " + std::to_string(7 * k + 8)
                                           : std::string("the end of the file")));
    EXPECT_EQ(cardsof(file(unended), "big.vcf"), allbroken) << "no contact ends";
}

// Neither the bytes nor the separator is declared: FC written as C3 BC is read as UTF-8 even
// without a byte order mark, while a lone E7 before "o", invalid in UTF-8, is read as
// Windows-1252. Commas, semicolons and tabs all separate fields.
TEST(CsvReader, ShapesOfRealExports) {
    // " ::: " splits one field into several values that share its label, so both addresses show
    // "Home". "Title" before the name is not the job title, so "Mme" stays off the card. The
    // display name serves only where the name columns are empty, as for "Acme Plumbing". Blank
    // rows give no result, not even a broken one. The header counts as row 1, so Bob is row 3; his
    // open quote swallows Carl's line, while Ann, already complete, is kept.
    const std::vector<FileCase> cases = {
        {"web mail: numbered groups, several values in a field, a formatted address",
         "\xEF\xBB\xBF" "First Name,Middle Name,Last Name,Organization Name,Organization Title,"
         "Notes,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,"
         "Phone 2 - Label,Phone 2 - Value,Address 1 - Label,Address 1 - Formatted,"
         "Address 1 - Street,Address 1 - City,Website 1 - Label,Website 1 - Value\r\n"
         "Ann,,Baker,Bakery,Owner,\"Likes tea,\r\nand cake\",* Home,ann@example.com ::: "
         "ann@work.example,Mobile,555-0102,Studio,555-0104,Home,\"12 Long Road\nSpringfield\","
         "12 Long Road,Springfield,,https://bakery.example\r\n",
         {"Baker, Ann\r\nBakery\r\nOwner\r\n12 Long Road\r\nSpringfield\r\nCell\t555-0102\r\n"
          "Studio\t555-0104\r\nHome\tann@example.com\r\nHome\tann@work.example\r\n"
          "https://bakery.example\r\nLikes tea,\r\nand cake\r\n"}},
        {"an old mail program: Windows-1252 bytes, a title before the name, its own columns",
         "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,"
         "Business Street,Business City,Business State,Business Postal Code,"
         "Business Country/Region,Business Phone,Mobile Phone,Home Fax,E-mail Address,"
         "E-mail Display Name,E-mail Type,Notes\r\n"
         "Mme,Fran\xe7oise,,Dupont,,Acme,Sales,Manager,3 rue de la Paix,Paris,,75002,France,"
         "01 42 68 53 00,06 12 34 56 78,01 42 68 53 01,f@example.fr,Fran\xe7oise "
         "(f@example.fr),SMTP,\r\n",
         {"Dupont, Fran\xe7oise\r\nAcme, Sales\r\nManager\r\n3 rue de la Paix\r\n75002 Paris\r\n"
          "France\r\nWork\t01 42 68 53 00\r\nCell\t06 12 34 56 78\r\nHome Fax\t01 42 68 53 01\r\n"
          "f@example.fr\r\n"}},
        {"a mail program's address book: home and work addresses, display name, web page",
         "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Work Phone,"
         "Home Phone,Pager Number,Home Address,Home Address 2,Home City,Home State,"
         "Home ZipCode,Home Country,Web Page 1\r\n"
         ",,Acme Plumbing,,,,555-0199,,555-0177,1 Elm St,Unit 2,Salem,MA,01970,,"
         "www.acme.example\r\n",
         {"Acme Plumbing\r\n1 Elm St\r\nUnit 2\r\nSalem, MA 01970\r\nWork\t555-0199\r\n"
          "Pager\t555-0177\r\nwww.acme.example\r\n"}},
        {"a spreadsheet with semicolons, columns in its own order, some unknown, blank rows",
         "Birthday;Mobile;Surname;Given name;Shoe size\n\n1970-05-12;+49 170 1;M\xc3\xbcller;"
         "J\xc3\xbcrgen;44\n;;;;\n",
         {"M\xfcller, J\xfcrgen\r\nCell\t+49 170 1\r\n"}},
        {"tabs between the fields", "Name\tE-mail\nBob\tbob@example.com\n",
         {"Bob\r\nbob@example.com\r\n"}},
        {"a quoted field not closed",
         "Name,Notes\r\nAnn,fine\r\nBob,\"never closed\r\nCarl,lost\r\n",
         {"Ann\r\nfine\r\n", "broken [Bob]: row 3, from line 3, has a quoted field that is not "
                             "closed before the end of the file"}},
        {"a file of something else", "Date,Amount\r\n2024-01-01,12.50\r\n",
         {"refused: it is no contacts list: its first line names no column that an address "
          "book has (such as \"First Name\", \"Phone\" or \"E-mail Address\")"}},
        {"an empty file", "\xEF\xBB\xBF\r\n", {"refused: it is empty"}},
    };
    check(cases, "contacts.csv");
}

// A large file is read in pieces side by side: every byte where the file has it, whatever the
// size; an empty file is read as empty.
TEST(ContactsFiles, AFileIsReadWhole) {
    const testsupport::ScratchDir dir;
    // The last size is 3145735 bytes. Being odd, it is no multiple of any power-of-two piece size
    // above one, so a short last piece gets tested too.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, (std::size_t{3} << 20) + 7}) {
        std::string bytes(size, '\0');
        // 251 is prime, so the pattern passes through all values from 0 to 250 before repeating:
        // 0, 131, 11 and so on. A piece put at an offset wrong by a power of two would therefore
        // not match. Zero, CR and LF bytes occur as well, which shows up reading that stops at or
        // translates them.
        for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>(k * 131 % 251);
        testsupport::writefile(dir / "contacts.vcf", bytes);
        const FileBytes file = readcontactsfile((dir / "contacts.vcf").string());
        // ASSERT, because the bytes are worth comparing only after a successful read; a failure
        // ends the test and prints the reason.
        ASSERT_TRUE(file.ok) << size << " bytes: " << file.reason;
        // EXPECT_EQ would print both strings on a mismatch, about 3 MB each.
        EXPECT_TRUE(file.bytes == bytes) << size << " bytes";
    }
}

// A BEGIN:VCARD line in the text outweighs a .csv ending or a missing one. The reverse does not
// hold: a .vcf name without such a line is refused rather than tried as a list.
TEST(ContactsFiles, TheReaderFollowsTheTextBeforeTheName) {
    const std::string vcard = crlf({"BEGIN:VCARD", "FN:Ann", "END:VCARD"});
    EXPECT_EQ(cardsof(vcard, "contacts.csv"), std::vector<std::string>{"Ann\r\n"});
    EXPECT_EQ(cardsof(vcard, "contacts"), std::vector<std::string>{"Ann\r\n"});
    // A vCard file behind a line of something else, with no name to tell.
    EXPECT_EQ(cardsof("From a mail:\r\n" + vcard, "attachment"), std::vector<std::string>{"Ann\r\n"});
    // "Name" is a column the CSV reader knows, so this text could pass as a one-column list; the
    // .vcf ending still keeps it with the vCard reader.
    EXPECT_EQ(cardsof("Name\r\nAnn\r\n", "contacts.vcf"),
              std::vector<std::string>{"refused: it holds no vCard: no line reads BEGIN:VCARD"});
}

}  // namespace
