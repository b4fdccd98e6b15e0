// The real program, started as a separate process.
#include "game/shell/Startup.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

bool WaitUntilRunning(const std::string& lockFolder, QProcess& process) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (TStartup::GameRuns("Tesserama", lockFolder))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

// The game started on a fresh data folder of its own, offscreen.
class TGameProcess {
  public:
    explicit TGameProcess(const QStringList& arguments = {}) {
        std::filesystem::create_directories(Run());
        std::filesystem::permissions(Run(), std::filesystem::perms::owner_all); // as XDG asks
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", temp.path() + "/data");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(Run()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        game.setProcessEnvironment(environment);
        game.start(TESSERAMA_BUILD_DIR "/jigsawgame", arguments);
    }
    ~TGameProcess() {
        if (game.state() != QProcess::NotRunning) {
            game.kill();
            game.waitForFinished();
        }
    }

    std::string Run() const { return PathOf(temp, "run"); }
    std::string Data(const std::string& name) const {
        return PathOf(temp, "data/Tesserama/" + name);
    }
    bool Started() { return game.waitForStarted(10000) && WaitUntilRunning(Run(), game); }
    void Signal(int signalNumber) { ::kill(static_cast<pid_t>(game.processId()), signalNumber); }
    // Within the time the end of a session allows; a game still running is killed.
    bool Ends(int ms) {
        if (game.waitForFinished(ms))
            return true;
        game.kill();
        game.waitForFinished();
        return false;
    }
    std::string Errors() { return game.readAllStandardError().toStdString(); }

    QTemporaryDir temp;
    QProcess game;
};

int JigsawsIn(const std::string& folder) {
    std::error_code error;
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        count += entry.path().extension() == ".jsm";
    return count;
}

} // namespace

TEST(Process, TerminatingSignalsCloseTheGameTheNormalWay) {
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        QTemporaryDir temp;
        const std::string run = PathOf(temp, "run");
        std::filesystem::create_directories(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all); // as XDG asks
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", temp.path() + "/data");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(run));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess game;
        game.setProcessEnvironment(environment);
        game.start(TESSERAMA_BUILD_DIR "/jigsawgame", {});
        ASSERT_TRUE(game.waitForStarted(10000));
        ASSERT_TRUE(WaitUntilRunning(run, game)) << game.readAllStandardError().toStdString();

        ::kill(static_cast<pid_t>(game.processId()), signalNumber);
        const bool finished = game.waitForFinished(20000);
        if (!finished)
            game.kill();
        ASSERT_TRUE(finished) << signalNumber << game.readAllStandardError().toStdString();
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << signalNumber;
        EXPECT_EQ(game.exitCode(), 0) << signalNumber;
        const std::string config = ReadWholeFile(PathOf(temp, "data/Tesserama/Config.ini"));
        EXPECT_NE(config.find("WindowState=2"), std::string::npos) << config;
        EXPECT_FALSE(TStartup::GameRuns("Tesserama", run));
    }
}

// The first run installs the supplied pack; SIGTERM meanwhile stops it after
// the current picture and the rest is left for the next start.
TEST(Process, SigtermDuringTheFirstRunInstallationEndsTheGameWithinSeconds) {
    TGameProcess game;
    ASSERT_TRUE(game.Started()) << game.Errors();
    const std::string jigsaws = game.Data("Jigsaws");
    for (int attempt = 0; attempt < 300 && JigsawsIn(jigsaws) == 0; ++attempt)
        QThread::msleep(50);
    ASSERT_GT(JigsawsIn(jigsaws), 0) << "the installation did not start";

    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Ends(5000)) << game.Errors();
    EXPECT_EQ(game.game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.game.exitCode(), 0);
    const std::string listed = ReadWholeFile(TESSERAMA_BUILD_DIR "/Jigsaws/jiglist.txt");
    EXPECT_LT(JigsawsIn(jigsaws), std::count(listed.begin(), listed.end(), '#'));
    const std::string config = ReadWholeFile(game.Data("Config.ini"));
    EXPECT_NE(config.find("NewInstallv722=1"), std::string::npos) << config;
    EXPECT_NE(config.find("WindowState=2"), std::string::npos) << config;
}

// A missing file on the command line makes the first showing wait for a
// message to be read.
TEST(Process, SigtermWhileAMessageWaitsForTheFirstShowingEndsTheGame) {
    TGameProcess game({"picture.jsm", "/p"});
    ASSERT_TRUE(game.Started()) << game.Errors();
    QThread::msleep(500);
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Ends(5000)) << game.Errors();
    EXPECT_EQ(game.game.exitCode(), 0);
    const std::string config = ReadWholeFile(game.Data("Config.ini"));
    EXPECT_NE(config.find("WindowState=2"), std::string::npos) << config;
    EXPECT_FALSE(TStartup::GameRuns("Tesserama", game.Run()));
}

// A second start with a file hands it to the game already running and ends;
// the running game plays it.
TEST(Process, ASecondStartHandsItsFileToTheRunningGame) {
    TGameProcess game;
    std::filesystem::create_directories(game.Data(""));
    // No first-run installation to wait for.
    WriteWholeFile(game.Data("Config.ini"), "[History]\nNewInstallv722=0\n");
    const std::string jigsaw = PathOf(game.temp, "Harbour.jsm");
    ASSERT_OK(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 777, "Harbour")));
    ASSERT_TRUE(game.Started()) << game.Errors();
    // The game serves once its window is ready.
    const std::string socket = game.Run() + "/tesseramaPuzzler.socket";
    for (int attempt = 0; attempt < 300 && !std::filesystem::exists(socket); ++attempt)
        QThread::msleep(50);
    ASSERT_TRUE(std::filesystem::exists(socket)) << game.Errors();

    QProcess second;
    second.setProcessEnvironment(game.game.processEnvironment());
    second.setWorkingDirectory(game.temp.path());
    second.start(TESSERAMA_BUILD_DIR "/jigsawgame", {"Harbour.jsm"});
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second start opened a game of its own";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    // The running game has it in play: it lands in the history on the way out.
    QThread::msleep(1500);
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Ends(10000)) << game.Errors();
    const std::string config = ReadWholeFile(game.Data("Config.ini"));
    EXPECT_NE(config.find("File1=" + jigsaw), std::string::npos) << config;
}
