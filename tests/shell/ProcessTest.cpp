// The real program, started as a separate process.
#include "game/shell/Startup.h"
#include "tests/shell/ShellTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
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
