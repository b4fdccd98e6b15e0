// Setting the desktop wallpaper: the portal's protocol against a fake portal
// on a private D-Bus session, and gsettings where no portal answers.
#include "game/platform/Wallpaper.h"

#include "tests/support/PortalBus.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Wallpaper::TSetOutcome;
namespace fs = std::filesystem;

class WallpaperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        // The file name holds an apostrophe and a space, so the quoting of the gsettings value is
        // tested.
        picture = PathOf(temp, "it's mine.bmp");
        std::ofstream(picture, std::ios::binary) << "BM picture bytes";
        // Every gsettings call goes to this runner instead of a real process. It records the
        // program and its arguments joined by spaces and answers with gsettingsWorks, so a test
        // can make gsettings fail.
        Wallpaper::SetCommandRunner([this](const std::string& program,
                                           const std::vector<std::string>& arguments,
                                           std::string&) {
            std::string line = program;
            for (const std::string& a : arguments)
                line += " " + a;
            commands.push_back(line);
            return gsettingsWorks;
        });
    }
    // Clears the recording runner, which captures this fixture.
    void TearDown() override { Wallpaper::SetCommandRunner({}); }

    QTemporaryDir temp;
    std::string picture;
    std::vector<std::string> commands;
    bool gsettingsWorks = true;
};

// One portal answer: the reply the fake portal gives, and the outcome and error text that
// SetWallpaper should report for it.
struct TPortalCase {
    const char* name;
    const char* answer;
    TSetOutcome outcome;
    const char* error;
};

class WallpaperPortalTest : public WallpaperTest,
                            public ::testing::WithParamInterface<TPortalCase> {};

TEST_P(WallpaperPortalTest, ThePortalGetsTheFileAndItsAnswerCounts) {
    TPortalBus bus;
    ASSERT_TRUE(bus.Start(GetParam().answer));

    const Wallpaper::TSetResult result = Wallpaper::SetWallpaper(picture);

    EXPECT_EQ(result.Outcome, GetParam().outcome);
    EXPECT_EQ(result.Error, GetParam().error);
    // The request must carry no parent window, target the background and ask for no preview. The
    // portal must have been able to read the picture's exact bytes.
    EXPECT_EQ(bus.Call(), "parent=\nset-on=background\nshow-preview=false\n");
    EXPECT_EQ(bus.FileBytes(), "BM picture bytes");
    // Any recorded command would mean gsettings was tried after the portal replied.
    EXPECT_TRUE(commands.empty()) << "a portal that answered is not passed over";
}

// Following the portal's Request convention, response 0 is success, 1 is cancellation by the user
// and 2 is any other ending. When the answer is a D-Bus error, its message becomes the error text.
INSTANTIATE_TEST_SUITE_P(
    Answers, WallpaperPortalTest,
    ::testing::Values(
        TPortalCase{"Set", "0", TSetOutcome::Set, ""},
        TPortalCase{"CancelledByThePlayer", "1", TSetOutcome::Cancelled, ""},
        TPortalCase{"Failed", "2", TSetOutcome::Failed,
                    "The desktop portal could not set the wallpaper."},
        TPortalCase{"RefusedWithAnError",
                    "error:org.freedesktop.DBus.Error.AccessDenied:Wallpapers are locked here",
                    TSetOutcome::Failed, "Wallpapers are locked here"}),
    [](const ::testing::TestParamInfo<TPortalCase>& info) { return info.param.name; });

TEST_F(WallpaperTest, WithoutAPortalGsettingsSetsTheLightAndDarkPictures) {
    // The expected value is a single-quoted string holding a file URI. The apostrophe is escaped
    // with a backslash and the space is encoded as %20. PathOf(temp) is expected to end with a
    // separator.
    const std::string value = "'file://" + PathOf(temp) + "it\\'s%20mine.bmp'";
    const std::vector<std::string> expected = {
        "gsettings set org.gnome.desktop.background picture-uri " + value,
        "gsettings set org.gnome.desktop.background picture-uri-dark " + value};
    {
        // A bus with no portal on it must fall back to gsettings, which sets both the light and
        // the dark picture keys.
        TPortalBus bus;
        ASSERT_TRUE(bus.StartBus());
        EXPECT_EQ(Wallpaper::SetWallpaper(picture).Outcome, TSetOutcome::Set);
        EXPECT_EQ(commands, expected) << "a bus without the portal";
    }
    commands.clear();
    // An address where no bus listens must fall back in the same way; the address is cleared
    // afterwards for the tests that follow.
    Wallpaper::SetBusAddress("unix:path=" + PathOf(temp, "no-bus-here"));
    EXPECT_EQ(Wallpaper::SetWallpaper(picture).Outcome, TSetOutcome::Set);
    Wallpaper::SetBusAddress({});
    EXPECT_EQ(commands, expected) << "no bus at all";
}

// The real gsettings, on its key-file store in a folder of the test's own.
TEST_F(WallpaperTest, TheRealGsettingsKeepsThePictureWeReadBack) {
    // The test is skipped where the GNOME background schema is not installed, because gsettings
    // could not set those keys.
    if (!fs::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.background.gschema.xml"))
        GTEST_SKIP() << "no GNOME background schema here";
    Wallpaper::SetCommandRunner({});
    TEnvGuard env;
    // The keyfile backend stores settings in a file under XDG_CONFIG_HOME. That folder is inside
    // the temporary folder, so the user's real desktop settings are untouched.
    env.Set("GSETTINGS_BACKEND", "keyfile");
    env.Set("XDG_CONFIG_HOME", PathOf(temp, "config"));
    Wallpaper::SetBusAddress("unix:path=" + PathOf(temp, "no-bus-here"));
    const Wallpaper::TSetResult result = Wallpaper::SetWallpaper(picture);
    Wallpaper::SetBusAddress({});
    ASSERT_EQ(result.Outcome, TSetOutcome::Set) << result.Error;
    // WallpaperFile must turn the stored URI back into the original path, with the apostrophe and
    // the space restored.
    EXPECT_EQ(Wallpaper::WallpaperFile(), picture);
    std::ifstream keys(PathOf(temp, "config/glib-2.0/settings/keyfile"));
    const std::string stored((std::istreambuf_iterator<char>(keys)), {});
    EXPECT_NE(stored.find("picture-uri-dark="), std::string::npos) << stored;
}

TEST_F(WallpaperTest, NeitherPortalNorGsettingsIsAFailureThatSaysSo) {
    TPortalBus bus;
    ASSERT_TRUE(bus.StartBus());
    // There is a bus but no portal, and gsettings fails too, so both routes fail.
    gsettingsWorks = false;
    const Wallpaper::TSetResult result = Wallpaper::SetWallpaper(picture);
    EXPECT_EQ(result.Outcome, TSetOutcome::Failed);
    EXPECT_EQ(result.Error,
              "The wallpaper could not be set: neither the desktop portal nor gsettings answered.");
}

TEST_F(WallpaperTest, AFileThatCannotBeOpenedIsNotHandedOver) {
    TPortalBus bus;
    ASSERT_TRUE(bus.Start("0"));
    // A missing picture fails with the system's error text before the portal is called.
    const Wallpaper::TSetResult result = Wallpaper::SetWallpaper(PathOf(temp, "gone.bmp"));
    EXPECT_EQ(result.Outcome, TSetOutcome::Failed);
    EXPECT_EQ(result.Error, "No such file or directory");
    EXPECT_FALSE(bus.Called());
}

} // namespace
