/*
 * Checks the preferences dialog of the main window from the fixture: its pages and help contexts,
 * the drawing of the template grid, that Cancel restores and OK saves, and how a played game
 * follows the dialog. Each case calls FormShow and show before it changes any controls, because
 * many changes take effect live. Cancel must then put the game back, which State compares, and OK
 * must write Config.ini, Pieces.ini and Sounds.ini in the fixture's data folder. The question,
 * colour and picture choosers are replaced through Targets(), so no modal box opens.
 */
#include "game/shell/ui/OptionsDlg.h"

#include "game/base/Random.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/making/MakeJigsaw.h"
#include "game/pieces/TemplateRecord.h"
#include "game/pieces/Templates.h"
#include "game/platform/Help.h"
#include "game/platform/IniFile.h"
#include "game/shell/Config.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/SoundCommands.h"
#include "game/shell/ui/TemplateGrid.h"
#include "game/sound/Sounds.h"
#include "game/widgets/Skin.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageLog.h"
#include "tests/support/ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class OptionsDlgTest : public MainWindowFixture {
  protected:
    // Everything the preferences can change, as text: the settings as
    // "Config.ini" would hold them, the sounds, the templates switched on and
    // "Pieces.ini".
    static std::string State(TMainForm& form) {
        // The path is never read or saved; the ini only renders the settings as text, so State
        // covers everything Config::Write holds plus the sounds and template switches.
        TIniFile ini("/nonexistent/Config.ini");
        Config::Write(ini, THistory(), form.ConfigValues(), form.Settings());
        std::string text = ini.Text() + "\nsounds:";
        for (const std::string& sound : form.Sound().Sounds().Assignments)
            text += " " + sound;
        text += "\ntemplates:";
        for (const TPieceTemplate& t : form.Templates().Items)
            text += t.Enabled ? " +" + t.Name : " -" + t.Name;
        return text;
    }
};

TEST_F(OptionsDlgTest, TheOptionsMenuOpensItWithF8) {
    auto form = Show();
    auto* item = form->findChild<QAction*>("AdvOptions");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Preferences...");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F8));
    TOptionsDlg& dlg = form->OptionsDialog();
    EXPECT_EQ(dlg.windowTitle(), "Preferences");
    ASSERT_EQ(dlg.Pages->count(), 5);
    const char* pages[] = {"Sounds", "Fun pieces", "Display", "Mouse", "Misc"};
    // The help contexts expected for the five tabs, in order; each one must also have a help page.
    const int contexts[] = {3900, 5000, 4000, 4100, 4300};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dlg.Pages->tabText(i), pages[i]);
        dlg.Pages->setCurrentIndex(i);
        EXPECT_EQ(dlg.PageHelpContext(), contexts[i]);
        EXPECT_NE(Help::PageFor(contexts[i]), "") << contexts[i];
    }
    // With no jigsaw played, BKGLoad is expected to stay disabled.
    dlg.FormShow();
    // No jigsaw is played: nothing to take the colour from.
    EXPECT_FALSE(dlg.BKGLoad->isEnabled());
    EXPECT_GE(dlg.DrawGrid1->Columns(), 1);
}

// The fun-piece grid draws each template's outline in its cell, on white
// when it is switched on and on grey when off.
TEST_F(OptionsDlgTest, TheGridShowsTheTemplatesAndTheirState) {
    auto form = Show();
    TOptionsDlg& dlg = form->OptionsDialog();
    dlg.FormShow();
    dlg.show();
    dlg.Pages->setCurrentIndex(1);
    // Switches the second template off, so cell 0 is on and cell 1 is off.
    dlg.DrawGrid1->Toggled(1);
    QApplication::processEvents();
    // Grabbed as RGB32 so that pixel() can be compared with qRgb values directly.
    const QImage shot = dlg.DrawGrid1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect on = dlg.DrawGrid1->CellRect(0), off = dlg.DrawGrid1->CellRect(1);
    auto count = [&shot](const QRect& cell, QRgb colour) {
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += shot.pixel(x, y) == colour;
        return n;
    };
    // Both cells need more blue outline pixels than CellSize, and the on cell must have more white
    // pixels than the off one.
    EXPECT_GT(count(on, qRgb(0, 0, 255)), dlg.DrawGrid1->CellSize());
    EXPECT_GT(count(off, qRgb(0, 0, 255)), dlg.DrawGrid1->CellSize());
    EXPECT_GT(count(on, qRgb(255, 255, 255)), count(off, qRgb(255, 255, 255)));
    // Pointing at a template tells what it is.
    dlg.DrawGrid1->Hovered(0);
    EXPECT_EQ(dlg.NameLab->text().toStdString(), "'" + form->Templates().Title(0) + "'");
    EXPECT_EQ(dlg.AuthLab->text().toStdString(), "By: " + form->Templates().Author(0));
    EXPECT_EQ(dlg.NodeLab->text(), QString("Vectors: %1").arg(form->Templates().NodeCount(0)));
    dlg.CancelBtn->click();
}

