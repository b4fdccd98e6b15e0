// The jigsaw mailbox server. See README.md ("The mailbox server") for how to
// start it; --help lists the options.
#include "server/HttpServer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

// Printed after every parse error, and on its own for --help. Its last line states the plain-HTTP
// rule that Parse enforces.
const char* const Usage = R"(Usage: jigmailserver [options]
  --listen ADDR        address to listen on (default 127.0.0.1)
  --port N             port (default 8080; 0 takes a free one)
  --data DIR           SQLite store and outbox (default ./jigmail-data)
  --database URL       PostgreSQL instead of SQLite (postgresql://...)
  --outbox DIR         where e-mails are written (default DATA/outbox)
  --sendmail PROGRAM   pipe e-mails to PROGRAM -t -i instead
  --mail-from ADDR     sender of the e-mails (default jigsaw-mailbox@localhost)
  --public-url URL     address the activation links point at
  --site DIR           serve DIR/version.txt as /patches/version.txt
  --cert FILE --key FILE   HTTPS with this certificate and key
  --max-upload-mb N    largest jigsaw taken (default 20)
  --max-waiting N      jigsaws that may wait in one mailbox (default 100)
  --timeout S          read and write timeout in seconds (default 20)
  --threads N          connections served at once (default 16)
  --login-failures N   failed logins per user and address before a pause (default 5)
  --login-window S     length of that pause in seconds (default 900)
  --cheap-hashes       smallest password-hash cost: for tests only
  --verbose            log each request's method, path and status
Plain HTTP is served only on a loopback address; elsewhere give --cert and --key.
)";

// Holds everything the command line can set; options that are not given keep these defaults. Http
// goes to the server and Limits to the service.
struct TOptions {
    THttpOptions Http;
    TServiceLimits Limits;
    std::string DataDir = "jigmail-data";
    std::string Database;
    std::string Outbox;
    std::string Sendmail;
    std::string MailFrom = "jigsaw-mailbox@localhost";
    int LoginFailures = 5;
    int LoginWindow = 900;
    bool CheapHashes = false;
};

// Accepts a whole base-10 number within [low, high]. Empty text, trailing characters as in "12x"
// and out-of-range values fail, and value is written only on success. An overflowing strtol result
// lies far outside every range used here, so it fails too.
bool ParseInt(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (!*text || *end || n < low || n > high)
        return false;
    value = int(n);
    return true;
}

