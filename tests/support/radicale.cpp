/*
 * Runs a real Radicale server as a child process and talks to it as a second, independent HTTP
 * client. The constructor writes the users file and, for TLS, a certificate, then start() picks a
 * port, writes the configuration, forks and waits until the port takes connections. The process id
 * and the port are the shared state: stop(), freeze() and thaw() signal that process, and
 * request() connects to that port afresh for each call. The book methods all go through request(),
 * which speaks plain HTTP only, and they throw when the server answers with an unexpected status.
 */
#include "tests/support/radicale.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// Binding to port 0 lets the kernel choose an unused port, and getsockname() tells which. The
// socket is closed again before the server binds the number, so another process can take it in
// between; start() therefore tries several times.
int freeport() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("no free port");
    const int port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// Gives a connected socket that the caller must close, or -1 when nothing accepts. start() uses it
// as a probe, request() as its transport.
int connectto(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string base64(std::string_view in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indexes. The casts keep bytes above 0x7f
        // from being sign-extended over the others. "al" gives 0x616c00, so indexes 24, 22 and 48,
        // and with one "=" for the missing byte the result is "YWw=".
        unsigned n = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
        out += t[(n >> 18) & 63];
        out += t[(n >> 12) & 63];
        out += i + 1 < in.size() ? t[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? t[n & 63] : '=';
    }
    return out;
}

// Where the server keeps its contacts: in memory where the machine has a tmpfs for it. Radicale
// syncs every file it writes, and on a slow disk its first listing of a full book took as long
// as a client waits for an answer; what the tests look at is the client, not the server's disk.
std::filesystem::path storagebase() {
    const std::filesystem::path shm = "/dev/shm";
    // Creating entries in a directory takes both write and search permission, hence the two flags.
    return access(shm.c_str(), W_OK | X_OK) == 0 ? shm : testsupport::tempbase();
}

}  // namespace

bool Radicale::available() {
    return access("/usr/bin/radicale", X_OK) == 0;
}

Radicale::Radicale(bool tls)
    : storedir_(storagebase()), storage_(storedir_ / "storage"), tls_(tls) {
    // One "user:password" line for each user, in clear, to match the plain htpasswd_encryption
    // that start() configures.
    writefile(dir_ / "users", std::string(user) + ":" + password + "\n" + wideuser + ":" +
                                  widepassword + "\n");
    if (tls) {
        // A self-signed certificate for the loopback address. -nodes leaves the key without a
        // passphrase, so that the server can start unattended.
        const std::string cmd =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout '" +
            (dir_ / "key.pem").string() + "' -out '" + (dir_ / "cert.pem").string() +
            "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed");
    }
    start();
}

Radicale::~Radicale() {
    // The process is ended here, before the members are destroyed, so the server is no longer
    // writing when its scratch directories are removed.
    thaw();
    stop();
}

