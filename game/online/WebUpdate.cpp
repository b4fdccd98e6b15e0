/*
 * Runs the update and news check around one TVersionFile. FetchWith downloads
 * "/patches/version.txt" from the site and replaces Version.txt only with a complete 2xx answer
 * that looks like version data. CountUnread rereads that file into data_, runs its commands
 * against read_ and stores the count. Run repeats both on the worker thread and calls the notice
 * callback. lock_ guards the shared state, fetchLock_ keeps fetches apart, and stopping_ and
 * fetchOk_ are atomics read without a lock.
 */
#include "game/online/WebUpdate.h"

#include "game/online/HttpClient.h"
#include "game/online/InBoxNames.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/IniFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* VersionFilePath = "/patches/version.txt";

std::string BaseUrl(std::string site) {
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site;
}

int ValidMode(int mode) {
    return mode >= 0 && mode <= 2 ? mode : 2;
}

} // namespace

// data_ is built from running_, which the header declares before it, so running_ is already set;
// online_ defaults to always online.
TWebUpdate::TWebUpdate(std::string folder, const std::string& version)
    : folder_(std::move(folder)), running_(ParseVersion(version)), data_(running_),
      today_(TodayDayNumber), online_([] { return true; }) {}

// Joining here keeps the worker, which uses this, from outliving the object.
TWebUpdate::~TWebUpdate() {
    Stop();
}

void TWebUpdate::LoadSettings(const TIniFile& ini) {
    std::lock_guard guard(lock_);
    schedule_.IntervalDays = std::max(1, ini.ReadInteger("History", "ChkDays", 10));
    schedule_.Mode = ValidMode(ini.ReadInteger("History", "ChkIndex", 2));
    schedule_.LastCheckDay = ini.ReadInteger("History", "LastChk", 0);
    read_ = TReadList(ini.ReadString("History", "IdsRead", ""));
    // The web site is the mailbox server's.
    site_ = ini.ReadString("Options", "Mailbox server", "");
}

// The site is not written back; it is read from the mailbox options.
void TWebUpdate::SaveSettings(TIniFile& ini) const {
    std::lock_guard guard(lock_);
    ini.WriteInteger("History", "ChkDays", schedule_.IntervalDays);
    ini.WriteInteger("History", "ChkIndex", schedule_.Mode);
    ini.WriteInteger("History", "LastChk", schedule_.LastCheckDay);
    ini.WriteString("History", "IdsRead", read_.Joined());
}

std::string TWebUpdate::Site() const {
    std::lock_guard guard(lock_);
    return site_;
}

void TWebUpdate::SetSite(const std::string& address) {
    std::lock_guard guard(lock_);
    site_ = address;
}

TUpdateSchedule TWebUpdate::Schedule() const {
    std::lock_guard guard(lock_);
    return schedule_;
}

void TWebUpdate::SetSchedule(int intervalDays, int mode) {
    std::lock_guard guard(lock_);
    schedule_.IntervalDays = std::max(1, intervalDays);
    schedule_.Mode = ValidMode(mode);
}

std::string TWebUpdate::ReadList() const {
    std::lock_guard guard(lock_);
    return read_.Joined();
}

int TWebUpdate::UnreadCount() const {
    std::lock_guard guard(lock_);
    return count_;
}

std::string TWebUpdate::NoticeText(int count) {
    return "You have " + std::to_string(count) +
           (count == 1 ? " unread message" : " unread messages");
}

bool TWebUpdate::Fetch(bool verbose, std::string& message) {
    THttpClient client;
    return FetchWith(client, verbose, message);
}

bool TWebUpdate::FetchWith(THttpClient& client, bool verbose, std::string& message) {
    message.clear();
    const std::string site = BaseUrl(Site());
    if (site.empty()) {
        fetchOk_ = false;
        if (verbose)
            message = NoSite;
        return false;
    }
    // A version file is small: a page that goes on and on is not one.
    client.SetProgress([this](uint64_t moved) { return !stopping_ && moved <= MaxFileSize; });
    // Held across both the download and the write, so two fetches never write Version.txt at once.
    // lock_ is not held, so the accessors do not wait for the network.
    std::lock_guard fetching(fetchLock_);
    const THttpResult result = client.Get(site + VersionFilePath);
    // An error page, or a captive portal's page in place of the file, must
    // never replace the version data we have.
    const bool good = result.Done && result.Status >= 200 && result.Status < 300 &&
                      result.Body.size() <= MaxFileSize && LooksLikeVersionFile(result.Body);
    std::string error;
    // When the write fails, nothing new is kept, and verbose callers see the write error rather
    // than NoConnection.
    if (good && !WriteFileAtomically(VersionPath(), result.Body, error)) {
        fetchOk_ = false;
        if (verbose)
            message = error;
        return false;
    }
    fetchOk_ = good;
    // Any rejected answer, whether a server error or a page that is no version file, is reported
    // as NoConnection.
    if (!good && verbose)
        message = NoConnection;
    return good;
}

