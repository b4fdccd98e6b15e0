/*
 * Checks how Folders picks and creates the user's data, documents and pictures folders and the
 * program's own folders from environment variables such as XDG_DATA_HOME, HOME, XDG_CONFIG_HOME
 * and XDG_DATA_DIRS. Each test sets these variables through a TEnvGuard and points them into a
 * QTemporaryDir, so every folder is made in a throwaway place. DataFolder keeps its result until
 * ResetCache is called, so a test that changes the environment between calls must reset it first.
 * Returned folders are expected to end with a separator.
 */
#include "game/platform/Folders.h"

#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(Folders, DataFolderIsCreatedWithItsParentsUnderXdgDataHome) {
    QTemporaryDir temp;
    TEnvGuard env;
    // The path is several levels deep and none of its levels exist yet, so the check below shows
    // that DataFolder creates every missing parent, not only the last folder.
    const std::string home = PathOf(temp, "deep/er/share");
    env.Set("XDG_DATA_HOME", home);

    EXPECT_EQ(Folders::DataFolder(), home + "/Tesserama/");
    EXPECT_TRUE(fs::is_directory(home + "/Tesserama"));
    // JigsawsFolder is expected to sit inside DataFolder, with the same trailing separator.
    EXPECT_EQ(Folders::JigsawsFolder(), home + "/Tesserama/Jigsaws/");
}

TEST(Folders, RelativeOrMissingXdgDataHomeFallsBackToHome) {
    QTemporaryDir temp;
    TEnvGuard env;
    env.Set("HOME", PathOf(temp, "user"));
    // Under the XDG rule that only absolute paths count, both a relative value and an empty value
    // are ignored, so each case falls back to HOME/.local/share.
    for (const char* xdg : {"relative/share", ""}) {
        env.Set("XDG_DATA_HOME", xdg);
        EXPECT_EQ(Folders::DataFolder(), PathOf(temp, "user/.local/share/Tesserama/")) << xdg;
    }
    // Removing the variable entirely must give the same fallback as the empty value.
    env.Unset("XDG_DATA_HOME");
    EXPECT_EQ(Folders::DataFolder(), PathOf(temp, "user/.local/share/Tesserama/"));
}

TEST(Folders, DataFolderIsComputedOnceUntilTheCacheIsReset) {
    QTemporaryDir first, second;
    TEnvGuard env;
    env.Set("XDG_DATA_HOME", first.path().toStdString());
    const std::string before = Folders::DataFolder();
    // setenv is called directly, bypassing the TEnvGuard. DataFolder must still return the folder
    // from the first call, because its result is kept until ResetCache.
    setenv("XDG_DATA_HOME", second.path().toStdString().c_str(), 1);
    EXPECT_EQ(Folders::DataFolder(), before);
    Folders::ResetCache();
    EXPECT_EQ(Folders::DataFolder(), PathOf(second, "Tesserama/"));
}

TEST(Folders, ProgramFolderHoldsTheRunningExecutable) {
    const std::string folder = Folders::ProgramFolder();
    ASSERT_EQ(folder.back(), '/');
    // equivalent compares the folders on disk, so the trailing separator on one side and its
    // absence on the other do not matter.
    EXPECT_TRUE(fs::equivalent(folder, TESSERAMA_BUILD_DIR));
}

TEST(Folders, DocumentsSubfolderIsCreatedAndPicturesEndWithASeparator) {
    QTemporaryDir temp;
    TEnvGuard env;
    env.Set("HOME", temp.path().toStdString());
    // XDG_CONFIG_HOME points into the temporary folder so that no settings of the real user can
    // change the expected defaults under HOME.
    env.Set("XDG_CONFIG_HOME", PathOf(temp, ".config"));

    // The subfolder name keeps its space, and DocumentsFolder creates the subfolder, not just its
    // path.
    const std::string gifts = Folders::DocumentsFolder("My Gifts");
    EXPECT_EQ(gifts, PathOf(temp, "Documents/My Gifts/"));
    EXPECT_TRUE(fs::is_directory(gifts));
    EXPECT_EQ(Folders::PicturesFolder(), PathOf(temp, "Pictures/"));
}

TEST(Folders, SuppliedFilesAreFoundBesideTheProgramElseInTheInstalledShareFolder) {
    const struct {
        const char* guiFolder; // made under the temporary prefix, if any
        const char* expected;
    } cases[] = {
        {"bin/Gui", "bin/"},                                 // a build tree
        {"share/tesserama/Gui", "share/tesserama/"},         // an installation
        {"far/share/tesserama/Gui", "far/share/tesserama/"}, // a copy away from it (a gift)
        {nullptr, "bin/"},                                   // none: as before
    };
    // Gui beside the program wins. Otherwise the share folder beside the program's parent is used,
    // or one under an absolute XDG_DATA_DIRS entry. With none of these, the result is the
    // program's own folder.
    for (const auto& c : cases) {
        QTemporaryDir temp;
        TEnvGuard env;
        // The system's data folders: one that is not there, a relative one
        // (ignored), then the installation far from the program.
        env.Set("XDG_DATA_DIRS",
                PathOf(temp, "none/share") + ":far/share:" + PathOf(temp, "far/share"));
        // bin is made in every case as the program's folder; only the Gui folder differs.
        fs::create_directories(PathOf(temp, "bin"));
        if (c.guiFolder)
            fs::create_directories(PathOf(temp, c.guiFolder));
        EXPECT_EQ(Folders::FindProgramFolder(PathOf(temp, "bin")), PathOf(temp, c.expected))
            << (c.guiFolder ? c.guiFolder : "none");
    }
}