// Each page: change what it shows (the live changes take effect at once),
// then Cancel, and the game is as it was.
TEST_F(OptionsDlgTest, CancelOnEveryPagePutsTheGameBack) {
    auto form = Show();
    TOptionsDlg& dlg = form->OptionsDialog();
    TMainForm& f = *form;
    const struct {
        const char* page;
        std::function<void()> change;
        std::function<bool()> changedLive;
    } pages[] = {
        {"Sounds",
         [&] {
             dlg.SndEventList->setCurrentRow(2);
             dlg.SoundList->setEditText("Piece locking 3");
             dlg.SndEventList->setCurrentRow(4);
             dlg.SoundList->setEditText("/tmp/some.wav");
         },
         [] { return true; }},
        {"Fun pieces",
         [&] {
             dlg.DrawGrid1->Toggled(0);
             dlg.SelectNone->click();
             dlg.TrackBar1->setValue(4);
         },
         [] { return true; }},
        {"Display",
         [&] {
             dlg.PriGradient->click();
             dlg.BoxMatchBG->click();
             dlg.SkinChk->click();
             dlg.TextureChk->click();
             dlg.BigMenu->click();
             dlg.BKGMethod->setCurrentIndex(2);
         },
         [&] { return f.Skin().SkinsOn != true && !f.Settings().PriGradient; }},
        {"Mouse",
         [&] {
             dlg.ActionAlt->click();
             dlg.WheelRot->click();
             dlg.BandOmit->click();
             dlg.MouseAction->setCurrentIndex(1);
             dlg.SnapDist->setCurrentIndex(4);
         },
         [&] { return !f.Settings().ActionKeyCtrl && !f.Settings().BandInclude; }},
        {"Misc",
         [&] {
             dlg.AutoSave->click();
             dlg.AutoTime->setValue(42);
             dlg.BoxCreate->setValue(7);
             dlg.MagWindow->click();
             dlg.MagCombo->setCurrentIndex(3);
             dlg.ScaleTray->click();
         },
         [&] { return f.ConfigValues().LoupeRatio == 400 && !f.ConfigValues().MagLens; }},
    };
    // The same dialog is reused for every page. State and the skin flag are taken before FormShow,
    // so they reflect the game and not the dialog. The page is changed, its live effect is
    // checked, and after Cancel both must match again; the two pages with no live check return
    // true.
    for (const auto& p : pages) {
        const std::string before = State(f);
        const bool skins = f.Skin().SkinsOn;
        dlg.FormShow();
        dlg.show();
        p.change();
        EXPECT_TRUE(p.changedLive()) << p.page;
        dlg.CancelBtn->click();
        // Cancel must hide the dialog as well as restore the game.
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(State(f), before) << p.page;
        EXPECT_EQ(f.Skin().SkinsOn, skins) << p.page;
    }
    // "Alternative" with rotation off reminds the player to turn it on.
    EXPECT_EQ(log.Texts, std::vector<std::string>{
                             "Alternative mouse action is enabled. Don't forget to enable "
                             "\"Options/Rotating Pieces\" for piece rotation!"});
    // Cancel must never write Pieces.ini, even though templates were switched.
    EXPECT_FALSE(std::filesystem::exists(DataFile("Pieces.ini")));
}

