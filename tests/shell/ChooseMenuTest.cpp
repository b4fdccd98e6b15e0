// The control panel's choose menu in the real main window: the start-up
// choices stored and checked again, the custom dialogs behind "Custom...",
// the settings kept in Config.ini, a new game cut for the number chosen,
// and mystery mode hiding the previews of the opening screen.
#include "game/shell/ui/ChooseMenu.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Messages.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/OpeningScreen.h"
#include "game/shell/ui/CustomDlg.h"
#include "game/shell/ui/CustomScaleDlg.h"
#include "game/shell/ui/JigPanel.h"
#include "game/shell/ui/MainForm.h"
#include "game/widgets/Gui.h"
#include "game/widgets/ui/MyButton.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Two empty bitmaps count as different, so an undrawn thumbnail never matches the mystery image by
// accident.
bool SamePicture(const TMyBitmap& a, const TMyBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0)
        return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

class ChooseMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        std::filesystem::create_directories(JigsawsFolder());
        // Config.ini is written before any form opens, so every form starts by reading this one
        // History entry.
        WriteWholeFile(PathOf(temp, "data/Tesserama/Config.ini"), "[History]\nNewInstallv722=0\n");
        // A 4:3 picture cut into 12 pieces; its grid for 35 is 7 x 5.
        const TFileResult result =
            Samples::MakeJigsaw(JigsawsFolder() + "harbour.jsm", Samples::Cut(12, 777, "Harbour"));
        ASSERT_OK(result);
        Open();
    }
    void TearDown() override {
        if (form)
            form->close();
        Messages::SetHandler({});
    }

    std::string JigsawsFolder() const { return PathOf(temp, "data/Tesserama/Jigsaws/"); }

    // Each form gets a fresh ask box: it records each question and returns the next queued answer,
    // or Yes once the queue is empty.
    void Open() {
        form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        Messages::SetHandler([](TMsgKind, const std::string&) {});
        form->Host().SetAskBox([this](const QString& text, TAskButtons) {
            questions.push_back(text.toStdString());
            const TAnswer answer = answers.empty() ? TAnswer::Yes : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        });
        // The menu "shows" by recording its checks and triggering the item
        // the test chose.
        form->ChooseMenu().SetMenuRunner([this](QMenu* menu, const QPoint&) {
            // Groups are read in the order difficulty, scale, style and fun, so checked[0] to
            // checked[3] match the group positions used in the cases below.
            checked.clear();
            for (const char* group :
                 {"PrefDifficultyMenu", "PrefScaleMenu", "PrefStyleMenu", "PrefFunMenu"})
                for (QAction* item : menu->findChild<QMenu*>(group)->actions())
                    if (item->isChecked())
                        checked.push_back(item->objectName().toStdString());
            mysteryChecked = FindItem(menu, "PrefMystery")->isChecked();
            customCaption = FindItem(menu, "DifficultyCustomItem")->text().toStdString();
            // With nothing chosen, the run only records and triggers nothing.
            if (choose.empty())
                return;
            // The chosen item must exist; a failed ASSERT here returns from this lambda only.
            QAction* item = FindItem(menu, QString::fromStdString(choose));
            ASSERT_NE(item, nullptr) << choose;
            item->trigger();
        });
        form->FirstRunInstall = false;
        form->resize(900, 700);
        form->show();
        QApplication::processEvents();
    }

    // The old form is closed before a new one is built, so the new form reads whatever the closed
    // one left in Config.ini.
    void Reopen() {
        form->close();
        form.reset();
        Open();
    }

    // PrefBtn of the control panel, choosing item (none: just looking).
    void Choose(const std::string& item = {}) {
        // The menu runner reads choose while the click is handled; clearing it afterwards makes a
        // later plain Choose() only look.
        choose = item;
        form->findChild<TMyButton*>("PrefBtn")->click();
        choose.clear();
    }

    // Finds the tree node of the sample jigsaw that SetUp wrote.
    TJigNode& Harbour() {
        TJigNode* node = form->JigFolders()->FindNodeOfPath(JigsawsFolder() + "harbour.jsm");
        EXPECT_NE(node, nullptr);
        return *node;
    }

    TJigPanel& Panel() { return *form->findChild<TJigPanel*>("CtrlPanel"); }

    QTemporaryDir temp;
    TEnvGuard env;
    std::unique_ptr<TMainForm> form;
    std::vector<std::string> questions;
    std::deque<TAnswer> answers;
    std::string choose;
    std::vector<std::string> checked; // the checked items of the four groups
    bool mysteryChecked = false;
    std::string customCaption;
};

