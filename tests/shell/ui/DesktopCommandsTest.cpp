// Tools → Wallpaper and Tools → Screensaver in the real main window: the
// picture written whole as the wallpaper file and handed to a fake portal on
// a private D-Bus session; the screen-saver settings found in a made PATH.
#include "game/shell/ui/DesktopCommands.h"

#include "game/base/Random.h"
#include "game/board/Jigsaw.h"
#include "game/format/BmpStream.h"
#include "game/shell/ui/MainForm.h"
#include "tests/support/MessageLog.h"
#include "tests/support/PortalBus.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

class DesktopCommandsTest : public ::testing::Test {
  protected:
    // XDG_DATA_HOME points into the temporary folder, so the wallpaper lands at
    // data/Tesserama/JigPaper.bmp there and DataFiles can list whatever else was left beside it.
    void SetUp() override {
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        log.Listen();
        // Every question box is answered by this lambda. It records the text in questions and
        // returns answer, which is Yes unless a test sets it, so no box blocks the test.
        form->Host().SetAskBox([this](const QString& text, TAskButtons) {
            questions.push_back(text.toStdString());
            return answer;
        });
        form->FirstRunInstall = false;
        form->show();
        QApplication::processEvents();
        form->Settings().BoxCreate = 0;
        wallpaper = PathOf(temp, "data/Tesserama/JigPaper.bmp");
    }
    void TearDown() override { form->close(); }

    // Writes a small sample jigsaw into the temporary folder and opens it. The fixed seed keeps
    // play the same on each run, and processEvents lets the window settle before the commands are
    // used.
    void Play() {
        jigsaw = PathOf(temp, "play.jsm");
        ASSERT_OK(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 4242, "Harbour")));
        Rng::SetSeed(99);
        ASSERT_TRUE(form->PlayJigsaw(jigsaw));
        QApplication::processEvents();
    }
    // Leaves known bytes in the wallpaper file so that a test can tell whether the file was
    // replaced.
    void PutOldWallpaper() { std::ofstream(wallpaper, std::ios::binary) << "old wallpaper"; }
    QAction* Item(const char* name) { return form->findChild<QAction*>(name); }
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(PathOf(temp, "data/Tesserama")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir temp;
    TEnvGuard env;
    TMessageLog log;
    std::unique_ptr<TMainForm> form;
    std::vector<std::string> questions;
    TAnswer answer = TAnswer::Yes;
    std::string jigsaw;
    std::string wallpaper;
};

TEST_F(DesktopCommandsTest, WallpaperIsThePicturesBitmapHandedToThePortal) {
    // Checked before Play, because the item is expected to be disabled while no jigsaw is open.
    EXPECT_FALSE(Item("Wallpaper")->isEnabled()) << "only while a jigsaw is played";
    TPortalBus bus;
    ASSERT_TRUE(bus.Start("0"));
    Play();
    PutOldWallpaper();
    ASSERT_TRUE(Item("Wallpaper")->isEnabled());

    Item("Wallpaper")->trigger();

    EXPECT_EQ(questions, std::vector<std::string>{TDesktopCommands::WallpaperQuestion});
    EXPECT_TRUE(log.Texts.empty()) << log.Texts.front();
    // The portal must receive exactly the bytes of the file that was written.
    const std::string bytes = ReadWholeFile(wallpaper);
    EXPECT_EQ(bus.FileBytes(), bytes);
    TMyBitmap written, full;
    std::string error;
    ASSERT_TRUE(
        ReadBmpStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), written, error))
        << error;
    ASSERT_OK(form->Jigsaw()->ReadFullPicture(full));
    ASSERT_EQ(written.Width(), full.Width());
    ASSERT_EQ(written.Height(), full.Height());
    // Only the low 24 bits of each pixel are compared, so the top byte may differ between the
    // written bitmap and the full picture.
    for (int32_t y = 0; y < full.Height(); ++y)
        for (int32_t x = 0; x < full.Width(); ++x)
            ASSERT_EQ(written.Pixel(x, y) & 0xFFFFFF, full.Pixel(x, y) & 0xFFFFFF) << x << "," << y;
    // Files with this prefix are leftovers of the write, and none may remain.
    for (const std::string& name : DataFiles())
        EXPECT_FALSE(name.starts_with(".tesserama-tmp-")) << name;
}

