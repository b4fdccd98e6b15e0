// Reading pack lists: the parameter line's numbers, titles, descriptions at
// their limits, line ends, and names checked as outside input.
#include "game/install/PackList.h"
#include "game/install/PackPaths.h"
#include "game/platform/CodePage.h"
#include "tests/install/PackFixture.h"

#include <gtest/gtest.h>

TEST(PackList, ReadsDecimalAndDollarHexIntegers) {
    struct TCase {
        const char* Text;
        bool Ok;
        int32_t Value;
    };
    // A dollar sign starts hex of up to 8 digits, read as 32-bit two's complement, so $FFFFFFFF is
    // -1 and $80000000 is INT32_MIN. Decimal must fit int32 exactly. Empty text, a sign or a
    // dollar alone, trailing characters and fractions all fail.
    const TCase cases[] = {
        {"4711", true, 4711},
        {"-12", true, -12},
        {"$0000002A", true, 42},
        {"$2a", true, 42},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"$", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"$G1", false, 0},
        {"-", false, 0},
        {"1.5", false, 0},
    };
    for (const TCase& c : cases) {
        int32_t value = 0;
        // value is checked only on success. These cases leave its content after a failure open.
        EXPECT_EQ(TPackList::ParseInteger(c.Text, value), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
}

TEST(PackList, SplitsTheParameterLine) {
    TPackRecord r;
    std::string error;
    ASSERT_TRUE(TPackList::ParseParameterLine("64 3 4711 1 Sunset over the bay", r, error));
    EXPECT_EQ(r.RequestedPieces, 64);
    EXPECT_EQ(r.Oddness, 3);
    EXPECT_EQ(r.Seed, 4711);
    EXPECT_EQ(r.Style, 1);
    EXPECT_EQ(r.Title, "Sunset over the bay");

    ASSERT_TRUE(TPackList::ParseParameterLine("100 5 $0000002A 1 Owl", r, error));
    EXPECT_EQ(r.Seed, 42);
    EXPECT_EQ(r.Title, "Owl");

    // Exactly one separator: a second blank belongs to the title.
    ASSERT_TRUE(TPackList::ParseParameterLine("9\t0  $FFFFFFFF 2  Two", r, error));
    EXPECT_EQ(r.Seed, -1);
    EXPECT_EQ(r.Style, 2);
    EXPECT_EQ(r.Title, " Two");

    const std::string seventy(70, 'T');
    // The title is cut to its first 64 characters.
    ASSERT_TRUE(TPackList::ParseParameterLine("1 2 3 4 " + seventy, r, error));
    EXPECT_EQ(r.Title, std::string(64, 'T'));

    // With no title after the four numbers, the line still parses, and the title is empty.
    ASSERT_TRUE(TPackList::ParseParameterLine("1 2 3 4", r, error));
    EXPECT_EQ(r.Title, "");

    // Missing numbers, a word among them or a title first: every shape gives the same "four
    // numbers" error.
    for (const char* bad : {"", "64 3 4711", "64 three 4711 1 Owl", "Owl 64 3 4711 1"}) {
        EXPECT_FALSE(TPackList::ParseParameterLine(bad, r, error)) << bad;
        EXPECT_NE(error.find("four numbers"), std::string::npos) << bad;
    }
}

TEST(PackList, DescriptionsEndAtTheHashAndKeepTheirLineEnds) {
    TPackList list;
    // The second record's "#" stands on a line of its own, so its description is empty.
    list.LoadText("Owl\r\n1 2 3 4 Owl\r\nFirst line\r\nsecond line#\r\n"
                  "Next\r\n5 6 7 8 Next\r\n#\r\n");
    std::string line;
    ASSERT_TRUE(list.ReadLine(line));
    EXPECT_EQ(line, "Owl");
    TPackRecord r;
    list.ReadRecordBody(r);
    // The CRLF inside the description is kept. The one that follows the "#" is not.
    EXPECT_EQ(r.Notes, "First line\r\nsecond line");
    EXPECT_FALSE(r.NotesTruncated);
    ASSERT_TRUE(list.ReadLine(line));
    EXPECT_EQ(line, "Next");
    list.ReadRecordBody(r);
    EXPECT_EQ(r.Notes, "");
    EXPECT_EQ(r.Title, "Next");
    // Nothing is left after the second record's mark.
    EXPECT_TRUE(list.AtEnd());
}

// Counting passes over records with SkipRecordBody, installing reads them:
// both must see the same records whatever the list's marks and line ends.
TEST(PackList, ListVariantsReadAlikeWhenCountingAndInstalling) {
    for (const PackFixture::TListVariant& v : PackFixture::ListVariants()) {
        TPackList list;
        list.LoadText(v.Text);
        std::vector<std::string> counted, read;
        std::string line;
        while (list.ReadLine(line)) {
            if (!TPackList::IsSettingLine(line)) {
                counted.push_back(line);
                // Moves past the parameter line and the description without parsing them, so both
                // passes have to end each record at the same place.
                list.SkipRecordBody();
            }
        }
        // Starts the second pass from the first line again.
        list.Rewind();
        std::vector<TPackRecord> records;
        while (list.ReadLine(line)) {
            if (TPackList::IsSettingLine(line))
                continue;
            records.emplace_back();
            records.back().Name = line;
            list.ReadRecordBody(records.back());
            read.push_back(line);
        }
        const std::vector<std::string> names{"Owl", "Fox"};
        EXPECT_EQ(counted, names) << v.Label;
        EXPECT_EQ(read, names) << v.Label;
        if (read != names)
            continue;
        EXPECT_EQ(records[0].Title, v.OwlTitle) << v.Label;
        EXPECT_EQ(records[0].Notes, v.OwlNotes) << v.Label;
        EXPECT_EQ(records[1].Title, "Fox") << v.Label;
        // In no variant did a record run on without its "#" mark.
        EXPECT_FALSE(records[0].NotesUnterminated || records[1].NotesUnterminated) << v.Label;
    }
}

TEST(PackList, DescriptionLimits) {
    struct TCase {
        size_t Length;
        size_t Kept;
        bool Truncated;
    };
    // 1023 characters and the "#" fill the 1024 read; 1024 or more keep 1023.
    const TCase cases[] = {{0, 0, false},
                           {1022, 1022, false},
                           {1023, 1023, false},
                           {1024, 1023, true},
                           {1500, 1023, true}};
    for (const TCase& c : cases) {
        TPackList list;
        // Record B follows A's description, so the test also checks that the reader resumes
        // correctly after a truncation.
        list.LoadText("A\r\n1 2 3 4 A\r\n" + std::string(c.Length, 'd') +
                      "#\r\nB\r\n1 2 3 4 B\r\nbee#\r\n");
        std::string line;
        TPackRecord r;
        ASSERT_TRUE(list.ReadLine(line));
        list.ReadRecordBody(r);
        EXPECT_EQ(r.Notes, std::string(c.Kept, 'd')) << c.Length;
        EXPECT_EQ(r.NotesTruncated, c.Truncated) << c.Length;
        // The following record is read correctly.
        ASSERT_TRUE(list.ReadLine(line)) << c.Length;
        EXPECT_EQ(line, "B");
        list.ReadRecordBody(r);
        EXPECT_EQ(r.Notes, "bee");
    }
}

TEST(PackList, MissingHashAtTheEndIsReported) {
    TPackList list;
    // The last description has no "#". The reader takes it up to the end of the text.
    list.LoadText("A\r\n1 2 3 4 A\r\nno end mark\r\n");
    std::string line;
    TPackRecord r;
    ASSERT_TRUE(list.ReadLine(line));
    list.ReadRecordBody(r);
    EXPECT_EQ(r.Notes, "no end mark");
    EXPECT_TRUE(r.NotesUnterminated);
    EXPECT_TRUE(list.AtEnd());
}

TEST(PackList, SettingLinesAndLineEnds) {
    EXPECT_TRUE(TPackList::IsSettingLine("SubFolder=Nature"));
    // Any line with "=" counts as a setting, even with spaces around it.
    EXPECT_TRUE(TPackList::IsSettingLine("x = y"));
    EXPECT_FALSE(TPackList::IsSettingLine("Birds\\Owl"));
    // The value is everything after the first "=".
    EXPECT_EQ(TPackList::SettingValue("SubFolder=Na=ture"), "Na=ture");

    TPackList list;
    // CRLF, a bare LF and a last line with no ending are all read as line breaks.
    list.LoadText("one\r\ntwo\nthree");
    std::string line;
    std::vector<std::string> lines;
    while (list.ReadLine(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(PackPaths, NamesStayInsideTheirFolder) {
    struct TCase {
        const char* Name;
        bool Ok;
        const char* Path;
    };
    // Backslash and slash both separate parts, and "." and empty parts are dropped. Any ".." part
    // is refused, even one like "a/../b" that stays inside. Absolute paths, drive letters and
    // control bytes are refused too, while an empty name is accepted as an empty path.
    const TCase cases[] = {
        {"Owl", true, "Owl"},
        {"Birds\\Owl", true, "Birds/Owl"},
        {"Birds/Owl", true, "Birds/Owl"},
        {"a\\.\\\\b", true, "a/b"},
        {"", true, ""},
        {"..", false, ""},
        {"..\\..\\evil", false, ""},
        {"Birds\\..\\..\\evil", false, ""},
        {"a/../b", false, ""},
        {"\\etc\\evil", false, ""},
        {"/etc/evil", false, ""},
        {"C:\\evil", false, ""},
        {"bad\x01name", false, ""},
    };
    for (const TCase& c : cases) {
        std::string path, error;
        EXPECT_EQ(PackPaths::RelativePath(c.Name, path, error), c.Ok) << c.Name;
        if (c.Ok) {
            EXPECT_EQ(path, c.Path) << c.Name;
        } else {
            EXPECT_FALSE(error.empty()) << c.Name;
        }
    }
    std::string path, error;
    // The length limit falls between 255 and 256 characters.
    EXPECT_FALSE(PackPaths::RelativePath(std::string(256, 'n'), path, error));
    EXPECT_TRUE(PackPaths::RelativePath(std::string(255, 'n'), path, error));
    // Both kinds of separator become underscores.
    EXPECT_EQ(PackPaths::FlatName("Birds\\Owl/x"), "Birds_Owl_x");
}

TEST(CodePage, ConvertsCp1252AndCutsWholeCharacters) {
    // Bytes 0x80 to 0x9F map to their code page characters, which take three bytes each in UTF-8.
    EXPECT_EQ(CodePage::Cp1252ToUtf8("Caf\xE9 \x80 \x93quoted\x94"),
              "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D");
    // 0x81 has no character in the code page.
    EXPECT_EQ(CodePage::Cp1252ToUtf8("a\x81z"), "a\xEF\xBF\xBDz");
    // A cut at 3 bytes would split the two-byte character, so the whole character is dropped,
    // leaving "ab".
    EXPECT_EQ(CodePage::CutUtf8("ab\xC3\xA9", 3), "ab");
    EXPECT_EQ(CodePage::CutUtf8("ab\xC3\xA9", 4), "ab\xC3\xA9");
    // 64 CP1252 characters can need more than 64 bytes of UTF-8.
    const std::string title = CodePage::Cp1252ToUtf8(std::string(64, '\xE9'));
    // 64 copies of 0xE9 become 128 bytes, and the cut to 64 bytes keeps exactly 32 whole
    // characters.
    EXPECT_EQ(CodePage::CutUtf8(title, 64).size(), 64u);
}