TEST_F(ChooseMenuTest, ChoosingAnItemStoresItsPositionAndTheNextOpeningChecksIt) {
    const TPlaySettings defaults;
    // Only looks: a fresh configuration checks the default item of every group.
    Choose();
    EXPECT_EQ(checked, (std::vector<std::string>{"DifficultyDefaultItem", "ScaleDefaultItem",
                                                 "StyleDefaultItem", "MenuItem27"}));
    // With no custom count stored, the custom item offers 50 pieces.
    EXPECT_EQ(customCaption, "Custom (50 pieces)...");
    EXPECT_EQ(FindItem(form->ChooseMenu().PopupPref, "DifficultyEasyItem")->text(),
              "Easy (35 pieces)");
    EXPECT_TRUE(form->ChooseMenu().PrefDemo->isEnabled());

    // Each case gives an item, the TPlaySettings member it sets, the index it stores there, and
    // its group's position in checked.
    const struct {
        const char* item;
        int TPlaySettings::*setting;
        int index;
        size_t group; // position in checked
    } cases[] = {
        {"DifficultyHardItem", &TPlaySettings::OpenDifficulty, 3, 0},
        {"DifficultyDefaultItem", &TPlaySettings::OpenDifficulty, 0, 0},
        {"ScaleLargeItem", &TPlaySettings::OpenSize, 3, 1},
        {"ScaleSmallItem", &TPlaySettings::OpenSize, 1, 1},
        {"StyleSurpriseItem", &TPlaySettings::OpenStyle, 7, 2},
        {"StyleBlipItem", &TPlaySettings::OpenStyle, 2, 2},
        {"MenuItem30", &TPlaySettings::OpenFunPieces, 5, 3},
        {"MenuItem25", &TPlaySettings::OpenFunPieces, 0, 3},
    };
    // For example, choosing DifficultyHardItem must store 3 in OpenDifficulty, and the next
    // opening must list it at checked[0].
    for (const auto& c : cases) {
        Choose(c.item);
        EXPECT_EQ(form->Settings().*c.setting, c.index) << c.item;
        Choose();
        ASSERT_EQ(checked.size(), 4u) << c.item;
        EXPECT_EQ(checked[c.group], c.item);
    }
    // A setting changed elsewhere (the choose toolbar, a hand-edited
    // configuration) is what the next opening checks.
    form->Settings().OpenSize = 2;
    Choose();
    // OpenSize 2 lies between Small's 1 and Large's 3 and is shown as the medium item.
    EXPECT_EQ(checked[1], "ScaleMediumItem");
}

TEST_F(ChooseMenuTest, CustomNumberOfPiecesAsksForTheCountAndCancelGoesBackToTheJigsaws) {
    // Selecting the node fills the control panel; its third line is the piece count of the
    // selected jigsaw.
    form->JigFolders()->SelectNode(Harbour(), true);
    Panel().Refresh();
    ASSERT_EQ(Panel().Text().Lines.size(), 4u);
    EXPECT_EQ(Panel().Text().Lines[2], "12 pieces");

    // The handler is registered before Choose opens the dialog, and it runs when the dialog opens.
    WhenModal<TCustomDlg>([](TCustomDlg& dialog) {
        EXPECT_EQ(dialog.CustomEdit->selectedText(), "50");
        dialog.CustomEdit->setText("77");
        dialog.OKBtn->click();
    });
    Choose("DifficultyCustomItem");
    // The custom item stores difficulty 4 along with the number typed.
    EXPECT_EQ(form->Settings().OpenDifficulty, 4);
    EXPECT_EQ(form->Settings().CustomNumber, 77);
    // The control panel counts the pieces the choice gives.
    EXPECT_EQ(Panel().Text().Lines[2], "77 pieces Custom");
    Choose();
    EXPECT_EQ(customCaption, "Custom (77 pieces)...");
    EXPECT_EQ(checked[0], "DifficultyCustomItem");

    // Cancel must throw away the typed 5.
    WhenModal<TCustomDlg>([](TCustomDlg& dialog) {
        dialog.CustomEdit->setText("5");
        dialog.CancelBtn->click();
    });
    Choose("DifficultyCustomItem");
    // After cancel, difficulty goes back to the default 0, the custom count keeps 77, and the
    // panel shows the cut's own 12 pieces.
    EXPECT_EQ(form->Settings().OpenDifficulty, 0);
    EXPECT_EQ(form->Settings().CustomNumber, 77);
    EXPECT_EQ(Panel().Text().Lines[2], "12 pieces");
    Choose();
    EXPECT_EQ(checked[0], "DifficultyDefaultItem");
}

