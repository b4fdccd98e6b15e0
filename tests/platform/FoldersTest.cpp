#include "game/platform/Folders.h"

#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(Folders, DataFolderIsCreatedWithItsParentsUnderXdgDataHome) {
    QTemporaryDir temp;
    TEnvGuard env;
    const std::string home = PathOf(temp, "deep/er/share");
    env.Set("XDG_DATA_HOME", home);

    EXPECT_EQ(Folders::DataFolder(), home + "/Tesserama/");
    EXPECT_TRUE(fs::is_directory(home + "/Tesserama"));
    EXPECT_EQ(Folders::JigsawsFolder(), home + "/Tesserama/Jigsaws/");
}

TEST(Folders, RelativeOrMissingXdgDataHomeFallsBackToHome) {
    QTemporaryDir temp;
    TEnvGuard env;
    env.Set("HOME", PathOf(temp, "user"));
    for (const char* xdg : {"relative/share", ""}) {
        env.Set("XDG_DATA_HOME", xdg);
        EXPECT_EQ(Folders::DataFolder(), PathOf(temp, "user/.local/share/Tesserama/")) << xdg;
    }
    env.Unset("XDG_DATA_HOME");
    EXPECT_EQ(Folders::DataFolder(), PathOf(temp, "user/.local/share/Tesserama/"));
}

TEST(Folders, DataFolderIsComputedOnceUntilTheCacheIsReset) {
    QTemporaryDir first, second;
    TEnvGuard env;
    env.Set("XDG_DATA_HOME", first.path().toStdString());
    const std::string before = Folders::DataFolder();
    setenv("XDG_DATA_HOME", second.path().toStdString().c_str(), 1);
    EXPECT_EQ(Folders::DataFolder(), before);
    Folders::ResetCache();
    EXPECT_EQ(Folders::DataFolder(), PathOf(second, "Tesserama/"));
}

TEST(Folders, ProgramFolderHoldsTheRunningExecutable) {
    const std::string folder = Folders::ProgramFolder();
    ASSERT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::equivalent(folder, TESSERAMA_BUILD_DIR));
}

TEST(Folders, DocumentsSubfolderIsCreatedAndPicturesEndWithASeparator) {
    QTemporaryDir temp;
    TEnvGuard env;
    env.Set("HOME", temp.path().toStdString());
    env.Set("XDG_CONFIG_HOME", PathOf(temp, ".config"));

    const std::string gifts = Folders::DocumentsFolder("My Gifts");
    EXPECT_EQ(gifts, PathOf(temp, "Documents/My Gifts/"));
    EXPECT_TRUE(fs::is_directory(gifts));
    EXPECT_EQ(Folders::PicturesFolder(), PathOf(temp, "Pictures/"));
}
