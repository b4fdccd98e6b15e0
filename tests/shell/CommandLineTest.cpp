/*
 * Tests how the command line picks the file to open, which file names count as playable, and how a
 * saved game is mapped to its jigsaw.
 */
#include "game/shell/CommandLine.h"

#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each case names the arguments and the expected result, with "/home/u/Jigsaws" as the folder for
// relative names. A relative name is resolved against that folder and normalised, so
// "../b/./c.jss" becomes "/home/u/b/c.jss". Arguments after the first are ignored. A file URL is
// decoded, turning "%20" into a space. An empty first argument, or one that starts with "-", gives
// no file.
TEST(CommandLine, TheFirstParameterNamesTheFileToOpenAsAnAbsolutePath) {
    const struct {
        QStringList arguments;
        std::string expected;
    } cases[] = {
        {{"/usr/bin/jigsawgame"}, ""},
        {{"/usr/bin/jigsawgame", "/home/u/a.jsm"}, "/home/u/a.jsm"},
        {{"/usr/bin/jigsawgame", "a.jsm"}, "/home/u/Jigsaws/a.jsm"},
        {{"/usr/bin/jigsawgame", "../b/./c.jss", "more"}, "/home/u/b/c.jss"},
        {{"/usr/bin/jigsawgame", "file:///home/u/My%20Jigsaw.jsm"}, "/home/u/My Jigsaw.jsm"},
        {{"/usr/bin/jigsawgame", "-d", "anything"}, ""},
        {{"/usr/bin/jigsawgame", "--help"}, ""},
        {{"/usr/bin/jigsawgame", "", "a.jsm"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineFile(c.arguments, "/home/u/Jigsaws"), c.expected)
            << c.arguments.join(' ').toStdString();
}

// The suffix check ignores case ("B.JSS") and looks only at the last dot ("c.d.jss"). A bare "jsm"
// fails, and so does a path ending in a slash.
TEST(CommandLine, OnlyJigsawsAndSavedGamesArePlayed) {
    for (const char* name : {"a.jsm", "/x/B.JSS", "c.d.jss"})
        EXPECT_TRUE(IsPlayableFileName(name)) << name;
    for (const char* name : {"a.jpg", "jsm", "/x/a.jsm/", "Sunset"})
        EXPECT_FALSE(IsPlayableFileName(name)) << name;
}

// JigsawToPlay returns the saved game itself until a same-named .jsm exists beside it, and from
// then on it returns that .jsm. A .jsm maps to itself.
TEST(CommandLine, ASavedGameIsPlayedThroughItsJigsawWhileThatExists) {
    QTemporaryDir temp;
    const std::string saved = PathOf(temp, "Sunset.jss");
    WriteWholeFile(saved, "x");
    EXPECT_EQ(JigsawToPlay(saved), saved);
    WriteWholeFile(PathOf(temp, "Sunset.jsm"), "x");
    EXPECT_EQ(JigsawToPlay(saved), PathOf(temp, "Sunset.jsm"));
    EXPECT_EQ(JigsawToPlay(PathOf(temp, "Sunset.jsm")), PathOf(temp, "Sunset.jsm"));
}