TEST_F(ChooseMenuTest, CustomSizeIsStoredOnOkAndAFixedSizeGoesBackToThePlayingArea) {
    WhenModal<TCustomScaleDlg>([](TCustomScaleDlg& dialog) {
        // Stored as 0, the area size shows as 40 %.
        EXPECT_TRUE(dialog.ScaleArea->isChecked());
        EXPECT_EQ(dialog.TrackBar1->value(), 4);
        // Switching to original scaling with the slider at 8 stores a CustomSize of 80, while the
        // area size keeps 40.
        dialog.ScaleOrig->click();
        dialog.TrackBar1->setValue(8);
        dialog.OKBtn->click();
    });
    Choose("ScaleCustomItem");
    const TPlaySettings& s = form->Settings();
    EXPECT_EQ(s.OpenSize, 4);
    EXPECT_TRUE(s.CustomOriginalScaling);
    EXPECT_EQ(s.CustomSize, 80);
    EXPECT_EQ(s.CustomSizeArea, 40);

    // A fixed size clears original scaling but keeps the stored custom size of 80.
    Choose("ScaleLargeItem");
    EXPECT_EQ(s.OpenSize, 3);
    EXPECT_FALSE(s.CustomOriginalScaling);
    EXPECT_EQ(s.CustomSize, 80);

    WhenModal<TCustomScaleDlg>([](TCustomScaleDlg& dialog) {
        // Since original scaling was cleared, the dialog opens in area mode again.
        EXPECT_TRUE(dialog.ScaleArea->isChecked());
        dialog.TrackBar1->setValue(11);
        dialog.CancelBtn->click();
    });
    Choose("ScaleCustomItem");
    // On cancel the size goes back to the default, and the slider's 11 is not stored.
    EXPECT_EQ(s.OpenSize, 0);
    EXPECT_EQ(s.CustomSizeArea, 40);
    Choose();
    EXPECT_EQ(checked[1], "ScaleDefaultItem");
}

TEST_F(ChooseMenuTest, TheChoicesAreKeptInTheConfigurationForTheNextGame) {
    Choose("DifficultyHardItem");
    Choose("ScaleLargeItem");
    Choose("StyleStarsItem");
    Choose("MenuItem29");
    WhenModal<TCustomDlg>([](TCustomDlg& dialog) {
        dialog.CustomEdit->setText("120");
        dialog.OKBtn->click();
    });
    Choose("DifficultyCustomItem");
    Choose("PrefMystery");
    // Everything checked after this comes from Config.ini as the new form read it.
    Reopen();

    const TPlaySettings& s = form->Settings();
    EXPECT_EQ(s.OpenDifficulty, 4);
    EXPECT_EQ(s.CustomNumber, 120);
    EXPECT_EQ(s.OpenSize, 3);
    // StyleStarsItem stores 4 and MenuItem29 stores 4 in their settings.
    EXPECT_EQ(s.OpenStyle, 4);
    EXPECT_EQ(s.OpenFunPieces, 4);
    EXPECT_TRUE(s.MysteryMode);
    Choose();
    EXPECT_EQ(checked, (std::vector<std::string>{"DifficultyCustomItem", "ScaleLargeItem",
                                                 "StyleStarsItem", "MenuItem29"}));
    EXPECT_EQ(customCaption, "Custom (120 pieces)...");
    EXPECT_TRUE(mysteryChecked);
    // The main menu's Mystery action shows the same state as the choose menu.
    EXPECT_TRUE(form->findChild<QAction*>("Mystery")->isChecked());
}

TEST_F(ChooseMenuTest, EasyCutsANewGameIntoAboutThirtyFivePieces) {
    form->JigFolders()->SelectNode(Harbour(), true);
    Choose("DifficultyEasyItem");
    // The panel counts the pieces the Easy choice gives before any game is cut.
    EXPECT_EQ(Panel().Text().Lines[2], "35 pieces Easy");
    ASSERT_TRUE(form->PlayJigsaw(JigsawsFolder() + "harbour.jsm"));
    // A 4:3 picture: seven columns of five rows.
    EXPECT_EQ(form->Jigsaw()->Pieces().Count(), 35);
}

