// A real CardDAV server for the tests: Debian's Radicale on a free loopback port, with a
// scratch storage folder and one user in an htpasswd file, started for a test and stopped after
// it. Beside it, a second client that changes the server's side with plain HTTP requests of its
// own, so that what the tests see does not come from the client they check.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "tests/support/scratchdir.h"

namespace testsupport {

struct HttpAnswer {
    int status = 0;                              // 0: no answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class Radicale {
public:
    static constexpr const char* user = "alice";
    static constexpr const char* password = "wonderland";
    // A second user, whose password is not all ASCII ("pässwörd€" in UTF-8).
    static constexpr const char* wideuser = "bob";
    static constexpr const char* widepassword = "p\xc3\xa4ssw\xc3\xb6rd\xe2\x82\xac";

    // With `tls`, https with a certificate of its own that no system trusts.
    explicit Radicale(bool tls = false);
    ~Radicale();
    Radicale(const Radicale&) = delete;
    Radicale& operator=(const Radicale&) = delete;

    // Whether Debian's radicale is installed; the tests skip without it.
    static bool available();

    int port() const { return port_; }
    std::string base() const;  // "http://127.0.0.1:PORT"
    const std::filesystem::path& storage() const { return storage_; }

    // Stops the server (SIGKILL: as a crash or a pulled cable would), or freezes and thaws it.
    void stop();
    void start();
    void freeze();
    void thaw();
    bool running() const { return pid_ > 0; }

    // The second client: requests of its own, as the user.
    HttpAnswer request(std::string_view method, std::string_view path, std::string_view body = {},
                       std::map<std::string, std::string> headers = {}) const;
    // Makes the address book /alice/NAME/.
    void makebook(std::string_view name, std::string_view displayname = "Contacts") const;
    // Puts a vCard under a name in a book; its ETag.
    std::string put(std::string_view book, std::string_view name, std::string_view vcard) const;
    // Replaces the whole book with the contacts of one file (Radicale takes a collection whole):
    // a full book in one request.
    void fill(std::string_view book, std::string_view vcards) const;
    // The hrefs and vCards of a book.
    std::map<std::string, std::string> contents(std::string_view book) const;

private:
    ScratchDir dir_;
    ScratchDir storedir_;
    std::filesystem::path storage_;
    bool tls_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool frozen_ = false;
};

}  // namespace testsupport