TEST_F(DesktopCommandsTest, APortalErrorIsShownInItsOwnWords) {
    TPortalBus bus;
    // The reply carries an error name and a message; only the message part is expected, in exactly
    // one error box.
    ASSERT_TRUE(bus.Start("error:org.freedesktop.DBus.Error.AccessDenied:Not on this seat"));
    Play();
    Item("Wallpaper")->trigger();
    ASSERT_EQ(log.Shown.size(), 1u);
    EXPECT_EQ(log.Shown[0], std::make_pair(TMsgKind::Error, std::string("Not on this seat")));
}

TEST_F(DesktopCommandsTest, NoWritesNothingAndAsksNothingOfTheDesktop) {
    TPortalBus bus;
    ASSERT_TRUE(bus.Start("0"));
    Play();
    // With No, the file must not appear and the portal must not be called.
    answer = TAnswer::No;
    Item("Wallpaper")->trigger();
    EXPECT_FALSE(fs::exists(wallpaper));
    EXPECT_FALSE(bus.Called());
    EXPECT_TRUE(log.Texts.empty());
}

TEST_F(DesktopCommandsTest, AFailedWriteKeepsTheOldWallpaperFileWhole) {
    TPortalBus bus;
    ASSERT_TRUE(bus.Start("0"));
    Play();
    PutOldWallpaper();
    const std::vector<std::string> before = DataFiles();

    // Past a file-size limit (its signal ignored) writes fail as on a full disk.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // A 64-byte soft limit makes the bitmap write fail once the file passes that size. SIGXFSZ is
    // ignored so that the write returns an error instead of ending the process. Both the limit and
    // the handler are put back right after the trigger, before the checks, so the checks' own file
    // reads are not limited.
    rlimit tight = old;
    tight.rlim_cur = 64;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &tight);
    Item("Wallpaper")->trigger();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // The old file and the folder listing must be as they were: no truncated wallpaper and no
    // leftover temporary file.
    EXPECT_EQ(ReadWholeFile(wallpaper), "old wallpaper");
    EXPECT_EQ(DataFiles(), before) << "nothing half-written is left";
    ASSERT_EQ(log.Shown.size(), 1u);
    EXPECT_EQ(log.Shown[0].first, TMsgKind::Error);
    EXPECT_EQ(log.Shown[0].second,
              "File " + wallpaper +
                  " could not be written. The disk may be full, read-only or off-line.");
    EXPECT_FALSE(bus.Called());
}

TEST_F(DesktopCommandsTest, AJigsawFileGoneSinceItOpenedIsReported) {
    TPortalBus bus;
    ASSERT_TRUE(bus.Start("0"));
    Play();
    PutOldWallpaper();
    // Removing the opened jigsaw file leaves the picture unreadable when the command runs.
    fs::remove(jigsaw);
    Item("Wallpaper")->trigger();
    EXPECT_EQ(log.Texts, std::vector<std::string>{"File " + jigsaw + " could not be found."});
    EXPECT_EQ(ReadWholeFile(wallpaper), "old wallpaper");
    EXPECT_FALSE(bus.Called());
}

TEST_F(DesktopCommandsTest, ScreensaverOpensTheSettingsOrSaysThereAreNone) {
    const std::string bin = PathOf(temp, "bin");
    fs::create_directory(bin);
    // PATH holds only the empty bin folder, so no settings program can be found and one
    // information message is expected.
    env.Set("PATH", bin);
    env.Set("XDG_CURRENT_DESKTOP", "MATE");

    Item("Screensaver")->trigger();
    EXPECT_EQ(log.Shown, (std::vector<std::pair<TMsgKind, std::string>>{
                             {TMsgKind::Information, TDesktopCommands::NoScreensaverSettings}}));

    const std::string marker = PathOf(temp, "ran");
    // The script only creates the marker file, so the marker's appearance proves that the program
    // was started.
    std::ofstream(bin + "/mate-screensaver-preferences") << "#!/bin/sh\n: > '" << marker << "'\n";
    // owner_all makes the script executable.
    fs::permissions(bin + "/mate-screensaver-preferences", fs::perms::owner_all);
    log.Clear();
    Item("Screensaver")->trigger();
    QElapsedTimer clock;
    clock.start();
    // The program may start after trigger returns, so the test polls every 20 ms for up to 10000
    // ms.
    while (!fs::exists(marker) && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_TRUE(log.Texts.empty());
}

} // namespace