TEST_F(OptionsDlgTest, SaveKeepsTheChoicesInConfigIni) {
    auto form = Show();
    TOptionsDlg& dlg = form->OptionsDialog();
    ASSERT_GE(form->Templates().Items.size(), 2u);
    const std::string second = form->Templates().Items[1].Name;
    // With rotation on, choosing the alternative mouse action logs no reminder, so the log is
    // expected to stay empty.
    form->Settings().Config.Rotation = true; // no reminder then
    dlg.FormShow();
    dlg.show();
    dlg.SndEventList->setCurrentRow(1);
    dlg.SoundList->setEditText("Applauding 2");
    dlg.DrawGrid1->Toggled(1);
    dlg.ActionAlt->click();
    dlg.MouseAction->setCurrentIndex(1);
    dlg.SnapDist->setCurrentIndex(4);
    dlg.MagCombo->setCurrentIndex(0);
    dlg.AutoTime->setValue(17);
    // OK saves the choices: the second template is switched off, and Pieces.ini lists just its
    // name followed by a newline.
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(log.Texts.empty());
    EXPECT_EQ(form->Templates().Items[1].Enabled, 0);
    EXPECT_EQ(ReadWholeFile(DataFile("Pieces.ini")), second + "\n");
    form->close();

    // Each read uses a default that differs from the expected value, so a key that was not written
    // fails the check.
    const TIniFile ini(DataFile("Config.ini"));
    EXPECT_FALSE(ini.ReadBool("Advanced options", "Action key is Ctrl", true));
    EXPECT_EQ(ini.ReadInteger("Advanced options", "SnapDistance", 0), 4);
    EXPECT_EQ(ini.ReadInteger("Advanced options", "Auto save minutes", 0), 17);
    EXPECT_TRUE(ini.ReadBool("Options", "AltRight", false));
    // MagCombo index 0 is stored as LoupeRatio 150.
    EXPECT_EQ(ini.ReadInteger("Options", "LoupeRatio", 0), 150);
    // Sounds.ini holds one line per sound event; row 1 was changed through the combo.
    EXPECT_EQ(ReadWholeFile(DataFile("Sounds.ini")), "1\n7\n3\n4\n5\n6\n");

    // The next start has them all, the template switched off included.
    auto again = Show();
    EXPECT_FALSE(again->Settings().ActionKeyCtrl);
    EXPECT_EQ(again->Templates().Items[1].Enabled, 0);
    EXPECT_EQ(again->Templates().Count(), int(again->Templates().Items.size()) - 1);
    again->close();
}

// A game in play: its board colour comes back on Cancel, and a new choice
// of templates on Save cuts it again with them.
TEST_F(OptionsDlgTest, ThePlayedGameFollowsTheDialog) {
    auto form = Show();
    TMyBitmap picture;
    Samples::FillPicture(picture, 320, 240);
    TMakeSettings settings;
    settings.Pieces = 48;
    settings.Seed = 4242;
    settings.FunPieces = 10;
    const std::string path = PathOf(temp, "fun.jsm");
    // The jigsaw is made with the loaded templates and ten fun pieces, so the played board starts
    // with pieces cut from templates.
    ASSERT_TRUE(MakeJigsawFile(path, picture, settings, 45000.5, form->Templates().Items).Ok());
    Rng::SetSeed(99);
    ASSERT_TRUE(form->PlayJigsaw(path));
    QApplication::processEvents();
    TJigsaw& board = *form->Jigsaw();
    // Counts the pieces with a nonzero TemplateKey, that is, the pieces cut from a template.
    auto funPieces = [&board] {
        int fun = 0;
        for (int i = 0; i < board.Pieces().Count(); ++i)
            fun += board.Pieces().Piece(i).TemplateKey != 0;
        return fun;
    };
    ASSERT_GT(funPieces(), 0);

    TOptionsDlg& dlg = form->OptionsDialog();
    const TColor colour = board.Trays().Mural().BoardColour();
    dlg.FormShow();
    dlg.show();
    EXPECT_TRUE(dlg.BKGLoad->isEnabled());
    // BKGMethod index 2 changes the board colour live, and Cancel must restore it.
    dlg.BKGMethod->setCurrentIndex(2);
    EXPECT_NE(board.Trays().Mural().BoardColour(), colour);
    dlg.CancelBtn->click();
    EXPECT_EQ(board.Trays().Mural().BoardColour(), colour);

    dlg.FormShow();
    dlg.show();
    // Switching every template off and pressing OK recuts the board: no template ids are recorded,
    // there are no fun pieces, and Count() is 0.
    dlg.SelectNone->click();
    dlg.OKBtn->click();
    std::vector<uint64_t> ids;
    ASSERT_TRUE(RecordedTemplateIds(board.Pieces().Header(), ids));
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(funPieces(), 0);
    EXPECT_EQ(form->Templates().Count(), 0);

    // The new cut is a step of its own: undo brings the fun pieces back.
    const int before = funPieces();
    // The recut is a single history step, so one Undo brings back the fun pieces and their
    // recorded ids.
    board.History().Undo();
    EXPECT_GT(funPieces(), before);
    ASSERT_TRUE(RecordedTemplateIds(board.Pieces().Header(), ids));
    EXPECT_FALSE(ids.empty());
}