std::string TWebUpdate::ReadSaved() const {
    std::ifstream file(VersionPath(), std::ios::binary);
    // Reads at most one byte more than MaxFileSize; a missing file reads nothing and gives empty
    // text.
    std::string text(MaxFileSize + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(std::max<std::streamsize>(0, file.gcount())));
    // Only fetches write the file, and never one this big: it is damaged.
    if (text.size() > MaxFileSize)
        text.clear();
    return text;
}

TVersionFile TWebUpdate::Parse(bool verbose, std::string& message) {
    const std::string text = ReadSaved();
    // No file yet is no problem: nothing was fetched.
    const bool saved = std::filesystem::exists(VersionPath());
    std::lock_guard guard(lock_);
    // An empty or damaged file still goes through Parse, which clears data_'s messages; the caller
    // gets a copy of data_ taken under the lock.
    message = !data_.Parse(text) && verbose && saved ? BadData : "";
    return data_;
}

int TWebUpdate::CountUnread() {
    const std::string text = ReadSaved();
    std::lock_guard guard(lock_);
    data_.Parse(text);
    // Commands run before counting, and an "UpdRateChk" command also switches the mode to 2.
    // Changes to read_ reach the settings only through SaveSettings.
    const TUpdateCommand asked = data_.RunCommands(read_);
    if (asked.IntervalDays) {
        schedule_.IntervalDays = *asked.IntervalDays;
        schedule_.Mode = 2;
    }
    count_ = data_.UnreadCount(read_);
    return count_;
}

void TWebUpdate::SaveReadState(const std::vector<std::pair<std::string, bool>>& flags) {
    std::lock_guard guard(lock_);
    for (const auto& [id, read] : flags) {
        if (read)
            read_.Add(id);
        else
            read_.Remove(id);
    }
    count_ = data_.UnreadCount(read_);
}

// The worker reads these callbacks without the lock, so they are set before Start.
void TWebUpdate::SetNotice(std::function<void()> notice) {
    notice_ = std::move(notice);
}

void TWebUpdate::SetToday(std::function<int()> today) {
    today_ = std::move(today);
}

void TWebUpdate::SetOnline(std::function<bool()> online) {
    online_ = std::move(online);
}

void TWebUpdate::Notice() {
    if (notice_)
        notice_();
}

void TWebUpdate::Start() {
    // A running worker is left alone; after Stop the thread has been joined, and a new one can
    // start.
    if (worker_.joinable())
        return;
    stopping_ = false;
    worker_ = std::thread([this] { Run(); });
}

void TWebUpdate::Wake() {
    std::lock_guard guard(lock_);
    // Set under lock_ so that the worker's wait predicate cannot miss it.
    woken_ = true;
    wakeEvent_.notify_all();
}

void TWebUpdate::Stop() {
    if (!worker_.joinable())
        return;
    // Set before Wake, so the woken worker sees it and leaves its loop.
    stopping_ = true;
    Wake();
    worker_.join();
}

void TWebUpdate::Run() {
    THttpClient client;
    // Short timeouts: the game waits for this thread when it closes.
    client.SetTimeouts(10, 20);
    bool firstRound = true;
    while (!stopping_) {
        const TUpdateSchedule schedule = Schedule();
        const bool hasSite = !Site().empty();
        const int today = today_();
        if (hasSite &&
            MailCheckDue(schedule.Mode, schedule.IntervalDays, schedule.LastCheckDay, today,
                         firstRound) &&
            online_()) {
            std::string quiet;
            if (FetchWith(client, false, quiet)) {
                std::lock_guard guard(lock_);
                schedule_.LastCheckDay = today;
            }
        }
        // firstRound stays true until a round that has a site.
        if (hasSite)
            firstRound = false;
        std::unique_lock guard(lock_);
        // After a failed or skipped fetch (fetchOk_ is false before the first one), the worker
        // pauses up to a second; only Stop cuts the pause short.
        if (!fetchOk_)
            wakeEvent_.wait_for(guard, std::chrono::seconds(1),
                                [this] { return stopping_.load(); });
        if (stopping_)
            break;
        // Unlocked first, because CountUnread takes lock_ itself.
        guard.unlock();
        if (CountUnread() > 0)
            Notice();
        ++rounds_;
        guard.lock();
        // Sleeps until Wake or Stop. A Wake that came during the round leaves woken_ set, so the
        // next round starts at once.
        wakeEvent_.wait(guard, [this] { return woken_ || stopping_; });
        woken_ = false;
    }
}
