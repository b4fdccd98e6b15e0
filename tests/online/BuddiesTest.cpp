/*
 * Tests the buddy list. Adding is refused when the user differs only by case. Lines come back
 * ordered by user without regard to case. Edit and Remove take the user and name pair, and
 * removing an unknown pair does nothing. Line breaks, control bytes and the separator bytes are
 * dropped from both parts. The list saves as UTF-8, one line per buddy, and loads back equal.
 */
#include "game/online/Buddies.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

TEST(Buddies, AddIfMissingIgnoresCaseAndKeepsOrder) {
    TBuddies buddies;
    EXPECT_TRUE(buddies.AddIfMissing("bob", "Annie"));
    EXPECT_TRUE(buddies.AddIfMissing("andy", "Andrew"));
    // The same user in other case is refused, and the first name stays.
    EXPECT_FALSE(buddies.AddIfMissing("ANDY", "Someone else"));
    EXPECT_TRUE(buddies.AddIfMissing("Carl", ""));
    ASSERT_EQ(buddies.Lines().size(), 3u);
    EXPECT_EQ(TBuddies::UserOf(buddies.Lines()[0]), "andy");
    EXPECT_EQ(TBuddies::NameOf(buddies.Lines()[0]), "Andrew");
    // andy, bob, Carl: the order ignores case, since plain byte order would put Carl first.
    EXPECT_EQ(TBuddies::UserOf(buddies.Lines()[2]), "Carl");

    // Renaming re-sorts the list, so zed moves to the end.
    buddies.Edit("andy", "Andrew", "zed", "Zed");
    EXPECT_EQ(TBuddies::UserOf(buddies.Lines().back()), "zed");
    buddies.Remove("bob", "Annie");
    buddies.Remove("nobody", "x");
    EXPECT_EQ(buddies.Lines().size(), 2u);
}

TEST(Buddies, ServerNamesCannotBreakTheFile) {
    TBuddies buddies;
    // Stripping these bytes keeps one buddy on one line, so the user and name split apart
    // correctly.
    buddies.AddIfMissing("eve\n\xC2\xA6\xC2\xA6x", "Eve\r\nmallory\xC2\xA6\xC2\xA6\x01y");
    ASSERT_EQ(buddies.Lines().size(), 1u);
    EXPECT_EQ(TBuddies::UserOf(buddies.Lines()[0]), "evex");
    EXPECT_EQ(TBuddies::NameOf(buddies.Lines()[0]), "Evemallory"
                                                    "y");
}

TEST(Buddies, FileIsUtf8OneLineEach) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/Buddies.ini";
    TBuddies buddies;
    buddies.AddIfMissing("ann", "Änne");
    buddies.AddIfMissing("bob", "");
    std::string error;
    ASSERT_TRUE(buddies.Save(path, error)) << error;
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    // Each line is the user, the separator, the name and a newline. An empty name still gets its
    // separator.
    EXPECT_EQ(bytes.str(), "ann\xC2\xA6\xC2\xA6\xC3\x84nne\nbob\xC2\xA6\xC2\xA6\n");

    TBuddies again;
    again.Load(path);
    EXPECT_EQ(again.Lines(), buddies.Lines());
    // A missing file loads as an empty list and replaces what was loaded before.
    again.Load(dir.path().toStdString() + "/missing.ini");
    EXPECT_TRUE(again.Lines().empty());
}
