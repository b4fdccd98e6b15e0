/*
 * Helpers for tests that run the mailbox server as a child process and talk to it over HTTP on the
 * loopback address. Start launches the server with data and site folders in the fixture's
 * directory, plus any extra arguments, and connects a keep-alive client to the port the server
 * reports. The other methods use that Client or Server, so Start must come first. MakeUser
 * registers an account, finds the activation link in the .eml files the server writes to its
 * outbox, and follows it. Exchange bypasses the client and sends raw bytes on a new socket.
 */
#include "tests/server/MailboxFixture.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string FieldOf(const std::string& record, const std::string& key) {
    size_t start = 0;
    for (;;) {
        size_t end = record.find("&&", start);
        // When no "&&" remains, npos used as the length takes the rest of the record.
        std::string field = record.substr(start, end == std::string::npos ? end : end - start);
        if (field.rfind(key, 0) == 0)
            return field.substr(key.size());
        if (end == std::string::npos)
            return "<none>";
        start = end + 2;
    }
}

// Matches key anywhere in the record, not only at the start of a field, and returns the text up to
// the next "&&". For example, with "xa=1&&a=2" and key "a=", it returns "1".
std::string OldFieldOf(const std::string& record, const std::string& key) {
    size_t at = record.find(key);
    if (at == std::string::npos)
        return "<none>";
    size_t start = at + key.size();
    size_t end = record.find("&&", start);
    return record.substr(start, end == std::string::npos ? end : end - start);
}

// Splits an answer into lines and drops a trailing CR, so CRLF and LF answers split alike. A last
// line without a newline is still kept, and an empty answer gives no lines.
std::vector<std::string> Lines(const std::string& answer) {
    std::vector<std::string> lines;
    std::istringstream in(answer);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void MailboxFixture::Start(const std::vector<std::string>& extra) {
    // Resetting both first lets Start be called again to restart the server with other arguments.
    Client.reset();
    Server.reset();
    std::vector<std::string> args = {"--data", Dir / "data", "--cheap-hashes", "--site",
                                     Dir / "site"};
    args.insert(args.end(), extra.begin(), extra.end());
    Server = std::make_unique<TServerProcess>(args);
    // A port of zero or less means the server did not come up, and its output is shown.
    ASSERT_GT(Server->Port(), 0) << Server->Output();
    Client = std::make_unique<httplib::Client>("127.0.0.1", Server->Port());
    // One connection is reused across requests, and a reply may take up to ten seconds.
    Client->set_keep_alive(true);
    Client->set_tcp_nodelay(true);
    Client->set_read_timeout(10, 0);
}

std::string MailboxFixture::Post(const std::string& path, const TFields& fields) {
    auto res = Client->Post(path.c_str(), MailboxRequests::Form(fields),
                            "application/x-www-form-urlencoded");
    // Returns "no answer" when no response arrived at all, so a test can compare strings in every
    // case.
    return res ? res->body : "no answer";
}

httplib::Result MailboxFixture::SendRaw(const std::string& contentType, const std::string& body) {
    return Client->Post("/jigmail/sendjigsaw.php", body, contentType.c_str());
}

std::string MailboxFixture::Send(const std::string& user, const std::string& to,
                                 const std::string& file, const std::string& subject,
                                 const std::string& title, const std::string& flags,
                                 bool semicolon) {
    // Builds a multipart body holding the file, under a fixed client-side path, together with the
    // account's fields, and posts it to the send endpoint. semicolon chooses "; " or ", " before
    // boundary= in the Content-Type, so tests can try both separators.
    const std::string boundary = "1A2B3C4D_Synapse_boundary";
    std::string body = MailboxRequests::Upload(boundary, "C:\\Users\\ann\\Jigsaws\\owl.jsm", file,
                                               {{"JBUser", user},
                                                {"JBPassword", PasswordOf(user)},
                                                {"JBSendTo", to},
                                                {"JBSubject", subject},
                                                {"JBTitle", title},
                                                {"JBFlags", flags}});
    auto res = SendRaw(std::string("multipart/form-data") + (semicolon ? "; " : ", ") +
                           "boundary=" + boundary,
                       body);
    return res ? res->body : "no answer";
}

std::string MailboxFixture::Register(const std::string& user) {
    return Mailbox({{"JBTask", "Register"},
                    {"JBUser", user},
                    {"JBName", "Full " + user},
                    {"JBEmail", EmailOf(user)},
                    {"JBPassword", PasswordOf(user)}});
}

std::vector<std::string> MailboxFixture::Mails() {
    std::vector<fs::path> files;
    std::error_code ec;
    // Passing the error_code means a missing outbox does not throw; the loop simply finds no
    // files.
    for (const auto& entry : fs::directory_iterator(Dir.Path() / "data" / "outbox", ec))
        if (entry.path().extension() == ".eml")
            files.push_back(entry.path());
    // Sorting by path gives the mails a fixed order from run to run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> mails;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        mails.push_back(text.str());
    }
    return mails;
}

std::string MailboxFixture::ActivationPath(const std::string& user) {
    std::vector<std::string> mails = Mails();
    // Searches from the last file in sorted order backwards, so the last matching mail wins.
    for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
        if (it->find("To: " + EmailOf(user) + "\r\n") == std::string::npos)
            continue;
        size_t at = it->find("/jigmail/activate?token=");
        if (at != std::string::npos)
            return it->substr(at, it->find_first_of("\r\n", at) - at);
    }
    return "no activation mail";
}

void MailboxFixture::MakeUser(const std::string& user) {
    // Registration must answer "0,OK", and the activation link must then load with status 200.
    ASSERT_EQ(Register(user), "0,OK");
    auto res = Client->Get(ActivationPath(user).c_str());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
}

std::string MailboxFixture::List(const std::string& user) {
    return Jigsaws(
        {{"JBTask", "GetJigsawList"}, {"JBUser", user}, {"JBPassword", PasswordOf(user)}});
}

std::vector<std::string> MailboxFixture::Records(const std::string& user) {
    std::vector<std::string> lines = Lines(List(user));
    EXPECT_FALSE(lines.empty());
    if (lines.empty())
        return {};
    // The first line is a status expected to start with "0,", and the remaining lines are the
    // records.
    EXPECT_EQ(lines[0].substr(0, 2), "0,");
    return std::vector<std::string>(lines.begin() + 1, lines.end());
}

// Sends raw bytes on a new TCP connection to the server and collects the reply, for requests the
// HTTP client cannot make. closeSending half-closes the socket after sending so the server sees
// the end of input. Reading stops at a zero or failed read, once until appears in the reply, or
// after five seconds.
std::string MailboxFixture::Exchange(const std::string& bytes, bool closeSending,
                                     const std::string& until) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(Server->Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising
            // SIGPIPE and ending the test process. A partial send goes round the loop again for
            // the rest.
            ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        if (closeSending)
            shutdown(fd, SHUT_WR);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline &&
               (until.empty() || answer.find(until) == std::string::npos)) {
            pollfd p{fd, POLLIN, 0};
            // Polling in 100 ms slices lets the loop check the deadline and until even when
            // nothing arrives.
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            answer.append(buf, size_t(n));
        }
    }
    close(fd);
    return answer;
}
