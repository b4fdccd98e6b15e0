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

// Makes a gift of the real player in "My Gifts", runs it there on a
// machine whose only game (if any) is installed in share, lets it play, ends
// the session, and gives the skin file it used (the player writes it back).
std::string SkinOfAGiftRunFarAway(QTemporaryDir& temp, const std::string& share) {
    const std::string jigsaw = PathOf(temp, "Sunset.jsm");
    EXPECT_TRUE(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 4242, "Sunset")).Ok());
    TGiftRequest request;
    EXPECT_TRUE(ReadJigsawHeader(jigsaw, request.Header).Ok());
    request.JigsawPath = jigsaw;
    request.PlayerPath = TESSERAMA_BUILD_DIR "/tesserama-gift";
    const std::string gifts = PathOf(temp, "home/Documents/My Gifts");
    fs::create_directories(gifts);
    request.OutputPath = gifts + "/Sunset";
    EXPECT_TRUE(WriteGiftFile(request).Ok());

    const std::string run = PathOf(temp, "run");
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(PathOf(temp, "home")));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(PathOf(temp, "data")));
    environment.insert("XDG_DATA_DIRS", QString::fromStdString(share));
    environment.remove("XDG_CACHE_HOME");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(run));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ALSOFT_DRIVERS", "null");
    QProcess gift;
    gift.setProcessEnvironment(environment);
    gift.setWorkingDirectory(QString::fromStdString(gifts));
    gift.start(QString::fromStdString(request.OutputPath), {});
    EXPECT_TRUE(gift.waitForStarted(10000));

    // It cuts its jigsaw and plays it; then the session ends.
    const std::string played = PathOf(temp, "data/Tesserama/Jigsaws/Gifts/Sunset.jsm");
    for (int attempt = 0; attempt < 300 && !fs::exists(played); ++attempt)
        QThread::msleep(50);
    EXPECT_TRUE(fs::exists(played)) << gift.readAllStandardError().toStdString();
    QThread::msleep(500);
    ::kill(static_cast<pid_t>(gift.processId()), SIGTERM);
    if (!gift.waitForFinished(20000))
        gift.kill();
    EXPECT_EQ(gift.exitStatus(), QProcess::NormalExit) << gift.readAllStandardError().toStdString();
    EXPECT_EQ(gift.exitCode(), 0);
    TIniFile config(PathOf(temp, "data/Tesserama/Config.ini"));
    return config.ReadString("Advanced options", "Skin file V5", "");
}

TEST(GiftPlayer, ACopyFarFromTheBuildFindsTheInstalledGamesFiles) {
    QTemporaryDir temp;
    const std::string share = PathOf(temp, "usr/share");
    InstallSuppliedFiles(share + "/tesserama");
    EXPECT_EQ(SkinOfAGiftRunFarAway(temp, share), share + "/tesserama/Skins/misty.jpg");
}

// A friend without the game: the player lays out the files it carries in
// the cache and plays with them.
TEST(GiftPlayer, WithoutAGameItPlaysWithTheFilesItCarries) {
    QTemporaryDir temp;
    const std::string skin = SkinOfAGiftRunFarAway(temp, PathOf(temp, "usr/share"));
    const fs::path cache = PathOf(temp, "home/.cache/tesserama");
    ASSERT_EQ(fs::path(skin).parent_path().parent_path().parent_path(), cache) << skin;
    const fs::path carried = fs::path(skin).parent_path().parent_path();
    for (const char* file : {"Gui/CircleGreen.png", "Skins/Textures/cloth001.jpg",
                             "Sounds/Wave1.wav", "Pieces/Heart.asc", "tips.txt"})
        EXPECT_TRUE(fs::is_regular_file(carried / file)) << file;
    // Laid out once, whole: nothing half-written is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
}

} // namespace
