#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What came of one HTTP request. Done is false when no answer arrived (no
// connection, timeout, refused address, stopped); Error then says why.
struct THttpResult {
    bool Done = false;
    bool Stopped = false;
    long Status = 0;
    std::string Body;
    std::string Error;
};

// Bytes moved so far (sent plus received) in the request under way; return
// false to stop it.
using THttpProgress = std::function<bool(uint64_t moved)>;

// One request body sent from memory and a file, in that order with a tail
// after the file; the file is read in chunks while it goes out.
struct THttpUpload {
    std::string ContentType;
    std::string Head;
    std::string FilePath; // empty: no file bytes
    std::string Tail;
};

// The game's one HTTP client (mailbox and update check), on libcurl:
// certificate checks on, connect and read timeouts, a progress callback that
// can stop a transfer. Blocking; one object per thread.
class THttpClient {
  public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    void SetTimeouts(long connectSeconds, long readSeconds);
    void SetProgress(THttpProgress progress) { progress_ = std::move(progress); }

    THttpResult PostForm(const std::string& url, const std::string& body);
    THttpResult PostUpload(const std::string& url, const THttpUpload& upload);
    THttpResult Get(const std::string& url);

    // Form-value encoding: letters, digits and "-_.~" stay, the rest is %XX.
    static std::string UrlEncode(std::string_view value);
    // Whether a request carrying a password may go to this address: https,
    // or plain http to this machine only. An empty reason means yes.
    static std::string RefusalForSecret(const std::string& url);

    // Most bytes a single read of an upload hands on, so progress comes often.
    static constexpr size_t UploadChunk = 32768;

  private:
    THttpResult Perform(const std::string& url, void* headers);
    void* curl_ = nullptr;
    long connectSeconds_ = 15;
    long readSeconds_ = 30;
    THttpProgress progress_;
};
