#pragma once

#include "game/online/Buddies.h"
#include "game/online/MailAnswer.h"
#include "game/online/MailIdentity.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TIniFile;
class THttpClient;
struct THttpResult;

// What came of a request: the text to show (empty: nothing to show), whether
// it succeeded, and the server's answer code (-1 when there was none).
struct TMailReply {
    bool Ok = false;
    std::string Message;
    int Code = -1;
    bool Stopped = false; // the player stopped the transfer; nothing to show

    static TMailReply Success(std::string message = {}) { return {true, std::move(message), 0}; }
    static TMailReply Failure(std::string message, int code = -1) {
        return {false, std::move(message), code};
    }
};

// The transfer window's side of a fetch or send.
class TTransferWatch {
  public:
    virtual ~TTransferWatch() = default;
    // A new file starts; expected is the size of the whole transfer.
    virtual void FileStarted(const std::string& name) = 0;
    // Bytes moved since the transfer began; false stops it.
    virtual bool Moved(uint64_t total, uint64_t expected) = 0;
    // A fetched jigsaw was saved, checked and acknowledged.
    virtual void Fetched(const std::string& /*path*/) {}
};

// When the background worker checks and what it last found.
struct TMailSchedule {
    int IntervalDays = 2;
    int Mode = 1; // 0 never, 1 when the program starts, 2 every IntervalDays
    int LastCheckDay = 0;
};

enum class TMailStatus : uint8_t {
    NoMailbox = 0,
    Asking = 1,
    BadLogin = 2,
    TechnicalError = 3,
    Disabled = 4,
    NotActivated = 5,
    Normal = 6,
};
const char* MailStatusText(TMailStatus status);

// The jigsaw mailbox: the player's identity, the jigsaws waiting on the
// server, the buddy list, every request to the server, and a worker thread
// that checks the mailbox in the background. Requests other than the
// worker's run on the caller's thread and block it. Identity, schedule,
// server address, list and count are shared with the worker under one lock.
class TMailBox {
  public:
    // folder: the data folder (identity file, "Buddies.ini").
    TMailBox(std::string folder, bool useSecretService);
    ~TMailBox();
    TMailBox(const TMailBox&) = delete;
    TMailBox& operator=(const TMailBox&) = delete;

    // Settings in "Config.ini"; the identity is never among them.
    void LoadSettings(const TIniFile& ini);
    void SaveSettings(TIniFile& ini) const;
    bool SaveBuddies(std::string& error) const;

    std::string Server() const;
    void SetServer(const std::string& url);
    TMailIdentity Identity() const;
    bool HasIdentity() const { return Identity().Exists(); }
    TMailSchedule Schedule() const;
    void SetSchedule(int intervalDays, int mode);
    std::string LastRecipient() const;
    void SetLastRecipient(const std::string& user);
    TMailStatus Status() const { return status_; }
    bool Contact() const { return contact_; }
    int WaitingCount() const;
    std::vector<TMailRecord> Records() const;
    TBuddies& Buddies() { return buddies_; }
    // "You have %d %s in your jigsaw mailbox".
    static std::string NoticeText(int count);

    // Every request of the mailbox, with the messages the player sees.
    TMailReply Register(const TMailIdentity& identity);
    TMailReply Login(const std::string& email, const std::string& password);
    TMailReply Forgot(const std::string& email);
    TMailReply QueryStatus();
    TMailReply Update(const TMailIdentity& changed, bool contact);
    TMailReply DeleteBox();
    // quiet: no message on failure, as the worker asks.
    TMailReply ListJigsaws(bool quiet);
    // "AckJigsaw" or "DelJigsaw" for the record, then the list again.
    TMailReply RemoveJigsaw(const std::string& task, const std::string& emailId);
    // Fetches every waiting jigsaw into inBox (an existing folder).
    TMailReply Fetch(const std::string& inBox, TTransferWatch& watch);
    // Whether the server would take a jigsaw for recipient (an empty upload).
    TMailReply CheckSend(const std::string& recipient, const std::string& subject, bool mystery);
    TMailReply Send(const std::string& path, const std::string& recipient,
                    const std::string& subject, bool mystery, TTransferWatch& watch);

    // The background worker. notice runs on the worker's thread whenever the
    // waiting count should be shown again: it must only queue work for the
    // window, never wait for it.
    void SetNotice(std::function<void()> notice);
    void SetToday(std::function<int()> today);
    void Start();
    // Starts the next round now (the player came back to the opening screen).
    void Wake();
    // Ends the worker and waits for it; a request under way is stopped.
    void Stop();
    // Rounds the worker has finished, for those who wait on it.
    int Rounds() const { return rounds_; }

    // Texts of the protocol.
    static constexpr const char* NoConnection =
        "Unable to communicate with jigsaw mailbox server, please try again later.";
    static constexpr const char* NoServer =
        "No jigsaw mailbox server has been set. Enter its address in the mailbox settings.";

  private:
    struct TSnapshot {
        TMailIdentity Identity;
        std::string Server;
        TMailSchedule Schedule;
    };
    TSnapshot Snap() const;
    // A form request to path; an empty reply Message means an answer came.
    TMailReply Ask(THttpClient& client, const std::string& path, const std::string& body,
                   bool secret, THttpResult& result);
    TMailReply Ask(const std::string& path, const std::string& body, bool secret,
                   TMailAnswer& answer);
    TMailReply ListWith(THttpClient& client, bool quiet);
    bool StoreIdentity(const TMailIdentity& identity, std::string& error);
    TMailReply Upload(const std::string& path, const std::string& recipient,
                      const std::string& subject, const std::string& title, bool mystery,
                      TTransferWatch* watch, uint64_t expected);
    void Notice();
    void Run();

    std::string folder_;
    bool useSecretService_;
    mutable std::mutex lock_;
    TMailIdentity identity_;
    std::string server_;
    TMailSchedule schedule_;
    std::string lastRecipient_;
    int count_ = 0;
    std::vector<TMailRecord> records_;
    std::atomic<TMailStatus> status_ = TMailStatus::NoMailbox;
    std::atomic<bool> contact_ = false;
    TBuddies buddies_;

    std::thread worker_;
    std::condition_variable wakeEvent_;
    bool woken_ = false;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> rounds_ = 0;
    std::function<void()> notice_;
    std::function<int()> today_;
};

struct THttpUpload;
// The multipart body of a jigsaw upload: the file part (named by its base
// name only), then the text fields in order, with this boundary.
THttpUpload JigsawUpload(const std::string& boundary, const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& fields);
