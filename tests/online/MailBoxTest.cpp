// The mailbox client against answers the real server never gives: hostile
// names and records, cut or broken files, every status code.
#include "game/online/MailBox.h"
#include "game/format/JigsawReader.h"
#include "game/platform/IniFile.h"
#include "tests/online/ScriptedServer.h"
#include "tests/support/SampleJigsaw.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

// Reads the whole file as raw bytes, so a binary jigsaw compares exactly.
std::string ReadAll(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

// Returns the JBTask value, up to the next & or the end of the body. Without an &, the length is
// huge and substr clamps it to the rest. For "JBTask=GetJigsaw&x=1" it gives GetJigsaw, and with
// no JBTask it gives an empty string.
std::string Task(const TScriptedServer::TRequest& r) {
    const size_t at = r.Body.find("JBTask=");
    return at == std::string::npos ? "" : r.Body.substr(at + 7, r.Body.find('&', at) - at - 7);
}

// A watch that records each started name, each saved path and the last totals, and always lets the
// transfer go on.
class NullWatch : public TTransferWatch {
  public:
    void FileStarted(const std::string& name) override { Names.push_back(name); }
    bool Moved(uint64_t total, uint64_t expected) override {
        Total = total;
        Expected = expected;
        return true;
    }
    void Fetched(const std::string& path) override { Saved.push_back(path); }
    std::vector<std::string> Names, Saved;
    uint64_t Total = 0, Expected = 0;
};

class MailBoxFixture : public ::testing::Test {
  protected:
    // An identity is saved in the temporary folder and the In box is created before any box is
    // built.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(TIdentityStore(Folder(), false).Save({"ann", "Ann", "ann@x", "pw"}, error));
        std::filesystem::create_directories(InBox());
    }
    std::string Folder() const { return dir.path().toStdString(); }
    std::string InBox() const { return Folder() + "/Jigsaws/In box"; }
    // Each call builds a fresh box over the same folder, pointed at the given URL.
    std::unique_ptr<TMailBox> Box(const std::string& url) {
        auto box = std::make_unique<TMailBox>(Folder(), false);
        box->SetServer(url);
        return box;
    }
    // Makes the sample jigsaw once per test folder and returns its bytes. Later calls reuse the
    // file.
    std::string Jigsaw() {
        const std::string path = Folder() + "/sample.jsm";
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(Samples::MakeJigsaw(path, Samples::Cut(12, 7, "Owl")).Ok());
        }
        return ReadAll(path);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(MailBoxFixture, FetchWalksEveryRecordAndMarksBeforeAcknowledging) {
    const std::string jigsaw = Jigsaw();
    const std::string size = std::to_string(jigsaw.size());
    // The first record puts a path into its subject and a climbing path into its file name. Both
    // must come to nothing outside the In box.
    std::vector<std::string> waiting = {
        "emailid:1&&username:eve&&fullname:Eve&&title:Owl&&subject:x filename:/etc/passwd&&"
        "filename:../../.profile&&filesize:" +
            size + "&&flags:1",
        "emailid:2&&username:bob&&title:Owl&&filename:owl.jsm&&filesize:" + size + "&&flags:0",
    };
    // One entry per acknowledgement: true when the saved file could be read and already carried
    // the mark at that moment.
    std::vector<bool> markedAtAck;
    TScriptedServer server([&](const TScriptedServer::TRequest& r) -> std::string {
        const std::string task = Task(r);
        if (task == "GetJigsawList") {
            // The list is built from what is still waiting, so acknowledged records drop out of
            // later lists.
            std::string text = "0," + std::to_string(waiting.size()) + " jigsaws";
            for (const std::string& line : waiting)
                text += "\r\n" + line;
            return text;
        }
        if (task == "GetJigsaw")
            return jigsaw;
        if (task == "AckJigsaw") {
            // The saved file is whole and marked by the time the server drops its copy.
            TJigsawHeader header;
            const bool read = ReadJigsawHeader(InBox() + "/profile.jsm", header).Ok();
            markedAtAck.push_back(read && header.MysteryMark == TJigsawHeader::MysteryValue);
            // Acknowledging drops the first waiting record, as the server drops its copy.
            waiting.erase(waiting.begin());
            return "0,OK";
        }
        return "9,unexpected";
    });
    auto box = Box(server.Url());
    // Fetch works from the records the last list returned, so listing comes first.
    ASSERT_TRUE(box->ListJigsaws(false).Ok);
    EXPECT_EQ(box->WaitingCount(), 2);
    NullWatch watch;
    const TMailReply reply = box->Fetch(InBox(), watch);
    ASSERT_TRUE(reply.Ok) << reply.Message;
    // The names reported are the made-safe ones, not the names the server sent.
    EXPECT_EQ(watch.Names, (std::vector<std::string>{"profile.jsm", "owl.jsm"}));
    EXPECT_EQ(watch.Saved,
              (std::vector<std::string>{InBox() + "/profile.jsm", InBox() + "/owl.jsm"}));
    EXPECT_EQ(markedAtAck, (std::vector<bool>{true, true}));
    // Expected is the sum of the listed file sizes: two records of the same size.
    EXPECT_EQ(watch.Expected, 2 * jigsaw.size());
    EXPECT_GE(watch.Total, 2 * jigsaw.size());
    EXPECT_EQ(box->WaitingCount(), 0);
    TJigsawHeader second;
    ASSERT_TRUE(ReadJigsawHeader(InBox() + "/owl.jsm", second).Ok());
    // The flags:0 record is saved without the mark.
    EXPECT_EQ(second.MysteryMark, 0u);
    // Nothing landed outside the In box.
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/.profile"));
    // Exactly the two fetched files are in the In box.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(InBox()), {}), 2);
}

TEST_F(MailBoxFixture, BadFetchesStopWithoutAcknowledgingOrLeavingFiles) {
    const std::string jigsaw = Jigsaw();
    struct TCase {
        std::string answer;
        std::string message;
    };
    // There are three failures: an error answer, a file 10 bytes short of its listed size, and
    // same-size bytes that are no jigsaw. The reason comes through with its trailing spaces kept.
    const std::vector<TCase> cases = {
        {"5,No such jigsaw" + std::string(80, ' '),
         "I'm sorry, unable to fetch jigsaw owl.jsm. Reason: No such jigsaw" +
             std::string(80, ' ')},
        {jigsaw.substr(0, jigsaw.size() - 10),
         "I'm sorry, unable to fetch jigsaw owl.jsm. Reason: it arrived incomplete."},
        {std::string(jigsaw.size(), 'J'),
         "Jigsaw Owl is not a format we support or may not have been received correctly. Please "
         "try fetching it again."},
    };
    for (const TCase& c : cases) {
        bool acked = false;
        // A fresh server for each case, so one case's acknowledgement cannot leak into the next.
        TScriptedServer server([&](const TScriptedServer::TRequest& r) -> std::string {
            if (Task(r) == "GetJigsawList")
                return "0,1 jigsaw\r\nemailid:5&&title:Owl&&filename:owl.jsm&&filesize:" +
                       std::to_string(jigsaw.size());
            if (Task(r) == "AckJigsaw")
                acked = true;
            return c.answer;
        });
        auto box = Box(server.Url());
        ASSERT_TRUE(box->ListJigsaws(false).Ok);
        NullWatch watch;
        const TMailReply reply = box->Fetch(InBox(), watch);
        EXPECT_FALSE(reply.Ok);
        EXPECT_EQ(reply.Message, c.message);
        // A failed fetch neither acknowledges nor leaves a partial file behind.
        EXPECT_FALSE(acked);
        EXPECT_TRUE(std::filesystem::is_empty(InBox())) << c.message;
    }
}

TEST_F(MailBoxFixture, StoppingAFetchKeepsWhatArrivedAndTellsNothing) {
    const std::string jigsaw = Jigsaw();
    const std::string size = std::to_string(jigsaw.size());
    int fetches = 0;
    TScriptedServer server([&](const TScriptedServer::TRequest& r) -> std::string {
        if (Task(r) == "GetJigsawList")
            return "0,2\r\nemailid:1&&filename:a.jsm&&filesize:" + size +
                   "\r\nemailid:2&&filename:b.jsm&&filesize:" + size;
        // The && means only GetJigsaw requests advance the count, so the second file is the slow
        // one.
        if (Task(r) == "GetJigsaw" && ++fetches == 2)
            std::this_thread::sleep_for(std::chrono::seconds(3));
        return Task(r) == "GetJigsaw" ? jigsaw : "0,OK";
    });
    auto box = Box(server.Url());
    ASSERT_TRUE(box->ListJigsaws(false).Ok);
    // The player presses Stop while the second jigsaw is under way.
    class TStopper : public NullWatch {
      public:
        // The transfer goes on until the first file is saved, then the watch asks to stop.
        bool Moved(uint64_t total, uint64_t expected) override {
            NullWatch::Moved(total, expected);
            return Saved.empty();
        }
    } watch;
    const auto started = std::chrono::steady_clock::now();
    const TMailReply reply = box->Fetch(InBox(), watch);
    // Returning before the 3 s delay ends shows the stop cuts the second download short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    EXPECT_FALSE(reply.Ok);
    EXPECT_TRUE(reply.Stopped);
    // A stop carries no message to show.
    EXPECT_EQ(reply.Message, "");
    EXPECT_EQ(watch.Saved, std::vector<std::string>{InBox() + "/a.jsm"});
    EXPECT_TRUE(std::filesystem::exists(InBox() + "/a.jsm"));
    EXPECT_FALSE(std::filesystem::exists(InBox() + "/b.jsm"));
}

TEST_F(MailBoxFixture, StatusFromTheAnswerCode) {
    struct TCase {
        const char* answer;
        TMailStatus status;
        bool shown;
    };
    // Codes 13, 8 and 12 map to their statuses quietly. An answer with no code, or another code,
    // is a technical error with a message.
    const TCase cases[] = {
        {"0,OK&&contact:1", TMailStatus::Normal, false},
        {"13,pending", TMailStatus::NotActivated, false},
        {"8,bad", TMailStatus::BadLogin, false},
        {"12,off", TMailStatus::Disabled, false},
        {"abc", TMailStatus::TechnicalError, true},
        {"4,broken", TMailStatus::TechnicalError, true},
    };
    for (const TCase& c : cases) {
        TScriptedServer server([&](const TScriptedServer::TRequest&) { return c.answer; });
        auto box = Box(server.Url());
        const TMailReply reply = box->QueryStatus();
        EXPECT_EQ(box->Status(), c.status) << c.answer;
        EXPECT_EQ(!reply.Message.empty(), c.shown) << c.answer;
        if (c.shown) {
            EXPECT_NE(reply.Message.find("Unable to retrieve jigsaw mailbox status. Reason: "),
                      std::string::npos);
        }
    }
    TScriptedServer contact([](const TScriptedServer::TRequest&) { return "0,OK&&contact:1"; });
    auto box = Box(contact.Url());
    box->QueryStatus();
    // The contact:1 field turns Contact on.
    EXPECT_TRUE(box->Contact());
}

TEST_F(MailBoxFixture, NoServerOrAnUnsafeOneSendsNothing) {
    std::atomic<int> asked = 0;
    TScriptedServer server([&](const TScriptedServer::TRequest&) {
        ++asked;
        return "0,OK";
    });
    auto box = Box("");
    // With no server set, Login answers NoServer and sends nothing.
    EXPECT_EQ(box->Login("ann@x", "pw").Message, TMailBox::NoServer);
    // The scripted server's port, under a name that is not this machine.
    box->SetServer("http://example.invalid:1");
    const TMailReply refused = box->ListJigsaws(false);
    // http to a host that is not this machine is refused before any request.
    EXPECT_NE(refused.Message.find("is not secure (https://)"), std::string::npos);
    box->SetServer("http://127.0.0.1:1");
    // Nothing listens on port 1, so the list fails with NoConnection.
    EXPECT_EQ(box->ListJigsaws(false).Message, TMailBox::NoConnection);
    EXPECT_EQ(box->ListJigsaws(true).Message, "") << "quiet checks show nothing";
    // No call above was aimed at the scripted server, so it was never asked.
    EXPECT_EQ(asked, 0);
}

TEST_F(MailBoxFixture, FailedListEmptiesListAndCountTogether) {
    bool fail = false;
    TScriptedServer server([&](const TScriptedServer::TRequest&) -> std::string {
        // The first answer lists two ids and the later one fails.
        return fail ? "3,database down" : "0,2\r\nemailid:1\r\nemailid:2";
    });
    auto box = Box(server.Url());
    ASSERT_TRUE(box->ListJigsaws(false).Ok);
    EXPECT_EQ(box->WaitingCount(), 2);
    fail = true;
    const TMailReply reply = box->ListJigsaws(false);
    EXPECT_EQ(reply.Message,
              "Unable to retrieve message list from jigsaw mailbox. Reason: database down");
    // A failed list clears the count and the records together, so the two never disagree.
    EXPECT_EQ(box->WaitingCount(), 0);
    EXPECT_TRUE(box->Records().empty());
}

TEST_F(MailBoxFixture, SettingsRoundTripWithoutTheIdentity) {
    TIniFile ini(Folder() + "/Config.ini");
    // MBoxIdent is written so the test can check that SaveSettings removes it.
    ini.WriteString("Options", "MBoxIdent", "4142");
    ini.WriteInteger("History", "ChkDaysJBox", 0);
    ini.WriteInteger("History", "ChkIndexJBox", 2);
    ini.WriteInteger("History", "LastChkJBox", 46000);
    ini.WriteString("Options", "Mailbox server", "https://mail.example.org");
    auto box = Box("");
    box->LoadSettings(ini);
    // ChkDaysJBox 0 loads as an interval of one day, and ChkIndexJBox 2 as mode 2.
    EXPECT_EQ(box->Schedule().IntervalDays, 1);
    EXPECT_EQ(box->Schedule().Mode, 2);
    EXPECT_EQ(box->Server(), "https://mail.example.org");
    box->SetLastRecipient("bob");
    box->SaveSettings(ini);
    EXPECT_EQ(ini.ReadString("Options", "Last send to", ""), "bob");
    EXPECT_FALSE(ini.ValueExists("Options", "MBoxIdent"));
    // The password text is nowhere in the saved file.
    EXPECT_EQ(ini.Text().find("pw"), std::string::npos);
}

TEST_F(MailBoxFixture, WorkerChecksOnItsFirstRoundAndStopsPromptly) {
    std::atomic<int> lists = 0;
    TScriptedServer server([&](const TScriptedServer::TRequest&) {
        ++lists;
        return "0,1\r\nemailid:1&&username:bob";
    });
    auto box = Box(server.Url());
    // A fixed day makes LastCheckDay predictable.
    box->SetToday([] { return 46100; });
    std::atomic<int> notices = 0;
    // Counts the notices the worker raises after a list that finds jigsaws.
    box->SetNotice([&] { ++notices; });
    box->Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls until the first round ends, with a 10 s deadline so a hung worker fails the test
    // instead of blocking it.
    while (box->Rounds() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The first round lists once and raises one notice.
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(box->WaitingCount(), 1);
    EXPECT_EQ(box->Schedule().LastCheckDay, 46100);
    // Woken later the same day: a round without a check.
    box->Wake();
    while (box->Rounds() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(lists, 1);
    const auto stopping = std::chrono::steady_clock::now();
    box->Stop();
    // Stop returns within 2 s, so the worker does not wait out its sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(2));
}
