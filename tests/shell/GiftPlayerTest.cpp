// Our gift player as the friend gets it: a copy in "My Gifts", far from the
// build tree, run on its own jigsaw.
#include "game/board/GiftWriter.h"
#include "game/format/JigsawReader.h"
#include "game/platform/IniFile.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The game installed elsewhere: its supplied files in share/tesserama.
void InstallSuppliedFiles(const std::string& share) {
    fs::create_directories(share);
    for (const char* folder : {"Gui", "Pieces", "Skins", "Sounds"})
        fs::create_directory_symlink(fs::path(TESSERAMA_BUILD_DIR) / folder,
                                     fs::path(share) / folder);
}

TEST(GiftPlayer, ACopyFarFromTheBuildFindsTheInstalledGamesFiles) {
    QTemporaryDir temp;
    const std::string jigsaw = PathOf(temp, "Sunset.jsm");
    ASSERT_TRUE(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 4242, "Sunset")).Ok());
    TGiftRequest request;
    ASSERT_TRUE(ReadJigsawHeader(jigsaw, request.Header).Ok());
    request.JigsawPath = jigsaw;
    request.PlayerPath = TESSERAMA_BUILD_DIR "/tesserama-gift";
    const std::string gifts = PathOf(temp, "home/Documents/My Gifts");
    fs::create_directories(gifts);
    request.OutputPath = gifts + "/Sunset";
    ASSERT_TRUE(WriteGiftFile(request).Ok());
    const std::string share = PathOf(temp, "usr/share");
    InstallSuppliedFiles(share + "/tesserama");

    const std::string run = PathOf(temp, "run");
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(PathOf(temp, "home")));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(PathOf(temp, "data")));
    environment.insert("XDG_DATA_DIRS", QString::fromStdString(share));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(run));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ALSOFT_DRIVERS", "null");
    QProcess gift;
    gift.setProcessEnvironment(environment);
    gift.setWorkingDirectory(QString::fromStdString(gifts));
    gift.start(QString::fromStdString(request.OutputPath), {});
    ASSERT_TRUE(gift.waitForStarted(10000));

    // It cuts its jigsaw and plays it; then the session ends.
    const std::string played = PathOf(temp, "data/Tesserama/Gifts/Sunset.jsm");
    for (int attempt = 0; attempt < 300 && !fs::exists(played); ++attempt)
        QThread::msleep(50);
    ASSERT_TRUE(fs::exists(played)) << gift.readAllStandardError().toStdString();
    QThread::msleep(500);
    ::kill(static_cast<pid_t>(gift.processId()), SIGTERM);
    if (!gift.waitForFinished(20000))
        gift.kill();
    ASSERT_EQ(gift.exitStatus(), QProcess::NormalExit) << gift.readAllStandardError().toStdString();
    EXPECT_EQ(gift.exitCode(), 0);

    // The skin it used (and wrote back) is the installed game's.
    TIniFile config(PathOf(temp, "data/Tesserama/Config.ini"));
    EXPECT_EQ(config.ReadString("Advanced options", "Skin file V5", ""),
              share + "/tesserama/Skins/misty.jpg");
}

} // namespace
