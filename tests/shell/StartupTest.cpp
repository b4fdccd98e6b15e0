/*
 * Tests TStartup, which names a lock after the lower-cased title with "Puzzler" appended and keeps
 * it in a lock folder. Each copy takes its own hold, OtherInstanceRuns tells whether another copy
 * holds the lock as well, and GameRuns asks from outside without taking it.
 */
#include "game/shell/Startup.h"

#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Startup, LockIsNamedAfterTheLowerCasedTitle) {
    EXPECT_EQ(TStartup::LockName("Tesserama"), "tesseramaPuzzler");
    EXPECT_EQ(TStartup::LockName("JigsawGame"), "jigsawgamePuzzler");
}

TEST(Startup, ASecondCopyStartsAndEachSeesTheOther) {
    QTemporaryDir temp;
    const std::string folder = temp.path().toStdString();
    EXPECT_FALSE(TStartup::GameRuns("Tesserama", folder));
    {
        TStartup first("Tesserama", folder);
        ASSERT_TRUE(first.Holds());
        EXPECT_EQ(first.LockPath(), folder + "/tesseramaPuzzler");
        EXPECT_FALSE(first.OtherInstanceRuns());
        EXPECT_TRUE(TStartup::GameRuns("Tesserama", folder));
        {
            TStartup second("Tesserama", folder);
            EXPECT_TRUE(second.Holds());
            EXPECT_TRUE(second.OtherInstanceRuns());
            EXPECT_TRUE(first.OtherInstanceRuns());
        }
        // Destroying the second copy gives up its hold, so the first copy sees no other.
        EXPECT_FALSE(first.OtherInstanceRuns());
        // Asking did not cost the lock.
        EXPECT_TRUE(TStartup::GameRuns("Tesserama", folder));
    }
    EXPECT_FALSE(TStartup::GameRuns("Tesserama", folder));
}

TEST(Startup, LockLivesInTheRuntimeFolderElseTheDataFolder) {
    QTemporaryDir temp;
    TEnvGuard env;
    env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
    env.Set("XDG_RUNTIME_DIR", PathOf(temp, "run"));
    // The runtime folder is used while XDG_RUNTIME_DIR is set; without it the lock goes to the
    // game's folder under the data folder.
    EXPECT_EQ(TStartup::LockFolder(), PathOf(temp, "run/"));
    env.Unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(TStartup::LockFolder(), PathOf(temp, "data/Tesserama/"));
}

TEST(Startup, AnUnusableFolderDoesNotStopTheGame) {
    // A folder that cannot be used gives no hold and reports no other copy, and constructing it
    // does not throw.
    TStartup startup("Tesserama", "/nonexistent/folder");
    EXPECT_FALSE(startup.Holds());
    EXPECT_FALSE(startup.OtherInstanceRuns());
}
