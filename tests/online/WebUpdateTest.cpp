// The update check against the real server on 127.0.0.1, which serves the
// version file from a folder.
#include "game/online/WebUpdate.h"
#include "game/platform/IniFile.h"
#include "tests/server/ServerProcess.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Version data in the form the site serves: a Latest line, a Last7 line and message lines of
// semicolon-separated fields. The round test expects the negative-id message to set the interval
// to its body of 5 and to be marked read at once.
constexpr const char* News = "Latest=7.4\n"
                             "Last7=7.40\n"
                             "MsgId:1,45000;MsgChk:1,1;Title:New pack;Body:See http://example.org\n"
                             "MsgId:2,45001;MsgChk:96,128;Title:Upgrade;Body:7.40 is out\n"
                             "MsgId:-3,0;MsgChk:1,1;Title:UpdRateChk;Body:5\n";

// Each test gets a fresh temporary folder. Its site folder is served by a live server process, and
// its user folder holds what TWebUpdate saves.
class WebUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "site");
        fs::create_directories(dir.Path() / "user");
        server = std::make_unique<TServerProcess>(
            std::vector<std::string>{"--data", dir / "data", "--site", dir / "site"});
        // A port of zero means the server did not come up, and its output is printed so the cause
        // shows in the failure.
        ASSERT_GT(server->Port(), 0) << server->Output();
        url = "http://127.0.0.1:" + std::to_string(server->Port());
    }
    void Serve(const std::string& text) { std::ofstream(dir / "site/version.txt") << text; }
    std::unique_ptr<TWebUpdate> Update(const std::string& version = "v7.35") {
        auto update = std::make_unique<TWebUpdate>(dir / "user", version);
        // The schedule test sets the site without the trailing slash, so both forms are expected
        // to reach the same version.txt.
        update->SetSite(url + "/");
        return update;
    }
    std::string Saved() const {
        std::stringstream text;
        text << std::ifstream(dir / "user/Version.txt").rdbuf();
        return text.str();
    }
    // Waits until the worker has finished this many rounds.
    static void WaitRounds(const TWebUpdate& update, int rounds) {
        // Polls every 10 ms up to a 20-second deadline, so a stuck worker fails the test instead
        // of hanging it; a failed ASSERT here only leaves this helper, not the calling test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (update.Rounds() < rounds && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(update.Rounds(), rounds);
    }

    TTempDir dir;
    std::unique_ptr<TServerProcess> server;
    std::string url;
};

} // namespace

// A good fetch saves the answer unchanged. After that, each failure in turn must keep the saved
// file, clear FetchOk and give NoConnection.
TEST_F(WebUpdateTest, OnlyVersionDataFromASuccessfulAnswerReplacesTheSavedFile) {
    Serve(News);
    auto update = Update();
    std::string message;
    ASSERT_TRUE(update->Fetch(true, message)) << message;
    EXPECT_EQ(Saved(), News);
    EXPECT_TRUE(update->FetchOk());

    // The setups are never undone, so each starts from the state the one before left: the file
    // removed by the error-page case is written again by the next, and stopping the server comes
    // last.
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"a captive portal's page", [&] { Serve("<html>Please log in</html>"); }},
        {"the server's error page", [&] { fs::remove(dir / "site/version.txt"); }},
        {"a page without end",
         [&] { Serve("Latest=9.9\n" + std::string(TWebUpdate::MaxFileSize, 'x')); }},
        {"no server", [&] { server->Stop(); }},
    };
    for (const auto& [what, make] : failures) {
        make();
        EXPECT_FALSE(update->Fetch(true, message)) << what;
        EXPECT_EQ(message, TWebUpdate::NoConnection) << what;
        EXPECT_FALSE(update->FetchOk()) << what;
        EXPECT_EQ(Saved(), News) << what;
        // Quiet fetches say nothing.
        EXPECT_FALSE(update->Fetch(false, message)) << what;
        EXPECT_EQ(message, "") << what;
    }
}

// With an empty site, a fetch that reports gives NoSite, and a worker round still completes
// without creating the version file.
TEST_F(WebUpdateTest, WithoutASiteNothingIsFetchedAndTheCheckSaysSo) {
    auto update = Update();
    update->SetSite("");
    std::string message;
    EXPECT_FALSE(update->Fetch(true, message));
    EXPECT_EQ(message, TWebUpdate::NoSite);
    update->Start();
    WaitRounds(*update, 1);
    EXPECT_FALSE(fs::exists(update->VersionPath()));
}