TEST_F(ChooseMenuTest, MysteryModeHidesThePreviewsAfterYes) {
    form->JigFolders()->SelectNode(Harbour(), true);
    TJigNode& node = Harbour();
    ASSERT_GT(node.Thumbnail.Width(), 0); // drawn at the first showing
    const TMyBitmap& mystery = form->Gui().Image(TGui::giMystery);
    // The thumbnail must differ from the mystery image at first, so a later match shows it was
    // replaced.
    ASSERT_FALSE(SamePicture(node.Thumbnail, mystery));

    // The first question is answered No, so mystery mode stays off.
    answers = {TAnswer::No};
    Choose("PrefMystery");
    EXPECT_EQ(questions, (std::vector<std::string>{
                             "Press Yes to enter Mystery Mode and hide any jigsaw preview "
                             "pictures."}));
    EXPECT_FALSE(form->Settings().MysteryMode);
    Choose();
    EXPECT_FALSE(mysteryChecked);

    // The queue is now empty, so the ask box answers Yes.
    Choose("PrefMystery");
    EXPECT_TRUE(form->Settings().MysteryMode);
    EXPECT_TRUE(form->findChild<QAction*>("Mystery")->isChecked());
    // In mystery mode the node's thumbnail is the mystery image and its overlay reads "Mystery
    // Mode".
    EXPECT_TRUE(SamePicture(node.Thumbnail, mystery));
    EXPECT_EQ(form->OpeningScreen()->OverlayText(node), "Mystery Mode");
    Choose();
    EXPECT_TRUE(mysteryChecked);

    // Played in mystery mode, the ghost picture stays hidden.
    ASSERT_TRUE(form->PlayJigsaw(JigsawsFolder() + "harbour.jsm"));
    EXPECT_FALSE(form->Jigsaw()->Trays().Mural().GhostPicture);
    // Back on the opening screen, where the main menu's item is tried next.
    form->BackBtnClick();

    // The main menu's item leaves it again.
    questions.clear();
    // The exit question is answered Yes by default.
    form->findChild<QAction*>("Mystery")->trigger();
    EXPECT_EQ(questions, (std::vector<std::string>{"Press Yes to exit Mystery Mode."}));
    EXPECT_FALSE(form->Settings().MysteryMode);
    EXPECT_FALSE(form->findChild<QAction*>("Mystery")->isChecked());
    // Leaving mystery mode draws the real thumbnail again, and it is not left empty.
    EXPECT_FALSE(SamePicture(node.Thumbnail, mystery));
    EXPECT_GT(node.Thumbnail.Width(), 0);
    EXPECT_EQ(form->OpeningScreen()->OverlayText(node), "");
}

TEST_F(ChooseMenuTest, MysteryModeHidesTheGhostOnlyWhileItLastsAndKeepsTheGhostSetting) {
    form->Settings().Config.Ghost = true;
    ASSERT_TRUE(form->PlayJigsaw(JigsawsFolder() + "harbour.jsm"));
    ASSERT_TRUE(form->Jigsaw()->Trays().Mural().GhostPicture);
    QAction* mystery = form->findChild<QAction*>("Mystery");
    mystery->trigger();
    EXPECT_TRUE(form->Settings().MysteryMode);
    EXPECT_TRUE(form->Settings().Config.Ghost);
    // The stored ghost setting stays on while the live picture value is turned off.
    EXPECT_FALSE(form->ConfigValues().Picture);
    EXPECT_FALSE(form->Jigsaw()->Trays().Mural().GhostPicture);

    // Leaving it during the same game brings the ghost back at once.
    mystery->trigger();
    EXPECT_FALSE(form->Settings().MysteryMode);
    EXPECT_TRUE(form->Jigsaw()->Trays().Mural().GhostPicture);

    // On and off again between games: the stored setting and the next game
    // still have their ghost.
    form->BackBtnClick();
    // Turning mystery mode on and off on the opening screen must not touch the stored ghost
    // setting.
    mystery->trigger();
    mystery->trigger();
    Reopen();
    EXPECT_TRUE(form->Settings().Config.Ghost);
    // The saved file, not just memory, still holds Ghost=1.
    EXPECT_NE(ReadWholeFile(PathOf(temp, "data/Tesserama/Config.ini")).find("Ghost=1"),
              std::string::npos);
    ASSERT_TRUE(form->PlayJigsaw(JigsawsFolder() + "harbour.jsm"));
    EXPECT_TRUE(form->Jigsaw()->Trays().Mural().GhostPicture);
}

} // namespace
