/*
 * Tests the main window's sound option: a menu item and a speed button kept in step with
 * Config.Sound, the Sounds.ini list of assignments kept across a restart, the refill timer that
 * keeps board sounds going, and what happens with no sound device. The first three tests use
 * MainWindowFixture's temporary data folder and message log. Files are written before Show builds
 * the form, because the form reads them at start and writes settings back when it is closed.
 */
#include "game/board/PlaySettings.h"
#include "game/platform/IniFile.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/SoundCommands.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageLog.h"
#include "tests/support/ShellTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The one message TSoundCommands logs when it cannot open a device; the last test checks it
// appears only when sound is wanted, not on every start.
const std::string NoDevice =
    "No sound device was detected on your computer. The sound option has been disabled.";

class MainSoundTest : public MainWindowFixture {
  protected:
    // Creates the data folder first so the write cannot fail on a fresh temporary directory; call
    // it before Show so the form reads the file.
    void WriteData(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(PathOf(temp, "data/Tesserama"));
        WriteWholeFile(DataFile(name), text);
    }
    // Both look children up by object name and give null if none matches, so tests assert before
    // using them.
    static QAction* SoundItem(TMainForm& form) { return form.findChild<QAction*>("Sound"); }
    static QAbstractButton* SoundButton(TMainForm& form) {
        return form.findChild<QAbstractButton*>("SpeedSound");
    }
};

// Starts with sound off, then toggles once through the menu item and once through the button, so
// each is seen to follow a change made through the other.
TEST_F(MainSoundTest, ItemAndButtonFollowTheSettingAndCloseWritesIt) {
    WriteData("Config.ini", "[Options]\nSound=0\n");
    auto form = Show();
    QAction* item = SoundItem(*form);
    QAbstractButton* button = SoundButton(*form);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(item->text(), "&Sound");
    EXPECT_EQ(item->parent(), form->findChild<QMenu*>("OptionMenu"));
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(button->isChecked());

    item->trigger();
    EXPECT_TRUE(form->Settings().Config.Sound);
    EXPECT_TRUE(button->isChecked());
    // Turning sound on plays the join sound as a sample.
    EXPECT_TRUE(form->Sound().Sounds().Player().IsPlaying());
    button->click();
    EXPECT_FALSE(form->Settings().Config.Sound);
    EXPECT_FALSE(item->isChecked());
    form->close();
    // The default passed to ReadBool is true, so a missing key would fail here just as a wrong
    // value would.
    EXPECT_FALSE(TIniFile(DataFile("Config.ini")).ReadBool("Options", "Sound", true));
    EXPECT_TRUE(log.Texts.empty());
}

// Sounds.ini holds one assignment per line, six lines here; a path to a file that does not exist
// is kept as written, and changing the last entry rewrites only that line.
TEST_F(MainSoundTest, AssignmentsSurviveARestart) {
    WriteData("Sounds.ini", "12\n0\n/nowhere/x.wav\n4\n5\n6\n");
    {
        auto form = Show();
        EXPECT_EQ(form->Sound().Sounds().Assignments,
                  (std::vector<std::string>{"12", "0", "/nowhere/x.wav", "4", "5", "6"}));
        form->Sound().Sounds().Assignments[5] = "7";
        form->close();
    }
    EXPECT_EQ(ReadWholeFile(DataFile("Sounds.ini")), "12\n0\n/nowhere/x.wav\n4\n5\n7\n");
    auto again = Show();
    EXPECT_EQ(again->Sound().Sounds().Assignments[5], "7");
    again->close();
}

TEST_F(MainSoundTest, BoardEventsPlayAndRefillOnTheOpeningScreenUntilDone) {
    auto form = Show();
    // The refill timer is a named child of the sound commands and stays idle until a sound is
    // played.
    const auto* refill = form->Sound().findChild<QTimer*>("SoundRefill");
    ASSERT_NE(refill, nullptr);
    EXPECT_FALSE(refill->isActive());
    form->Host().PlaySound("Show/Hide a tray"); // "Tray opening", 0.2 s
    EXPECT_TRUE(form->Sound().Sounds().Player().IsPlaying());
    EXPECT_TRUE(refill->isActive());
    EXPECT_EQ(refill->interval(), TSoundCommands::RefillMilliseconds);
    // Pumps events for at most five seconds so the timer can fire and stop itself once the short
    // sample ends; the 50 ms cap keeps each pass short.
    QElapsedTimer clock;
    clock.start();
    while (refill->isActive() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(refill->isActive());
    EXPECT_FALSE(form->Sound().Sounds().Player().Busy());
    form->close();
}

TEST_F(MainSoundTest, WithoutADeviceSoundTurnsOffOnceAndStaysOff) {
    TPlaySettings settings;
    settings.Config.Sound = true;
    QObject owner;
    // Built directly, without a main form, with a device name that cannot be opened, so the
    // start-up check for a device fails.
    TSoundCommands sound(&owner, settings, "no such sound device");
    QMenu menu;
    sound.AddMenuItems(&menu);
    // With the setting on, the failed start logs the message once, turns the setting off, unchecks
    // the item and disables the Music item.
    sound.Start(PathOf(temp, ""), false);
    EXPECT_EQ(log.Texts, std::vector<std::string>{NoDevice});
    EXPECT_FALSE(settings.Config.Sound);
    QAction* item = menu.findChild<QAction*>("Sound");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(menu.findChild<QAction*>("Music")->isEnabled());

    // The next start, with the setting off, says nothing.
    log.Clear();
    sound.Start(PathOf(temp, ""), false);
    EXPECT_TRUE(log.Texts.empty());
    // Turning it on says why it stays off.
    item->trigger();
    EXPECT_EQ(log.Texts, std::vector<std::string>{NoDevice});
    EXPECT_FALSE(settings.Config.Sound);
    EXPECT_FALSE(item->isChecked());
    // Playing an event with no device adds nothing to the log, so the count stays at one.
    sound.PlayEvent("Finish a jigsaw");
    EXPECT_EQ(log.Texts.size(), 1u);
}

} // namespace
