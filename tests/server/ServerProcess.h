#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// The built mailbox server run as a real process on 127.0.0.1 and a free
// port, stopped (SIGTERM, then waited for) when this object goes.
class TServerProcess {
  public:
    // Starts the server with these arguments after "--port 0"; Port() is 0
    // when it did not come up, and Output() then says why.
    explicit TServerProcess(const std::vector<std::string>& args);
    ~TServerProcess();
    TServerProcess(const TServerProcess&) = delete;
    TServerProcess& operator=(const TServerProcess&) = delete;

    int Port() const { return FPort; }
    pid_t Pid() const { return FPid; }
    // What the server wrote to its standard error so far.
    std::string Output() const;
    // Stops it now; its exit status.
    int Stop();

  private:
    pid_t FPid = -1;
    int FPort = 0;
    std::filesystem::path FErrors;
};

// A temporary folder, removed with its contents.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    const std::filesystem::path& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return (FPath / name).string(); }

  private:
    std::filesystem::path FPath;
};

// Form and upload bodies the way the game writes them.
namespace MailboxRequests {
// "a=1&b=2" with every value URL-encoded.
std::string Form(const std::vector<std::pair<std::string, std::string>>& fields);
// The upload body: the file part first, then the text fields, each after
// CR LF "--" boundary, and the closing delimiter.
std::string Upload(const std::string& boundary, const std::string& path, const std::string& file,
                   const std::vector<std::pair<std::string, std::string>>& fields);
// Bytes that stand for a jigsaw file: longer than its header.
std::string JigsawBytes(size_t size, char seed);
} // namespace MailboxRequests
