// How both installers read a list's names and its sub-folder setting: the
// game's installer and jiginstall run the same list loop and differ only in
// the rules it is given.
#include "game/install/JigInstaller.h"
#include "game/install/PackInstaller.h"
#include "tests/install/PackFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace PackFixture;

namespace {

enum class TInstaller { Game, JigInstall };

struct TListCase {
    const char* Label;
    TInstaller Installer;
    std::string SettingLine; // before the records
    std::string Name;        // the name line, in CP1252
    std::string Picture;     // the source's file name on disk, without ".jsm"
    std::string Expected;    // the file installed under the jigsaws folder
};

void PrintTo(const TListCase& c, std::ostream* os) {
    *os << c.Label;
}

class ListWalkTest : public ::testing::TestWithParam<TListCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Root = Dir.path().toStdString() + "/";
        Pack = Root + "pack/";
        Data = Root + "data/";
    }

    // Runs the installer of the case; the folder its jigsaws went into.
    std::string Install(TInstaller which) {
        if (which == TInstaller::Game) {
            TPackInstaller installer(View, Pack, Data + "Jigsaws/");
            EXPECT_EQ(installer.InstallJigsaws(), TInstallOutcome::Completed);
        } else {
            TJigInstaller installer(
                View, TJigInstallArgs::Parse({"0", "5", "jiglist.txt", "silent"}), Pack, Data);
            EXPECT_TRUE(installer.Run());
        }
        return Data + "Jigsaws/";
    }

    QTemporaryDir Dir;
    std::string Root, Pack, Data;
    TRecordingView View;
};

TEST_P(ListWalkTest, InstallsUnderTheNameTheListGives) {
    const TListCase& c = GetParam();
    AddPictures(Pack, {c.Picture});
    WriteText(Pack + "jiglist.txt", c.SettingLine + Record(c.Name, "16 3 1 1 Owl"));
    const std::string jigsaws = Install(c.Installer);
    EXPECT_EQ(FilesUnder(jigsaws), std::vector<std::string>{c.Expected});
    for (const TRecordingView::TMessage& m : View.Messages)
        EXPECT_NE(m.Kind, TMsgKind::Error) << m.Text;
}

// The game takes any line holding "SubFolder" as the setting, jiginstall
// only "SubFolder="; both read the list's names as CP1252, so a name with
// an accented letter finds its picture under the UTF-8 name it has on disk.
INSTANTIATE_TEST_SUITE_P(
    BothInstallers, ListWalkTest,
    ::testing::Values(
        TListCase{"GameSubFolderWithoutEquals", TInstaller::Game, "SubFolder =Nature\r\n",
                  "Birds\\Owl", "Birds/Owl", "Nature/Birds_Owl.jsm"},
        TListCase{"JigInstallSubFolderWithoutEquals", TInstaller::JigInstall,
                  "SubFolder =Nature\r\n", "Birds\\Owl", "Birds/Owl", "Birds/Owl.jsm"},
        TListCase{"GameSubFolder", TInstaller::Game, "SubFolder=Nature\r\n", "Birds\\Owl",
                  "Birds/Owl", "Nature/Birds_Owl.jsm"},
        TListCase{"JigInstallSubFolder", TInstaller::JigInstall, "SubFolder=Nature\r\n",
                  "Birds\\Owl", "Birds/Owl", "Nature/Birds_Owl.jsm"},
        TListCase{"GameCodePageName", TInstaller::Game, "", "Caf\xE9\\Cr\xE8me",
                  "Caf\xC3\xA9/Cr\xC3\xA8me", "Caf\xC3\xA9/Cr\xC3\xA8me.jsm"},
        TListCase{"JigInstallCodePageName", TInstaller::JigInstall, "", "Caf\xE9\\Cr\xE8me",
                  "Caf\xC3\xA9/Cr\xC3\xA8me", "Caf\xC3\xA9/Cr\xC3\xA8me.jsm"},
        TListCase{"GameCodePageSubFolder", TInstaller::Game, "SubFolder=Fr\xFChling\r\n", "Caf\xE9",
                  "Caf\xC3\xA9", "Fr\xC3\xBChling/Caf\xC3\xA9.jsm"},
        TListCase{"JigInstallCodePageSubFolder", TInstaller::JigInstall,
                  "SubFolder=Fr\xFChling\r\n", "Caf\xE9", "Caf\xC3\xA9",
                  "Fr\xC3\xBChling/Caf\xC3\xA9.jsm"}),
    [](const ::testing::TestParamInfo<TListCase>& info) { return info.param.Label; });

} // namespace