std::string Radicale::base() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void Radicale::start() {
    if (pid_ > 0) return;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The port survives stop(), so a restarted server comes back at the same base(). A new one
        // is chosen only for the first start or after a failed attempt.
        if (port_ == 0 || attempt > 0) port_ = freeport();
        std::string config =
            "[server]\nhosts = 127.0.0.1:" + std::to_string(port_) + "\nmax_connections = 20\n";
        if (tls_)
            config += "ssl = True\ncertificate = " + (dir_ / "cert.pem").string() +
                      "\nkey = " + (dir_ / "key.pem").string() + "\n";
        config += "[auth]\ntype = htpasswd\nhtpasswd_filename = " + (dir_ / "users").string() +
                  "\nhtpasswd_encryption = plain\ndelay = 0\n[rights]\ntype = owner_only\n"
                  "[storage]\nfilesystem_folder = " +
                  storage_.string() + "\n[logging]\nlevel = error\n";
        writefile(dir_ / "config", config);
        pid_ = fork();
        // In the child: output is appended to the log, so that the messages of earlier attempts
        // stay for the exception below. execlp() returns only on failure, and _exit() then leaves
        // without running the exit handlers copied from the test process.
        if (pid_ == 0) {
            const std::string log = (dir_ / "log").string();
            freopen("/dev/null", "r", stdin);
            freopen(log.c_str(), "a", stdout);
            freopen(log.c_str(), "a", stderr);
            execlp("radicale", "radicale", "--config", (dir_ / "config").c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // Up once it takes connections.
        for (int wait = 0; wait < 200; ++wait) {
            // Probed up to 200 times with 25 ms between, so about five seconds for each of the
            // five attempts.
            if (const int fd = connectto(port_); fd >= 0) {
                close(fd);
                return;
            }
            int status = 0;
            // WNOHANG makes this a poll: it returns the process id only once the child has ended,
            // which saves waiting out the rest of the five seconds.
            if (waitpid(pid_, &status, WNOHANG) == pid_) break;  // the port was taken meanwhile
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        stop();
    }
    throw std::runtime_error("radicale did not start: " + readfile(dir_ / "log"));
}

void Radicale::stop() {
    if (pid_ <= 0) return;
    // SIGKILL also ends a process that is frozen by SIGSTOP. The wait collects the child, so no
    // zombie remains, and the reset id lets start() fork again.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void Radicale::freeze() {
    // A stopped process keeps its listening socket, and the kernel still completes connections on
    // it, so a client sees a server that accepts but does not answer, not one that refuses.
    if (pid_ > 0 && !frozen_) kill(pid_, SIGSTOP);
    frozen_ = true;
}

void Radicale::thaw() {
    if (pid_ > 0 && frozen_) kill(pid_, SIGCONT);
    frozen_ = false;
}

HttpAnswer Radicale::request(std::string_view method, std::string_view path, std::string_view body,
                             std::map<std::string, std::string> headers) const {
    if (tls_) throw std::logic_error("the second client speaks plain http");
    HttpAnswer answer;
    const int fd = connectto(port_);
    // Without a connection the answer keeps status 0, and so it does below when what came back has
    // no complete head.
    if (fd < 0) return answer;
    // emplace() does not overwrite, so a test can pass its own Authorization header, for instance
    // to try other credentials.
    headers.emplace("Authorization", "Basic " + base64(std::string(user) + ":" + password));
    std::string out =
        std::string(method) + " " + std::string(path) + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
    for (const auto& [k, v] : headers) out += k + ": " + v + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out += body;
    // write() may take only part of a large body, so the rest is sent from where it left off.
    for (std::size_t sent = 0; sent < out.size();) {
        const ssize_t n = write(fd, out.data() + sent, out.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string in;
    char buf[65536];
    // Reads until the server closes the connection, as it does after one HTTP/1.0 answer; the
    // answer's Content-Length is not consulted.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        in.append(buf, static_cast<std::size_t>(n));
    close(fd);
    const std::size_t head = in.find("\r\n\r\n");
    // "HTTP/1.0 200" is 12 characters long, with the status code at offset 9.
    if (head == std::string::npos || in.size() < 12) return answer;
    answer.status = std::stoi(in.substr(9, 3));
    // Starts after the status line. The last header ends exactly at head, so the step past its
    // line end takes line beyond head and the loop stops.
    std::size_t line = in.find("\r\n") + 2;
    while (line < head) {
        const std::size_t eol = in.find("\r\n", line);
        const std::string h = in.substr(line, eol - line);
        if (const std::size_t colon = h.find(':'); colon != std::string::npos) {
            std::string name = h.substr(0, colon);
            // Header names are case-insensitive in HTTP; in lower case they can be looked up
            // directly, as put() does with "etag". Of a repeated header the last one stays.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            answer.headers[name] = h.substr(h.find_first_not_of(' ', colon + 1));
        }
        line = eol + 2;
    }
    answer.body = in.substr(head + 4);
    return answer;
}

void Radicale::makebook(std::string_view name, std::string_view displayname) const {
    const std::string body =
        "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
        "<set><prop><resourcetype><collection/><C:addressbook/></resourcetype><displayname>" +
        std::string(displayname) + "</displayname></prop></set></mkcol>";
    const HttpAnswer a = request("MKCOL", "/alice/" + std::string(name) + "/", body,
                                 {{"Content-Type", "application/xml"}});
    // Only 201 Created counts, so a book that could not be made fails the test's preparation here
    // and not later in a confusing place.
    if (a.status != 201) throw std::runtime_error("MKCOL: " + std::to_string(a.status) + a.body);
}

std::string Radicale::put(std::string_view book, std::string_view name,
                          std::string_view vcard) const {
    const HttpAnswer a = request("PUT", "/alice/" + std::string(book) + "/" + std::string(name),
                                 vcard, {{"Content-Type", "text/vcard"}});
    // 201 is a new contact, 204 one that replaced an older version.
    if (a.status != 201 && a.status != 204)
        throw std::runtime_error("PUT: " + std::to_string(a.status) + a.body);
    // An empty string means that the server sent no ETag with its answer.
    return a.headers.count("etag") ? a.headers.at("etag") : std::string();
}

void Radicale::fill(std::string_view book, std::string_view vcards) const {
    const HttpAnswer a = request("PUT", "/alice/" + std::string(book) + "/", vcards,
                                 {{"Content-Type", "text/vcard"}});
    if (a.status != 201 && a.status != 204)
        throw std::runtime_error("PUT of a book: " + std::to_string(a.status) + a.body);
    // Radicale reads and hashes every contact of a book put whole the first time the book is
    // listed, which on a busy machine takes longer than a client waits for an answer; one
    // listing here has them ready, as a book filled contact by contact has them.
    const HttpAnswer listed = request(
        "PROPFIND", "/alice/" + std::string(book) + "/",
        "<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>",
        {{"Content-Type", "application/xml"}, {"Depth", "1"}});
    // 207 Multi-Status is the normal WebDAV answer to a listing; Depth 1 asks for the book and its
    // direct members.
    if (listed.status != 207) throw std::runtime_error("PROPFIND: " + std::to_string(listed.status));
}

std::map<std::string, std::string> Radicale::contents(std::string_view book) const {
    const std::string path = "/alice/" + std::string(book) + "/";
    const HttpAnswer a = request(
        "REPORT", path,
        "<?xml version=\"1.0\"?><C:addressbook-query xmlns=\"DAV:\" "
        "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><prop><getetag/><C:address-data/></prop>"
        "</C:addressbook-query>",
        {{"Content-Type", "application/xml"}, {"Depth", "1"}});
    if (a.status != 207) throw std::runtime_error("REPORT: " + std::to_string(a.status) + a.body);
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    // A plain text search instead of an XML parser: it relies on the server writing the DAV
    // elements without a namespace prefix.
    while ((at = a.body.find("<response>", at)) != std::string::npos) {
        const std::size_t end = a.body.find("</response>", at);
        const std::string r = a.body.substr(at, end - at);
        const std::size_t h = r.find("<href>") + 6;
        const std::string href = r.substr(h, r.find("</href>") - h);
        // Searched without its prefix, so the prefix chosen for the CardDAV namespace does not
        // matter. The data runs from the end of the opening tag to the next "<", since a "<"
        // within the text is escaped. A response without the element leaves the data empty.
        const std::size_t d = r.find("address-data");
        std::string data;
        if (d != std::string::npos) {
            const std::size_t open = r.find('>', d) + 1;
            data = r.substr(open, r.find('<', open) - open);
        }
        // The XML's own escapes.
        for (const auto& [from, to] : std::initializer_list<std::pair<std::string, std::string>>{
                 {"&#13;", "\r"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
            for (std::size_t p; (p = data.find(from)) != std::string::npos;)
                data.replace(p, from.size(), to);
        // The book itself may be among the responses; only its members are contacts.
        if (href != path) out[href] = data;
        at = end;
    }
    return out;
}

}  // namespace testsupport
