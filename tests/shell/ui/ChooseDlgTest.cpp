/*
 * Tests TChooseDlg, the choose toolbar, against a TChooseMenu; both are built over the same
 * TPlaySettings. The bar also writes its on-state and position into TConfigValues. The fixture
 * counts DifficultyChanged calls and, through SettingsShown, lets the menu refresh the bar while
 * the bar is visible.
 */
#include "game/shell/ui/ChooseDlg.h"
#include "game/board/PlaySettings.h"
#include "game/shell/Config.h"
#include "game/shell/ui/ChooseMenu.h"
#include "game/shell/ui/CustomDlg.h"
#include "tests/support/WidgetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ChooseDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        menu.DifficultyChanged = [this] { ++panelRefreshes; };
        menu.SettingsShown = [this] {
            if (bar.isVisible())
                bar.ShowSettings();
        };
    }
    // bar is declared after menu and so is destroyed before it; clearing the callback keeps any
    // later call from reaching the destroyed bar.
    void TearDown() override { menu.SettingsShown = nullptr; }

    QWidget owner;
    TPlaySettings settings;
    TConfigValues values;
    TChooseMenu menu{&owner, settings};
    TChooseDlg bar{&owner, menu, settings, values};
    int panelRefreshes = 0;
};

TEST_F(ChooseDlgTest, CustomNumberCancelledGoesBackToTheJigsawsOwnSetting) {
    settings.CustomNumber = 50;
    bar.ShowBar();
    EXPECT_TRUE(values.ChooseToolbarOn);
    EXPECT_EQ(bar.NumCombo->itemText(1), "Easy (35 pieces)");
    EXPECT_EQ(bar.NumCombo->itemText(4), "Custom (50 pieces)...");
    // Cancelled, the custom choice falls back to index 0 and the label keeps 50; accepted, it
    // stays on 4 and shows the 77 typed in.
    const struct {
        bool accepted;
        int index;
        const char* custom;
    } cases[] = {{false, 0, "Custom (50 pieces)..."}, {true, 4, "Custom (77 pieces)..."}};
    for (const auto& c : cases) {
        WhenModal<TCustomDlg>([&c](TCustomDlg& dialog) {
            dialog.CustomEdit->setText("77");
            c.accepted ? dialog.accept() : dialog.reject();
        });
        bar.NumCombo->setCurrentIndex(4);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a
        // user's pick would emit it.
        emit bar.NumCombo->activated(4);
        EXPECT_EQ(settings.OpenDifficulty, c.index) << c.accepted;
        EXPECT_EQ(bar.NumCombo->currentIndex(), c.index);
        EXPECT_EQ(bar.NumCombo->itemText(4), c.custom);
    }
    // Each pick of Custom reports a difficulty change, whether accepted or not.
    EXPECT_EQ(panelRefreshes, 2);
}

// The lists and the choose menu are two views of one state.
TEST_F(ChooseDlgTest, TheMenuAndTheListsShowTheSameChoices) {
    bar.ShowBar();
    emit bar.StyleCombo->activated(4);
    EXPECT_EQ(settings.OpenStyle, 4);
    FindItem(menu.PopupPref, "MenuItem30")->trigger(); // fun pieces "All"
    EXPECT_EQ(bar.FunCombo->currentIndex(), 5);
    FindItem(menu.PopupPref, "ScaleSmallItem")->trigger();
    EXPECT_EQ(bar.SizeCombo->currentIndex(), 1);

    // MysteryClick is replaced by a counter that also flips MysteryMode, so the box's checked
    // state can follow it.
    int mysteryClicks = 0;
    menu.MysteryClick = [&] {
        ++mysteryClicks;
        settings.MysteryMode = !settings.MysteryMode;
    };
    bar.MysteryChk->click();
    EXPECT_EQ(mysteryClicks, 1);
    EXPECT_TRUE(bar.MysteryChk->isChecked());
    // Set from the settings, the box runs no command.
    settings.MysteryMode = false;
    menu.ShowSettings();
    EXPECT_FALSE(bar.MysteryChk->isChecked());
    EXPECT_EQ(mysteryClicks, 1);
}

TEST_F(ChooseDlgTest, ClosingTurnsTheToolbarOffAndHidingDoesNot) {
    values.ChooseToolbarX = 120;
    values.ChooseToolbarY = 140;
    bar.ShowBar();
    EXPECT_EQ(bar.pos(), QPoint(120, 140));
    // Moving the bar stores the new position at once. Hiding keeps the bar switched on, while
    // closing switches it off.
    bar.move(200, 210);
    EXPECT_EQ(values.ChooseToolbarX, 200);
    EXPECT_EQ(values.ChooseToolbarY, 210);
    bar.hide();
    EXPECT_TRUE(values.ChooseToolbarOn);
    bar.ShowBar();
    EXPECT_EQ(bar.pos(), QPoint(200, 210));
    bar.close();
    EXPECT_FALSE(values.ChooseToolbarOn);
}

} // namespace
