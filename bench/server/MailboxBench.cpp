// The mailbox server on loopback, with keep-alive connections, its SQLite
// store and real argon2id costs. The targets: at least 1,000 "GetJigsawList"
// requests per second over 100 users (each with one jigsaw waiting), and a
// 10 MB jigsaw sent and fetched at 100 MB/s or more. Each benchmark reports
// the server's peak resident memory so far (server_peak_MB). Counts are
// fixed, so a run is bounded; every request goes to 127.0.0.1.
#include "tests/server/ServerProcess.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <httplib.h>
#include <sstream>
#include <unistd.h>

namespace {

// The number of seeded accounts. Each user i sends its jigsaw to user (i + 1) % Users, so user 99
// sends to user 0, and BM_GetJigsawList cycles through the same range.
constexpr int Users = 100;

// Names and passwords follow from the index alone, so any benchmark can log in as user i without
// shared state: i = 7 gives "user7" with "password-7".
std::string Name(int i) {
    return "user" + std::to_string(i);
}
std::string Password(int i) {
    return "password-" + std::to_string(i);
}

std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    return MailboxRequests::Form(fields);
}

// Keep-alive reuses one TCP connection for all of a client's requests. No-delay sends small
// requests without waiting to batch them. The read and write timeouts are 60 seconds each.
std::unique_ptr<httplib::Client> Connect(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_read_timeout(60, 0);
    client->set_write_timeout(60, 0);
    return client;
}

// Builds a multipart upload of file as "bench.jsm" from `from` to `to`. The boundary given here
// must match the one in the Content-Type the caller posts with ("bench" or "big").
std::string SendBody(const std::string& boundary, const std::string& from,
                     const std::string& password, const std::string& to, const std::string& file) {
    return MailboxRequests::Upload(boundary, "bench.jsm", file,
                                   {{"JBUser", from},
                                    {"JBPassword", password},
                                    {"JBSendTo", to},
                                    {"JBSubject", "Bench"},
                                    {"JBTitle", "Bench"},
                                    {"JBFlags", "0"}});
}

// One server with 100 active users, each with a small jigsaw waiting.
struct TBenchServer {
    // Dir is declared before Server, so the data folder exists before the server starts and is
    // destroyed only after the server.
    TTempDir Dir;
    std::unique_ptr<TServerProcess> Server;