// Walks argv once. The two flags take no value; every other option consumes the next argument. The
// pairing check and the loopback check run after the loop because they need every option read.
bool Parse(int argc, char** argv, TOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--cheap-hashes") {
            o.CheapHashes = true;
            continue;
        }
        if (name == "--verbose") {
            o.Http.Verbose = true;
            continue;
        }
        if (i + 1 >= argc) {
            // An empty error is how --help, given as the last argument, reaches main, which then
            // prints only the usage and exits 0.
            error = name == "--help" ? "" : "Unknown option or missing value: " + name;
            return false;
        }
        const char* value = argv[++i];
        int n = 0;
        // Parses value into n and copies it to out only when it is in range, so a bad number
        // leaves the field untouched before the error return.
        auto number = [&](int low, int high, int& out) {
            if (!ParseInt(value, low, high, n))
                return false;
            out = n;
            return true;
        };
        bool ok = true;
        if (name == "--listen")
            o.Http.Listen = value;
        else if (name == "--port")
            ok = number(0, 65535, o.Http.Port);
        else if (name == "--data")
            o.DataDir = value;
        else if (name == "--database")
            o.Database = value;
        else if (name == "--outbox")
            o.Outbox = value;
        else if (name == "--sendmail")
            o.Sendmail = value;
        else if (name == "--mail-from")
            o.MailFrom = value;
        else if (name == "--public-url")
            o.Limits.PublicUrl = value;
        else if (name == "--site")
            o.Http.SiteDir = value;
        else if (name == "--cert")
            o.Http.CertFile = value;
        else if (name == "--key")
            o.Http.KeyFile = value;
        else if (name == "--max-upload-mb") {
            int mb = 0;
            // The jigsaw limit is mb MiB, and the HTTP body limit is 64 KiB more: 20 gives
            // 20971520 and 21037056 bytes.
            ok = number(1, 1024, mb);
            o.Limits.MaxJigsawBytes = size_t(mb) << 20;
            o.Http.MaxUploadBytes = o.Limits.MaxJigsawBytes + (64u << 10);
        } else if (name == "--max-waiting")
            ok = number(1, 100000, o.Limits.MaxWaiting);
        else if (name == "--timeout")
            ok = number(1, 3600, o.Http.TimeoutSeconds);
        else if (name == "--threads")
            ok = number(1, 1024, o.Http.Threads);
        else if (name == "--login-failures")
            ok = number(1, 1000000, o.LoginFailures);
        else if (name == "--login-window")
            ok = number(1, 86400, o.LoginWindow);
        else {
            error = "Unknown option: " + name;
            return false;
        }
        if (!ok) {
            error = "Bad value for " + name + ": " + value;
            return false;
        }
    }
    // True when exactly one of the two files is given.
    if (o.Http.CertFile.empty() != o.Http.KeyFile.empty()) {
        error = "HTTPS needs both --cert and --key.";
        return false;
    }
    bool loopback = o.Http.Listen == "127.0.0.1" || o.Http.Listen == "localhost" ||
                    o.Http.Listen == "::1" || o.Http.Listen.rfind("127.", 0) == 0;
    if (o.Http.CertFile.empty() && !loopback) {
        error = "Plain HTTP is served only on a loopback address; give --cert and --key.";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    std::string error;
    if (!Parse(argc, argv, options, error)) {
        std::cerr << (error.empty() ? "" : error + "\n") << Usage;
        return error.empty() ? 0 : 2;
    }
    // SIGINT and SIGTERM are taken by one thread that stops the server; every
    // other thread inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before any thread is started here, so the waiter's sigwait is the only taker
    // of these two signals.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the peer has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<TStore> store = OpenStore(options.Database, options.DataDir, error);
    if (!store) {
        std::cerr << error << "\n";
        return 1;
    }
    // Without --outbox, mail goes to the outbox folder inside the data folder, e.g.
    // jigmail-data/outbox.
    std::string outbox = options.Outbox.empty()
                             ? (std::filesystem::path(options.DataDir) / "outbox").string()
                             : options.Outbox;
    TPasswords passwords(options.CheapHashes);
    TRateLimiter limiter(options.LoginFailures, std::chrono::seconds(options.LoginWindow));
    TMailer mailer(outbox, options.Sendmail, options.MailFrom);
    TMailboxService service(*store, passwords, limiter, mailer, options.Limits);
    THttpServer server(service, options.Http);
    // Bind comes before the URL is built, so with --port 0 Port() already reports the port
    // actually taken.
    if (!server.Bind(error)) {
        std::cerr << error << "\n";
        return 1;
    }
    if (options.Limits.PublicUrl.empty()) {
        // Activation links point at this server itself unless told otherwise.
        std::string scheme = options.Http.CertFile.empty() ? "http://" : "https://";
        service.SetPublicUrl(scheme + options.Http.Listen + ":" + std::to_string(server.Port()));
    }
    std::cout << "Listening on " << options.Http.Listen << " port " << server.Port() << std::endl;

    // A signal may come before the server runs, when a stop would be lost:
    // the waiter stops it again until Run has returned.
    std::atomic<bool> ended{false};
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // Stop is repeated every 20 ms because a single call made before Run starts can be lost.
        // The loop ends only after Run has returned and set ended.
        while (!ended) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    bool ok = server.Run();
    ended = true;
    // Stopped by other means than a signal: wake the waiter so it can end.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    // Exit 1 when Run reports failure. Parse errors used 2 and setup errors 1.
    return ok ? 0 : 1;
}
