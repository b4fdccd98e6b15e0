/*
 * Starts a throwaway PostgreSQL server for the tests. The constructor finds the installed server
 * binaries, picks a free loopback port, initialises a data folder inside the temporary folder and
 * starts the server with pg_ctl; the destructor stops it if it started. Each step puts its failure
 * text into FProblem and returns, so Problem() names the first step that failed and no later step
 * runs. Run is the one way these steps reach the shell: it adds the runuser prefix when running as
 * root and turns an exit status into an empty string or a message.
 */
#include "tests/server/PostgresCluster.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A bin folder counts only when it holds both initdb and pg_ctl; a missing /usr/lib/postgresql
// only sets ec, so the loop finds nothing and the result is empty.
std::string FindBinaries() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb") &&
            fs::exists(entry.path() / "bin" / "pg_ctl"))
            found.push_back(entry.path() / "bin");
    if (found.empty())
        return {};
    std::sort(found.begin(), found.end());
    return found.back().string(); // the newest version
}

// Binding to port 0 makes the kernel choose an unused loopback port, and getsockname reads it
// back; the socket is closed at once so the server can bind that port.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

// Every command overwrites command.log, so only the last command's output is kept there.
std::string TPostgresCluster::Run(const std::string& command) const {
    std::string log = (FDir.Path() / "command.log").string();
    std::string line = FAsUser + command + " >" + log + " 2>&1";
    return std::system(line.c_str()) == 0 ? "" : "failed: " + command;
}

TPostgresCluster::TPostgresCluster() {
    FBin = FindBinaries();
    if (FBin.empty()) {
        FProblem = "no PostgreSQL server binaries in /usr/lib/postgresql";
        return;
    }
    if (geteuid() == 0) {
        // The database server refuses to run as root.
        passwd* user = getpwnam("postgres");
        if (!user) {
            FProblem = "running as root and there is no postgres user to run the cluster";
            return;
        }
        if (chown(FDir.Path().c_str(), user->pw_uid, user->pw_gid) != 0) {
            FProblem = "cannot hand the cluster folder to the postgres user";
            return;
        }
        FAsUser = "runuser -u postgres -- ";
    }
    FPort = FreePort();
    const std::string data = (FDir.Path() / "data").string();
    // User jig with trust authentication is what Url connects as, with no password.
    FProblem = Run(FBin + "/initdb -D " + data + " -A trust -U jig --no-sync -E UTF8");
    if (!FProblem.empty())
        return;
    FProblem = Run(FBin + "/pg_ctl -D " + data + " -w -t 60 -l " + (FDir / "server.log") +
                   " -o \"-p " + std::to_string(FPort) + " -k " + FDir.Path().string() +
                   " -c listen_addresses=127.0.0.1 -c fsync=off\" start");
    FStarted = FProblem.empty();
}

TPostgresCluster::~TPostgresCluster() {
    // Reached only after a successful start; the FDir member then removes the whole folder once
    // this body has run.
    if (FStarted)
        (void)Run(FBin + "/pg_ctl -D " + (FDir / "data") + " -m immediate -w stop");
}

std::string TPostgresCluster::Url() const {
    return "postgresql://jig@127.0.0.1:" + std::to_string(FPort) + "/postgres";
}