    TBenchServer() {
        Server = std::make_unique<TServerProcess>(
            std::vector<std::string>{"--data", Dir / "data", "--max-upload-mb", "32"});
        // If the server did not start, seeding stops here; BM_GetJigsawList checks Port() and
        // skips.
        if (Server->Port() <= 0)
            return;
        auto client = Connect(Server->Port());
        // Registration answers are not checked; the accounts are made active by the links read
        // from the outbox below.
        for (int i = 0; i < Users; ++i)
            client->Post("/jigmail/mailbox.php",
                         Form({{"JBTask", "Register"},
                               {"JBUser", Name(i)},
                               {"JBName", "Bench " + std::to_string(i)},
                               {"JBEmail", Name(i) + "@example.org"},
                               {"JBPassword", Password(i)}}),
                         "application/x-www-form-urlencoded");
        // Each registration leaves a mail file in data/outbox. The path from
        // "/jigmail/activate?token=" up to the next '\r' is requested as a GET, and a mail without
        // it is passed over.
        for (const auto& entry : std::filesystem::directory_iterator(Dir.Path() / "data/outbox")) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string mail = text.str();
            size_t at = mail.find("/jigmail/activate?token=");
            if (at != std::string::npos)
                client->Get(mail.substr(at, mail.find('\r', at) - at).c_str());
        }
        // After this loop each user has one 20000-byte jigsaw waiting, which is the "0,1 jigsaw"
        // answer BM_GetJigsawList checks for.
        const std::string small = MailboxRequests::JigsawBytes(20000, 's');
        for (int i = 0; i < Users; ++i)
            client->Post("/jigmail/sendjigsaw.php",
                         SendBody("bench", Name(i), Password(i), Name((i + 1) % Users), small),
                         "multipart/form-data, boundary=bench");
    }

    int Port() const { return Server->Port(); }

    // The server's processor time so far, user and system, in seconds.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(Server->Pid()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The command name in field 2 is in parentheses and may contain spaces, so parsing starts
        // two characters after the last ')', at field 3. The loop index counts field numbers from
        // there, and fields 14 and 15 are clock ticks that sysconf(_SC_CLK_TCK) turns into
        // seconds.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14) // utime and stime
                ticks += std::stod(field);
        return ticks / double(sysconf(_SC_CLK_TCK));
    }

    // VmHWM is the peak resident size in kB. The substring after "VmHWM:" is like " 51200 kB",
    // which std::stod reads as 51200, giving 50 MB. The result is 0 when the line is absent.
    double PeakMegabytes() const {
        std::ifstream status("/proc/" + std::to_string(Server->Pid()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stod(line.substr(6)) / 1024.0;
        return 0;
    }
};

// A function-local static: the first benchmark to run starts and seeds the server, and all three
// then share it. Jigsaws sent by BM_Send10MB are therefore still waiting when BM_Fetch10MB runs.
TBenchServer& Shared() {
    static TBenchServer server;
    return server;
}

void BM_GetJigsawList(benchmark::State& state) {
    TBenchServer& server = Shared();
    if (server.Port() <= 0) {
        state.SkipWithError("the server did not start");
        return;
    }
    auto client = Connect(server.Port());
    // The four threads start 17 users apart (0, 17, 34, 51) and each then steps through the users
    // in turn.
    int user = int(state.thread_index()) * 17;
    // Server CPU is read before the loop and again after it; only thread 0 reports the difference.
    // It divides by the requests of all threads, so 3 s over 3000 × 4 requests gives 250 µs per
    // request.
    const double cpu = server.CpuSeconds();
    int64_t failures = 0;
    for (auto _ : state) {
        int i = user++ % Users;
        auto res = client->Post(
            "/jigmail/getjigsaw.php",
            Form({{"JBTask", "GetJigsawList"}, {"JBUser", Name(i)}, {"JBPassword", Password(i)}}),
            "application/x-www-form-urlencoded");
        // A missing response (connection failure) and any answer not starting with the
        // single-jigsaw line both count as failures.
        if (!res || res->body.rfind("0,1 jigsaw\r\n", 0) != 0)
            ++failures;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["failures"] = double(failures);
    if (state.thread_index() == 0)
        state.counters["server_cpu_us_per_request"] =
            (server.CpuSeconds() - cpu) * 1e6 / double(state.iterations() * state.threads());
    // kAvgThreads averages the threads' readings of the same peak instead of summing them.
    state.counters["server_peak_MB"] =
        benchmark::Counter(server.PeakMegabytes(), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_GetJigsawList)
    ->Threads(4)
    ->Iterations(3000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// 10u << 20 is 10485760 bytes, built once and shared by the send and fetch benchmarks.
const std::string& TenMegabytes() {
    static const std::string file = MailboxRequests::JigsawBytes(10u << 20, 'T');
    return file;
}

void BM_Send10MB(benchmark::State& state) {
    TBenchServer& server = Shared();
    auto client = Connect(server.Port());
    // The body is built once. Each of the 10 iterations posts the same upload from user0 to user1,
    // so user1's mailbox gains one 10 MB jigsaw per iteration.
    const std::string body = SendBody("big", Name(0), Password(0), Name(1), TenMegabytes());
    int64_t failures = 0;
    const double cpu = server.CpuSeconds();
    for (auto _ : state) {
        auto res =
            client->Post("/jigmail/sendjigsaw.php", body, "multipart/form-data, boundary=big");
        if (!res || res->body != "0,OK")
            ++failures;
    }
    // Only the file's bytes are counted, not the multipart framing around them.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TenMegabytes().size()));
    state.counters["failures"] = double(failures);
    state.counters["server_peak_MB"] = server.PeakMegabytes();
    // What the server's own processor time allows, whatever else runs on
    // the machine: megabytes per second of server CPU.
    state.counters["server_cpu_MB_per_s"] =
        double(state.iterations()) * 10.0 / std::max(server.CpuSeconds() - cpu, 1e-6);
}
BENCHMARK(BM_Send10MB)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Fetch10MB(benchmark::State& state) {
    TBenchServer& server = Shared();
    auto client = Connect(server.Port());
    // The values are appended without URL-encoding; names and passwords here hold only letters,
    // digits and '-'.
    const std::string login = "&JBUser=" + Name(1) + "&JBPassword=" + Password(1);
    auto list = client->Post("/jigmail/getjigsaw.php", "JBTask=GetJigsawList" + login,
                             "application/x-www-form-urlencoded");
    // The last record is the newest, a 10 MB one from BM_Send10MB.
    std::string id;
    // The id runs from just after the last "emailid:" to the following "&&": for "emailid:42&&" it
    // is "42". With no list or no record, id stays empty and is sent as an empty JBEmailID.
    if (list) {
        size_t at = list->body.rfind("emailid:");
        if (at != std::string::npos)
            id = list->body.substr(at + 8, list->body.find("&&", at) - at - 8);
    }
    int64_t failures = 0;
    const double cpu = server.CpuSeconds();
    for (auto _ : state) {
        auto res =
            client->Post("/jigmail/getjigsaw.php", "JBTask=GetJigsaw" + login + "&JBEmailID=" + id,
                         "application/x-www-form-urlencoded");
        // Only the answer's length is compared with the file's, not its bytes.
        if (!res || res->body.size() != TenMegabytes().size())
            ++failures;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TenMegabytes().size()));
    state.counters["failures"] = double(failures);
    state.counters["server_peak_MB"] = server.PeakMegabytes();
    // What the server's own processor time allows, whatever else runs on
    // the machine: megabytes per second of server CPU.
    state.counters["server_cpu_MB_per_s"] =
        double(state.iterations()) * 10.0 / std::max(server.CpuSeconds() - cpu, 1e-6);
}
BENCHMARK(BM_Fetch10MB)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
