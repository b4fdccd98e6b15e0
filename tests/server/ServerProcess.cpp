/*
 * Runs the built mailbox server as a child process for the tests and cleans up after it.
 * TServerProcess spawns the program with "--port 0" and the caller's arguments, sending standard
 * output to a pipe and standard error to a temporary file, then reads the first output line to
 * learn the port. Stop sends SIGTERM and reaps the child, and the destructor also removes the
 * error file. TTempDir makes a unique folder and removes it with its contents. MailboxRequests
 * builds request bodies: URL-encoded forms, multipart uploads and repeatable file bytes.
 */
#include "tests/server/ServerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

TTempDir::TTempDir() {
    std::string pattern = (fs::temp_directory_path() / "jigmail-XXXXXX").string();
    FPath = mkdtemp(pattern.data());
}

TTempDir::~TTempDir() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
}

TServerProcess::TServerProcess(const std::vector<std::string>& args) {
    std::string errors = (fs::temp_directory_path() / "jigmail-errors-XXXXXX").string();
    // mkstemp fills in the XXXXXX of errors in place, so FErrors keeps the file's real name.
    int errorFd = mkstemp(errors.data());
    FErrors = errors;
    int out[2];
    if (pipe(out) != 0)
        return;
    std::vector<std::string> all = {JIGMAIL_SERVER_PROGRAM, "--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The argv pointers point into the strings in all, so all must stay alive and unchanged until
    // posix_spawn returns.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output goes to the pipe and standard error to the file; the read end
    // is closed there, so only the parent holds it.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so read returns 0 once the child exits or closes its
    // output; without this the loop would wait out the deadline.
    close(out[1]);
    close(errorFd);
    // The first line says "Listening on ADDR port N"; at most ten seconds.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Reads until a newline arrives, the pipe closes or ten seconds pass; each poll waits at most
    // 100 ms, so the deadline is checked often.
    while (FPid > 0 && line.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, size_t(n));
    }
    close(out[0]);
    size_t at = line.find(" port ");
    if (at != std::string::npos)
        FPort = std::atoi(line.c_str() + at + 6);
}

int TServerProcess::Stop() {
    if (FPid <= 0)
        return -1;
    kill(FPid, SIGTERM);
    int status = 0;
    // Waits for the child to exit; the value returned is the raw wait status.
    waitpid(FPid, &status, 0);
    FPid = -1;
    return status;
}

TServerProcess::~TServerProcess() {
    Stop();
    std::error_code ec;
    fs::remove(FErrors, ec);
}

std::string TServerProcess::Output() const {
    std::ifstream in(FErrors);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace MailboxRequests {

// Only letters, digits, '-', '_' and '.' pass unchanged, and every other byte becomes %XX; for
// example a space gives %20 and '&' gives %26. Field names are not encoded.
std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    static const char hex[] = "0123456789ABCDEF";
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += name + '=';
        for (unsigned char c : value) {
            if (isalnum(c) || c == '-' || c == '_' || c == '.')
                body += char(c);
            else
                body += std::string("%") + hex[c >> 4] + hex[c & 15];
        }
    }
    return body;
}

std::string Upload(const std::string& boundary, const std::string& path, const std::string& file,
                   const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body = "--" + boundary +
                       "\r\ncontent-disposition: form-data; name=\"JBUserFile\"; filename=\"" +
                       path + "\"\r\nContent-Type: Application/octet-string\r\n\r\n" + file;
    for (const auto& [name, value] : fields)
        body += "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"\r\n\r\n" + value;
    return body + "\r\n--" + boundary + "--\r\n";
}

// Each byte is the top 8 bits of the next step of a linear congruential sequence started from the
// seed, so the same size and seed always give the same bytes.
std::string JigsawBytes(size_t size, char seed) {
    std::string bytes(size, '\0');
    uint32_t x = uint32_t(seed) * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return bytes;
}

} // namespace MailboxRequests
