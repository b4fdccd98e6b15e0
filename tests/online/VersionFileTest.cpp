/*
 * Tests the version file reader. It covers how version texts parse, which first line a file needs,
 * and how Latest and LastN lines set the newest versions and the up-to-date state. It also covers
 * how message lines are kept or dropped by their product and version masks, counted against a read
 * list, carried out once as commands, and turned into escaped HTML pages with numbered links.
 */
#include "game/online/VersionFile.h"

#include <gtest/gtest.h>

namespace {

// V takes the minor as written, so V(7, 40) is 7.40 and V(7, 5) is 7.05.
TVersionNumber V(int major, int minor) {
    return {major, minor};
}

} // namespace

TEST(VersionFileTest, VersionTextsReadWithOneDigitMinorsInTenths) {
    // A one-digit minor counts in tenths, so 7.4 gives minor 40 while 7.35 and 7.123 keep theirs.
    // A leading v and outer blanks are allowed. A major that does not read gives 0, so -3.5 keeps
    // only minor 50 and an oversized major becomes 0.
    const std::pair<const char*, TVersionNumber> cases[] = {
        {"7.4", V(7, 40)},    {"7.35", V(7, 35)}, {"v7.35", V(7, 35)},
        {"7.40", V(7, 40)},   {"7", V(7, 0)},     {" 8.1 ", V(8, 10)},
        {"x.y", V(0, 0)},     {"-3.5", V(0, 50)}, {"99999999999.1", V(0, 10)},
        {"7.123", V(7, 123)}, {"", V(0, 0)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseVersion(text), expected) << text;
    // Text pads the minor to two digits.
    EXPECT_EQ(V(7, 5).Text(), "7.05");
}

// The version file's lines and what they announce to a running program.
TEST(VersionFileTest, TheFileAnnouncesTheNewestVersions) {
    struct TCase {
        const char* Text;
        const char* Running;
        bool Valid;
        TVersionNumber Latest;
        bool UpToDate;
        bool Newer;
    };
    // In the first case Latest=7.4 reads as 7.40 against a running 7.35, so a newer version exists
    // and the program is not up to date. In the third case, the bytes before the key and the CRLF
    // line ends still leave the file valid.
    const TCase cases[] = {
        // A free upgrade in the same major, one-digit minor in tenths.
        {"Latest=7.4\nLast7=7.40\n", "v7.35", true, V(7, 40), false, true},
        {"Latest=7.40\nLast7=7.40", "v7.40", true, V(7, 40), true, false},
        // A newer major: still up to date within the running one.
        {"\xEF\xBB\xBFLatest=8.1\r\nLast7=7.50\r\n", "v7.50", true, V(8, 10), true, true},
        // The last line holding a key wins.
        {"Latest=7.1\nLatest=7.2\nLast7=7.0\nLast7=7.2", "v7.10", true, V(7, 20), false, true},
        // Another major's line says nothing of ours: never up to date without one.
        {"Latest=7.4\nLast6=6.90", "v7.40", true, V(7, 40), false, false},
        // Keys count at the start of a line only: a body cannot announce.
        {"Latest=7.4\nLast7=7.40\nMsgId:1,0;MsgChk:1,1;Body:Latest=9.9\nBody:x;Last7=9.9", "v7.40",
         true, V(7, 40), true, false},
        // Not version data: the first line must start with the key.
        {"Last7=7.40\nLatest=7.4", "v7.40", false, V(7, 40), true, false},
        {"<html>Latest=7.4</html>", "v7.40", false, V(0, 0), false, false},
        {" Latest=7.4", "v7.40", false, V(0, 0), false, false},
        {"", "v7.40", false, V(0, 0), false, false},
    };
    // A fresh file per case, built for the running version, so no state carries over.
    for (const TCase& c : cases) {
        TVersionFile file(ParseVersion(c.Running));
        EXPECT_EQ(file.Parse(c.Text), c.Valid) << c.Text;
        EXPECT_EQ(file.Latest(), c.Latest) << c.Text;
        EXPECT_EQ(file.UpToDate(), c.UpToDate) << c.Text;
        EXPECT_EQ(file.NewerExists(), c.Newer) << c.Text;
        // The product mask follows UpToDate alone: 0x70 when up to date and 0x60 otherwise.
        EXPECT_EQ(file.ProductMask(), c.UpToDate ? 0x70u : 0x60u) << c.Text;
    }
}

// A second parse with no Last7 line keeps the newest in major from the first, so the program stays
// up to date.
TEST(VersionFileTest, TheNewestInTheMajorKeepsItsValueWhenAFileNamesNone) {
    TVersionFile file(V(7, 40));
    ASSERT_TRUE(file.Parse("Latest=7.4\nLast7=7.40"));
    EXPECT_TRUE(file.UpToDate());
    ASSERT_TRUE(file.Parse("Latest=7.5"));
    EXPECT_EQ(file.LatestInMajor(), V(7, 40));
    EXPECT_TRUE(file.UpToDate());
}

// Each case runs against two files for a program at 7.40: one whose Last7 is ahead (product mask
// 0x60) and one that is up to date (0x70). A message applies only if it shows up in News.
TEST(VersionFileTest, MessagesApplyByTheBuildMasks) {
    const std::string upToDate = "Latest=7.4\nLast7=7.40\n";
    const std::string behind = "Latest=7.4\nLast7=7.50\n";
    struct TCase {
        const char* Fields;
        bool AppliesBehind, AppliesUpToDate;
    };
    const TCase cases[] = {
        {"MsgChk:1,1", true, true},
        {"MsgChk:96,128", true, false},  // 0x60 and major 7's bit, lacking 0x10
        {"MsgChk:112,128", true, true},  // holds both builds' product bits
        {"MsgChk:64,128", false, false}, // 0x20 is in every build's mask
        {"MsgChk:96,64", false, false},  // another major
        {"MsgChk:-1,-1", true, true},    // every bit
        {"MsgChk:1", false, false},      // no version mask
        {"MsgChk:junk,1", false, false},
        {"MsgChk:99999999999,1", false, false},
        {"Title:no mask", false, false},
        {" MsgChk:1,1", true, true}, // fields may start after blanks
    };
    for (const TCase& c : cases) {
        // The fields sit between a fixed MsgId and Title, so the mask field is never the first or
        // last on the line.
        const std::string line = std::string("MsgId:5,0;") + c.Fields + ";Title:t";
        for (const auto& [text, expected] :
             {std::pair{behind, c.AppliesBehind}, std::pair{upToDate, c.AppliesUpToDate}}) {
            TVersionFile file(V(7, 40));
            file.Parse(text + line);
            EXPECT_EQ(file.News().size(), expected ? 1u : 0u) << c.Fields << " after " << text;
        }
    }
}

// For majors of 32 and above the version mask is 0. Message 1, with version mask -2, is dropped,
// while message 2, with 1,1, is kept.
TEST(VersionFileTest, AMajorBeyondTheMaskHasNoVersionBit) {
    for (const char* running : {"v32.0", "v99999.0"}) {
        TVersionFile file(ParseVersion(running));
        file.Parse("Latest=7.4\nMsgId:1,0;MsgChk:1,-2\nMsgId:2,0;MsgChk:1,1");
        EXPECT_EQ(file.VersionMask(), 0u) << running;
        ASSERT_EQ(file.News().size(), 1u) << running;
        EXPECT_EQ(file.News()[0]->Id, "2");
    }
}

TEST(VersionFileTest, MessageLinesGiveTheirFields) {
    // MsgId gives an id and a day number, and MsgChk gives the product mask and then the version
    // mask.
    const TNewsMessage m =
        ParseNewsLine("MsgId:12,45000;MsgChk:65,2;Title:New pack;Body:Thirty new jigsaws");
    EXPECT_EQ(m.Id, "12");
    EXPECT_EQ(m.Day.value_or(-1), 45000);
    EXPECT_EQ(m.ProductMask, 65u);
    EXPECT_EQ(m.VersionMask, 2u);
    EXPECT_EQ(m.Title, "New pack");
    EXPECT_EQ(m.Body, "Thirty new jigsaws");
    // An undated id, the first of a key taken, a value ends at ";".
    const TNewsMessage n = ParseNewsLine("Title:a;Title:b;MsgId:-3;Body:x:y; z");
    EXPECT_EQ(n.Id, "-3");
    EXPECT_FALSE(n.Day);
    EXPECT_TRUE(n.IsCommand());
    EXPECT_EQ(n.Title, "a");
    EXPECT_EQ(n.Body, "x:y");
    EXPECT_FALSE(n.HasChk);
}

TEST(VersionFileTest, UnreadCountLeavesOutReadCommandsAndIdlessMessages) {
    TVersionFile file(V(7, 40));
    // With an empty read list the count is 2, from ids 1 and 11 only.
    file.Parse("Latest=7.4\n"
               "MsgId:1,0;MsgChk:1,1;Title:one\n"
               "MsgId:11,0;MsgChk:1,1;Title:eleven\n"
               "MsgId:,0;MsgChk:1,1;Title:no id\n"
               "MsgChk:1,1;Title:no id field\n"
               "MsgId:-2,0;MsgChk:1,1;Title:UpdRateChk;Body:3\n");
    EXPECT_EQ(file.UnreadCount(TReadList("")), 2);
    // Ids match whole: "1" is not read because "11" is.
    EXPECT_EQ(file.UnreadCount(TReadList("11,21")), 1);
    // The blank after the comma is ignored, so both 1 and 11 are read.
    EXPECT_EQ(file.UnreadCount(TReadList("1, 11")), 0);
}

TEST(VersionFileTest, CommandsRunOnceAndJoinTheReadList) {
    // The body of UpdRateChk gives the check interval in days. A number is taken as it is, values
    // below 1 become 1, and empty, unreadable or oversized text gives 10.
    const std::pair<const char*, int> cases[] = {
        {"5", 5}, {"abc", 10}, {"0", 1}, {"-4", 1}, {"", 10}, {"99999999999", 10},
    };
    for (const auto& [body, days] : cases) {
        TVersionFile file(V(7, 40));
        file.Parse(std::string("Latest=7.4\nMsgId:-3,0;MsgChk:1,1;Title:UpdRateChk;Body:") + body);
        TReadList read("7");
        // The first run carries out the command and appends its id after the 7 already in the
        // list.
        EXPECT_EQ(file.RunCommands(read).IntervalDays, days) << body;
        EXPECT_EQ(read.Joined(), "7,-3");
        // A second run finds -3 already read, so it returns no interval and leaves the list
        // unchanged.
        EXPECT_FALSE(file.RunCommands(read).IntervalDays) << body;
        EXPECT_EQ(read.Joined(), "7,-3");
    }
    // A command for other builds is not carried out; another kind is only marked.
    TVersionFile file(V(7, 40));
    // Message -4's masks do not apply to this build, so it is neither run nor marked. Message -5
    // has another title and is only marked read.
    file.Parse("Latest=7.4\nMsgId:-4,0;MsgChk:64,128;Title:UpdRateChk;Body:2\n"
               "MsgId:-5,0;MsgChk:1,1;Title:Other;Body:2");
    TReadList read;
    EXPECT_FALSE(file.RunCommands(read).IntervalDays);
    EXPECT_EQ(read.Joined(), "-5");
}

TEST(VersionFileTest, TheReadListHoldsEachIdOnce) {
    // Blanks are trimmed, empty entries are dropped and a repeated id is kept once.
    TReadList read("a, b,,a");
    EXPECT_EQ(read.Joined(), "a,b");
    // Add returns false for an id already held and true for a new one.
    EXPECT_FALSE(read.Add("b"));
    EXPECT_TRUE(read.Add("c"));
    read.Remove("a");
    EXPECT_EQ(read.Joined(), "b,c");
    EXPECT_FALSE(read.Contains("a"));
}

TEST(VersionFileTest, BodiesBecomeEscapedPagesWithOurLinks) {
    struct TCase {
        const char* Body;
        const char* Inner;
        std::vector<std::string> Links;
    };
    const TCase cases[] = {
        {"Plain news", "Plain news", {}},
        {"See http://example.org/pack now",
         "See <a href=\"link:0\">example.org/pack</a> now",
         {"example.org/pack"}},
        {"Ends with http://example.org",
         "Ends with <a href=\"link:0\">example.org</a>",
         {"example.org"}},
        {"http://a.org one http://b.org two",
         "<a href=\"link:0\">a.org</a> one <a href=\"link:1\">b.org</a> two",
         {"a.org", "b.org"}},
        {"<img src=\"file:///etc/passwd\"> & <b>",
         "&lt;img src=&quot;file:///etc/passwd&quot;&gt; "
         "&amp; &lt;b&gt;",
         {}},
        {"http://x.org\"><script>",
         "<a href=\"link:0\">x.org&quot;&gt;&lt;script&gt;</a>",
         {"x.org\"><script>"}},
        {"Broken http:// link", "Broken link", {}},
    };
    for (const TCase& c : cases) {
        const TNewsPage page = NewsBodyPage(c.Body);
        // NewsPage wraps the inner HTML in the page body, so each case writes only the part
        // inside.
        EXPECT_EQ(page.Html, NewsPage(c.Inner)) << c.Body;
        EXPECT_EQ(page.Links, c.Links) << c.Body;
    }
    EXPECT_EQ(NewsPage("x"), "<html><body bgcolor=\"#FFFFEC\">x</body></html>");
}

TEST(VersionFileTest, AHostileFileIsReadWhole) {
    // Huge lines, many fields, markup and separators in every place.
    std::string text = "Latest=7." + std::string(100000, '9') + "\n";
    text += "MsgId:" + std::string(200000, ',') + ";MsgChk:1,1;Title:" + std::string(100000, ';') +
            "\n";
    text += "MsgId:9,0;MsgChk:1,1;Title:<b>t</b>;Body:" + std::string(50000, '<') + "http://" +
            std::string(50000, 'h') + "\n";
    text += std::string(300000, '\n');
    TVersionFile file(V(7, 40));
    EXPECT_TRUE(file.Parse(text));
    EXPECT_EQ(file.Latest(), V(7, 0));
    // The line whose id is only commas does not reach News, leaving message 9 alone.
    ASSERT_EQ(file.News().size(), 1u);
    const TNewsPage page = NewsBodyPage(file.News()[0]->Body);
    EXPECT_EQ(page.Html.find("<<"), std::string::npos);
    ASSERT_EQ(page.Links.size(), 1u);
}