TEST_F(OptionsDlgTest, ResetTouchesOnlyTheDisplayPage) {
    auto form = Show();
    TOptionsDlg& dlg = form->OptionsDialog();
    std::vector<std::string> asked;
    // The reset question is answered Yes without a box, and its text is recorded.
    dlg.Targets().Ask = [&asked](const std::string& text) {
        asked.push_back(text);
        return true;
    };
    dlg.FormShow();
    dlg.show();
    dlg.ActionAlt->click();
    dlg.AutoTime->setValue(33);
    dlg.PriGradient->click();
    dlg.BigPopup->click();
    dlg.BKGMethod->setCurrentIndex(1);
    // The gift skin is set directly so that the reset can be seen putting the default skin back,
    // both in the config and in the skin.
    form->ConfigValues().SkinFile = Config::DefaultGiftSkinFile();
    dlg.DisplayDefaults->click();
    EXPECT_EQ(asked, std::vector<std::string>{"This will return all the display settings on this "
                                              "page to their default values. Press Yes if you "
                                              "wish to do this."});
    EXPECT_TRUE(form->Settings().PriGradient);
    EXPECT_TRUE(dlg.PriGradient->isChecked());
    EXPECT_FALSE(form->ConfigValues().BigPopupIcons);
    EXPECT_EQ(form->Settings().BKGMethod, 0);
    EXPECT_EQ(form->ConfigValues().SkinFile, Config::DefaultSkinFile());
    EXPECT_EQ(form->Skin().BackgroundFile(), Config::DefaultSkinFile());
    // The Mouse and Misc choices made before the reset stay as set: ActionKeyCtrl is false and
    // autosave is 33 minutes.
    EXPECT_FALSE(form->Settings().ActionKeyCtrl);
    EXPECT_EQ(form->Settings().AutoSaveMinutes, 33);
    dlg.CancelBtn->click();
}

TEST_F(OptionsDlgTest, ANewTrayColourChecksSameAsBoardAndTheStoredOneUnchecksIt) {
    auto form = Show();
    TOptionsDlg& dlg = form->OptionsDialog();
    TColor answer = 0;
    dlg.Targets().ChooseColour = [&answer](TColor& colour) {
        colour = answer;
        return true;
    };
    dlg.FormShow();
    dlg.show();
    const TColor stored = form->Settings().TrayColor;
    dlg.BoxMatchBG->setChecked(false);
    // XOR with a nonzero constant always gives a colour that differs from the stored one.
    answer = stored ^ 0x00FFFF;
    dlg.TrayChoose->click();
    EXPECT_TRUE(dlg.BoxMatchBG->isChecked());
    EXPECT_EQ(form->Settings().TrayColor, answer);
    // answer now equals the stored TrayColor, so choosing it again unchecks BoxMatchBG.
    dlg.TrayChoose->click(); // the colour just stored again
    EXPECT_FALSE(dlg.BoxMatchBG->isChecked());
    // A chooser that returns false changes neither the check box nor the colour.
    dlg.Targets().ChooseColour = [](TColor&) { return false; };
    dlg.TrayChoose->click();
    EXPECT_FALSE(dlg.BoxMatchBG->isChecked());
    EXPECT_EQ(form->Settings().TrayColor, answer);
    dlg.CancelBtn->click();
    // Cancel brings back the colour from before the dialog opened.
    EXPECT_EQ(form->Settings().TrayColor, stored);
}

TEST_F(OptionsDlgTest, CancelBringsBackTheSkinAndTheTexture) {
    auto form = Show();
    TOptionsDlg& dlg = form->OptionsDialog();
    const std::string skin = form->Skin().BackgroundFile();
    const std::string other = Config::DefaultGiftSkinFile();
    ASSERT_NE(skin, other);
    // The picture chooser hands back the gift skin, so the browse button opens no file dialog.
    dlg.Targets().ChoosePicture = [&other](std::string& file) {
        file = other;
        return true;
    };
    dlg.FormShow();
    dlg.show();
    dlg.SkinChk->click(); // off, then the new file turns it on again
    dlg.SkinBrowse->click();
    EXPECT_TRUE(dlg.SkinChk->isChecked());
    EXPECT_EQ(form->Skin().BackgroundFile(), other);
    dlg.TextureChk->click();
    EXPECT_FALSE(form->Settings().TexturesEnabled);
    // Cancel must restore the skin file, the textures setting and SkinsOn.
    dlg.CancelBtn->click();
    EXPECT_EQ(form->Skin().BackgroundFile(), skin);
    EXPECT_TRUE(form->Settings().TexturesEnabled);
    EXPECT_TRUE(form->Skin().SkinsOn);
}

} // namespace
