// Finding and starting the desktop's screen-saver settings among the
// programs of a PATH made for the test.
#include "game/platform/ScreensaverSettings.h"

#include "tests/support/ShellTestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class ScreensaverSettingsTest : public ::testing::Test {
  protected:
    // PATH holds only the temporary bin folder, so Find can see only the programs that the test
    // installs.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        bin = PathOf(temp, "bin");
        fs::create_directory(bin);
        env.Set("PATH", bin);
    }

    // A program that writes its arguments to "ran.txt" beside the bin folder.
    void Install(const std::string& name, bool executable = true) {
        const std::string path = bin + "/" + name;
        // Only shell builtins: the test's PATH holds nothing else.
        std::ofstream(path) << "#!/bin/sh\necho \"$@\" > '" << PathOf(temp, "ran.txt") << "'\n";
        // Without the exec bit the file exists but cannot run, and Find must treat it as absent.
        if (executable)
            fs::permissions(path, fs::perms::owner_all);
    }

    QTemporaryDir temp;
    TEnvGuard env;
    std::string bin;
};

// One Find case: the programs to install, the XDG_CURRENT_DESKTOP value, the program expected and
// the arguments it should carry.
struct TFindCase {
    const char* name;
    std::vector<const char*> installed; // a leading '!' installs without the exec bit
    const char* desktop;
    const char* found; // empty: none
    std::vector<std::string> arguments;
};

class ScreensaverFindTest : public ScreensaverSettingsTest,
                            public ::testing::WithParamInterface<TFindCase> {};

TEST_P(ScreensaverFindTest, TheRunningDesktopsOwnSettingsComeFirst) {
    const TFindCase& c = GetParam();
    // A leading '!' is stripped from the name and turns off the exec bit.
    for (const char* program : c.installed)
        Install(program[0] == '!' ? program + 1 : program, program[0] != '!');
    env.Set("XDG_CURRENT_DESKTOP", c.desktop);

    const auto program = ScreensaverSettings::Find();

    if (!*c.found) {
        EXPECT_FALSE(program.has_value());
        return;
    }
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->Path, bin + "/" + c.found);
    EXPECT_EQ(program->Arguments, c.arguments);
}

// The current desktop's own tool wins even when another is also installed. XDG_CURRENT_DESKTOP may
// list several names separated by colons, as in "ubuntu:GNOME", and "X-Cinnamon" counts as
// Cinnamon. Another desktop's tool is used when the current desktop has none, and
// xscreensaver-settings comes before xscreensaver-demo.
INSTANTIATE_TEST_SUITE_P(
    Desktops, ScreensaverFindTest,
    ::testing::Values(
        TFindCase{"Mate",
                  {"xscreensaver-demo", "mate-screensaver-preferences"},
                  "MATE",
                  "mate-screensaver-preferences",
                  {}},
        TFindCase{"GnomeAmongSeveral",
                  {"xscreensaver-settings", "gnome-control-center"},
                  "ubuntu:GNOME",
                  "gnome-control-center",
                  {"privacy"}},
        TFindCase{"Cinnamon",
                  {"gnome-control-center", "cinnamon-settings"},
                  "X-Cinnamon",
                  "cinnamon-settings",
                  {"screensaver"}},
        TFindCase{"AnotherDesktopsWhenOursHasNone",
                  {"xfce4-screensaver-preferences"},
                  "KDE",
                  "xfce4-screensaver-preferences",
                  {}},
        TFindCase{"XScreensaverBeforeItsOldName",
                  {"xscreensaver-demo", "xscreensaver-settings"},
                  "",
                  "xscreensaver-settings",
                  {}},
        TFindCase{"NotExecutableIsNotInstalled", {"!mate-screensaver-preferences"}, "MATE", "", {}},
        TFindCase{"Nothing", {}, "GNOME", "", {}}),
    [](const ::testing::TestParamInfo<TFindCase>& info) { return info.param.name; });

TEST_F(ScreensaverSettingsTest, StartRunsTheProgramWithItsArguments) {
    Install("gnome-control-center");
    env.Set("XDG_CURRENT_DESKTOP", "GNOME");
    const auto program = ScreensaverSettings::Find();
    ASSERT_TRUE(program.has_value());

    std::string error;
    ASSERT_TRUE(ScreensaverSettings::Start(*program, error)) << error;

    QElapsedTimer clock;
    clock.start();
    // The program may still be running after Start returns, so the test polls for up to ten
    // seconds. The newline that echo writes marks the output as complete.
    while (!ReadWholeFile(PathOf(temp, "ran.txt")).ends_with('\n') && clock.elapsed() < 10000)
        QThread::msleep(20);
    // gnome-control-center must have been started with the single argument privacy.
    EXPECT_EQ(ReadWholeFile(PathOf(temp, "ran.txt")), "privacy\n");
}

TEST_F(ScreensaverSettingsTest, AProgramThatCannotStartGivesTheReason) {
    std::string error;
    // A path to a program that does not exist must fail and put a reason in error.
    EXPECT_FALSE(ScreensaverSettings::Start({bin + "/gone", {}}, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
