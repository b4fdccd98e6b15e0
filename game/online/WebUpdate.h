#pragma once

#include "game/online/VersionFile.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TIniFile;
class THttpClient;

// When the update worker fetches the version file.
struct TUpdateSchedule {
    int IntervalDays = 10;
    int Mode = 2; // 0 never, 1 when the program starts, 2 every IntervalDays
    int LastCheckDay = 0;
};

// The update and news check: fetches the version file from the web site
// into "Version.txt" of the data folder, reads the newest versions and the
// news messages, keeps the list of messages read, and runs a worker thread
// that does this on the chosen schedule. The site, schedule, read list,
// version data and unread count are shared with the worker under one lock.
class TWebUpdate {
  public:
    // folder: the data folder; version: the program's version text ("v7.35").
    TWebUpdate(std::string folder, const std::string& version);
    ~TWebUpdate();
    TWebUpdate(const TWebUpdate&) = delete;
    TWebUpdate& operator=(const TWebUpdate&) = delete;

    void LoadSettings(const TIniFile& ini);
    void SaveSettings(TIniFile& ini) const;

    // The web site address ("https://host"); empty: no site, nothing fetched.
    std::string Site() const;
    void SetSite(const std::string& address);
    TUpdateSchedule Schedule() const;
    // Intervals below a day are a day.
    void SetSchedule(int intervalDays, int mode);
    std::string ReadList() const;
    int UnreadCount() const;
    // Whether the last fetch succeeded (false before the first).
    bool FetchOk() const { return fetchOk_; }
    std::string VersionPath() const { return folder_ + "/Version.txt"; }

    // Fetches the version file; it replaces "Version.txt" only when it is
    // version data. On failure message says why when verbose.
    bool Fetch(bool verbose, std::string& message);
    // The saved version file as read now; when verbose, message says that
    // a saved file is no version data (none saved yet is no problem).
    TVersionFile Parse(bool verbose, std::string& message);
    // Reads the saved file, carries out its commands and counts the unread
    // news; returns the count.
    int CountUnread();
    // The player's read flags of listed messages (id, read): read ones join
    // the read list, unread ones leave it; the count follows.
    void SaveReadState(const std::vector<std::pair<std::string, bool>>& flags);

    // "You have %d unread %s".
    static std::string NoticeText(int count);

    // The worker. notice runs on the worker's thread when there are unread
    // messages: it must only queue work for the window, never wait for it.
    // online says whether the system reports a connection (any thread).
    void SetNotice(std::function<void()> notice);
    void SetToday(std::function<int()> today);
    void SetOnline(std::function<bool()> online);
    void Start();
    // Starts the next round now (back on the opening screen, or ending).
    void Wake();
    // Ends the worker and waits for it; a fetch under way is stopped.
    void Stop();
    int Rounds() const { return rounds_; }

    static constexpr const char* NoConnection =
        "Unable to check for updates, please check your Internet connection is working.";
    static constexpr const char* BadData =
        "There was a problem reading the online version data, please try again later.";
    static constexpr const char* NoSite =
        "No update site has been set. The update site is the address of the jigsaw mailbox "
        "server; enter it in the mailbox settings.";
    // A version file is a few lines; more than this is not one.
    static constexpr size_t MaxFileSize = 1 << 20;

  private:
    bool FetchWith(THttpClient& client, bool verbose, std::string& message);
    std::string ReadSaved() const;
    void Notice();
    void Run();

    std::string folder_;
    TVersionNumber running_;
    mutable std::mutex lock_;
    std::string site_;
    TUpdateSchedule schedule_;
    TReadList read_;
    // Keeps what earlier reads found of the newest version in the running major.
    TVersionFile data_;
    int count_ = 0;
    std::atomic<bool> fetchOk_ = false;
    // One fetch at a time writes "Version.txt".
    std::mutex fetchLock_;

    std::thread worker_;
    std::condition_variable wakeEvent_;
    bool woken_ = false;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> rounds_ = 0;
    std::function<void()> notice_;
    std::function<int()> today_;
    std::function<bool()> online_;
};