// Mode "When program starts" with a fetch earlier the same day: the first
// round fetches again, later rounds that day do not, the next day does.
TEST_F(WebUpdateTest, TheWorkerFetchesOnTheChosenSchedule) {
    // ChkIndex 1 and LastChk 45000 in History give the mode and the day of the earlier fetch, and
    // SetToday pins today to that same day.
    TIniFile ini((dir / "Config.ini"));
    ini.WriteInteger("History", "ChkIndex", 1);
    ini.WriteInteger("History", "LastChk", 45000);
    auto update = Update();
    update->LoadSettings(ini);
    update->SetSite(url);
    std::atomic<int> today = 45000;
    update->SetToday([&] { return today.load(); });
    Serve("Latest=7.1\n");
    update->Start();
    WaitRounds(*update, 1);
    EXPECT_EQ(Saved(), "Latest=7.1\n");

    Serve("Latest=7.2\n");
    // Wake asks for another round at once, but it is still day 45000, so the newly served 7.2 is
    // not fetched.
    update->Wake();
    WaitRounds(*update, 2);
    EXPECT_EQ(Saved(), "Latest=7.1\n");

    // A new day makes the next round fetch again and record 45001 as the last check day.
    today = 45001;
    update->Wake();
    WaitRounds(*update, 3);
    EXPECT_EQ(Saved(), "Latest=7.2\n");
    EXPECT_EQ(update->Schedule().LastCheckDay, 45001);
}

TEST_F(WebUpdateTest, WithoutAConnectionTheWorkerWaitsForALaterRound) {
    Serve(News);
    auto update = Update();
    std::atomic<bool> online = false;
    // While this returns false a round completes but fetches nothing; the Wake after going online
    // starts the round that does fetch.
    update->SetOnline([&] { return online.load(); });
    update->Start();
    WaitRounds(*update, 1);
    EXPECT_FALSE(fs::exists(update->VersionPath()));
    online = true;
    update->Wake();
    WaitRounds(*update, 2);
    EXPECT_EQ(Saved(), News);
}

TEST_F(WebUpdateTest, ARoundCountsTheUnreadNewsRunsCommandsAndGivesTheNotice) {
    Serve(News);
    auto update = Update();
    std::atomic<int> notices = 0;
    update->SetNotice([&] { ++notices; });
    update->Start();
    WaitRounds(*update, 1);
    // Both messages apply to a 7.35 that is behind 7.40.
    EXPECT_EQ(update->UnreadCount(), 2);
    EXPECT_EQ(notices, 1);
    // The negative-id message set the interval to its body, 5 days, in mode 2, and its id went
    // straight into the read list, so it is not counted among the unread.
    EXPECT_EQ(update->Schedule().IntervalDays, 5);
    EXPECT_EQ(update->Schedule().Mode, 2);
    EXPECT_EQ(update->ReadList(), "-3");

    // Marking read twice keeps the id once; unmarking takes it out.
    update->SaveReadState({{"1", true}});
    update->SaveReadState({{"1", true}, {"2", false}});
    // Ids keep the order in which they were first marked, after -3, and marking 2 false while it
    // is unread changes nothing.
    EXPECT_EQ(update->ReadList(), "-3,1");
    EXPECT_EQ(update->UnreadCount(), 1);
    update->SaveReadState({{"1", false}});
    EXPECT_EQ(update->UnreadCount(), 2);
    update->SaveReadState({{"2", true}});
    // The worker is stopped before SaveSettings, and the read list and interval are then found in
    // History as IdsRead and ChkDays.
    update->Stop();
    TIniFile ini((dir / "Config.ini"));
    update->SaveSettings(ini);
    EXPECT_EQ(ini.ReadString("History", "IdsRead", ""), "-3,2");
    EXPECT_EQ(ini.ReadInteger("History", "ChkDays", 0), 5);
}

// Loading brings each value into range: 0 days becomes 1, index 9 becomes mode 2, the duplicate 4
// in IdsRead is kept once, and the site comes from Options. SetSchedule also raises a negative day
// count to 1.
TEST_F(WebUpdateTest, SettingsOutOfRangeAreBroughtIn) {
    TIniFile ini((dir / "Config.ini"));
    ini.WriteInteger("History", "ChkDays", 0);
    ini.WriteInteger("History", "ChkIndex", 9);
    ini.WriteString("History", "IdsRead", "4,4,5");
    ini.WriteString("Options", "Mailbox server", "https://site.example");
    auto update = Update();
    update->LoadSettings(ini);
    EXPECT_EQ(update->Schedule().IntervalDays, 1);
    EXPECT_EQ(update->Schedule().Mode, 2);
    EXPECT_EQ(update->ReadList(), "4,5");
    EXPECT_EQ(update->Site(), "https://site.example");
    update->SetSchedule(-7, 1);
    EXPECT_EQ(update->Schedule().IntervalDays, 1);
}

TEST_F(WebUpdateTest, ADamagedSavedFileIsReportedOnlyWhenAsked) {
    auto update = Update();
    std::string message;
    // Nothing fetched yet is no problem to report.
    EXPECT_FALSE(update->Parse(true, message).Valid());
    EXPECT_EQ(message, "");
    // A lone message line with no Latest line and no Body field, which Parse treats as damaged.
    std::ofstream(update->VersionPath()) << "MsgId:1,0;MsgChk:1,1;Title:x\n";
    EXPECT_FALSE(update->Parse(true, message).Valid());
    EXPECT_EQ(message, TWebUpdate::BadData);
    EXPECT_FALSE(update->Parse(false, message).Valid());
    EXPECT_EQ(message, "");
}
