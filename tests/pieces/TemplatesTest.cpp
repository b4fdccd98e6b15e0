/*
 * Checks the template collection and how a jigsaw keeps its templates. TTemplates loads .asc files
 * from a folder in byte order of name and switches off those listed in a disabled-list file. It
 * also writes and reads templates as a byte stream and draws an outline preview. The record
 * functions store template ids in a jigsaw header at its first cut, so a later cut with the same
 * seed uses the same templates whatever is installed. Shape builds a template directly, without
 * text.
 */
#include "game/pieces/Templates.h"

#include "game/base/MyBitmap.h"
#include "game/base/Random.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/TemplateRecord.h"
#include "tests/support/MessageLog.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A square of side s with a bump of height b on its top side.
std::string BumpAsc(const std::string& title, int s, int b) {
    // Corners 1, 4, 5 and 6 are (0, 0), (s, 0), (s, s) and (0, s); nodes 2 and 3 lift the top side
    // to y = -b, and node 7 sits halfway up the left side.
    std::string text = "Title: " + title + "\nAuthor: Tester\nCorners: 1,4,5,6\n";
    const int pts[7][2] = {{0, 0}, {s / 3, -b}, {2 * s / 3, -b}, {s, 0},
                           {s, s}, {0, s},      {0, s / 2}};
    for (int i = 0; i < 7; ++i)
        text += std::to_string(i + 1) + "," + std::to_string(pts[i][0]) + "," +
                std::to_string(pts[i][1]) + "\n";
    return text;
}

TPieceTemplate Shape(float bump) {
    TPieceTemplate t;
    // The top side dips and rises by bump, so different bump values give different shapes.
    t.Sides[0] = {{0, 0}, {0.3f, -bump}, {0.7f, bump}, {1, 0}};
    t.Sides[1] = {{1, 0}, {1.2f, 0.5f}, {1, 1}};
    t.Sides[2] = {{0, 1}, {0.5f, 1 + bump}, {1, 1}};
    t.Sides[3] = {{0, 0}, {-0.1f, 0.4f}, {0, 1}};
    t.Width = t.Height = 1;
    return t;
}

TEST(Templates, LoadsSortedAscFilesAndKeepsTheSwitchedOffOnes) {
    QTemporaryDir dir;
    const std::string folder = PathOf(dir, "Pieces");
    // A folder named like a template, an upper-case extension and a file with a bad node are all
    // passed over; only the bad file is reported.
    std::filesystem::create_directories(folder + "/folder.asc");
    WriteWholeFile(folder + "/b.asc", BumpAsc("Bee", 30, 5));
    WriteWholeFile(folder + "/a.asc", BumpAsc("Ant", 60, 10));
    WriteWholeFile(folder + "/C.asc", BumpAsc("Cat", 60, 10));
    WriteWholeFile(folder + "/upper.ASC", BumpAsc("Not read", 60, 10));
    WriteWholeFile(folder + "/bad.asc", "Corners: 1,2,3,4\n1,0,0\n2,x,0\n3,1,1\n4,0,1\n");
    const std::string ini = PathOf(dir, "Pieces.ini");
    // The list holds template names without .asc, one per line, and CR LF line ends are accepted.
    WriteWholeFile(ini, "b\r\ngone\r\n");

    TMessageLog log;
    TTemplates templates;
    templates.Load(folder, ini);
    ASSERT_EQ(templates.Items.size(), 3u);
    EXPECT_EQ(templates.Items[0].Name, "C"); // byte order: capitals first
    EXPECT_EQ(templates.Items[1].Name, "a");
    EXPECT_EQ(templates.Items[2].Name, "b");
    EXPECT_EQ(templates.Items[2].Enabled, 0);
    // Three items with one switched off give a count of 2.
    EXPECT_EQ(templates.Count(), 2);
    EXPECT_EQ(templates.Title(1), "Ant");
    EXPECT_EQ(templates.Author(1), "Tester");
    EXPECT_EQ(templates.NodeCount(1), 7);
    EXPECT_EQ(log.Texts,
              std::vector<std::string>{"An error occurred reading piece template file bad.asc.\r\n"
                                       "Node 2 is incorrectly formatted."});
    // A name whose file is gone drops out of "Pieces.ini".
    EXPECT_EQ(templates.Disabled, std::vector<std::string>{"b"});
    // Switching C off and applying that adds C to the list, so the saved file holds C and b, one
    // per line with LF endings.
    templates.Items[0].Enabled = 0;
    templates.ApplyDisabled();
    std::string error;
    ASSERT_TRUE(templates.SaveDisabled(error)) << error;
    EXPECT_EQ(ReadWholeFile(ini), "C\nb\n");

    // No folder, no list: no templates and nothing to say.
    log.Clear();
    TTemplates none;
    none.Load(PathOf(dir, "missing"), PathOf(dir, "missing.ini"));
    EXPECT_TRUE(none.Items.empty());
    EXPECT_TRUE(log.Texts.empty());
}

TEST(Templates, StreamFormRoundTrips) {
    TPieceTemplates list = {Shape(0.2f), Shape(0.4f)};
    list[0].Header = {"Title: one", ""};
    list[1].Enabled = 0;
    std::vector<uint8_t> bytes;
    TByteWriter w(bytes);
    TTemplates::WriteAll(w, list);
    // Header lines, enabled, extent, then four counted sides of x, y singles.
    EXPECT_EQ(bytes.size(), (4 + 4 + 10 + 4 + 0) + 1 + 8 + 4 * 4 + 8 * 13 + //
                                4 + 1 + 8 + 4 * 4 + 8 * 13);
    TByteReader r(bytes.data(), bytes.size());
    TPieceTemplates back;
    ASSERT_TRUE(TTemplates::ReadAll(r, 2, back));
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].Header, list[i].Header);
        EXPECT_EQ(back[i].Enabled, list[i].Enabled);
        EXPECT_EQ(back[i].Width, list[i].Width);
        EXPECT_EQ(TemplateId(back[i]), TemplateId(list[i]));
    }
    // A cut stream fails without reading past its end.
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        TByteReader shortReader(bytes.data(), cut);
        TPieceTemplates partial;
        EXPECT_FALSE(TTemplates::ReadAll(shortReader, 2, partial)) << cut;
    }
}

TEST(Templates, PreviewFitsTheOutlineIntoTheRectangle) {
    TTemplates templates;
    templates.Items.push_back(Shape(0));
    templates.Items[0].Sides[0] = {{0, 0}, {1, 0}}; // a plain square, 1 by 1
    templates.Items[0].Sides[2] = {{0, 1}, {1, 1}};
    templates.Items[0].Sides[1] = {{1, 0}, {1, 1}};
    TMyBitmap canvas;
    canvas.SetSize(120, 120);
    canvas.Clear();
    templates.DrawPreview(0, canvas, Rect(10, 10, 110, 60), false);
    // Fitted to 50 by 50 and centred across the 100 pixels.
    constexpr uint32_t Blue = 0xFF0000FFu;
    // The 1 x 1 square scales to 50 pixels, the rectangle's height, and is centred at x 35..85
    // within 10..110. The top corners and the top midpoint are drawn, but the centre (60, 35) and
    // the pixel just left of the corner are not.
    EXPECT_EQ(canvas.Pixel(35, 10), Blue);
    EXPECT_EQ(canvas.Pixel(85, 10), Blue);
    EXPECT_EQ(canvas.Pixel(85, 60), Blue);
    EXPECT_EQ(canvas.Pixel(60, 10), Blue);
    EXPECT_NE(canvas.Pixel(60, 35), Blue);
    EXPECT_NE(canvas.Pixel(34, 10), Blue);
}

TJigsawHeader FunHeader(int seed) {
    TJigsawHeader h;
    // An 8 x 6 board of 48 pieces with 10 fun pieces, so templates take part; Seed fixes the cut.
    h.PictureWidth = h.BoardWidth = 400;
    h.PictureHeight = h.BoardHeight = 300;
    h.Columns = 8;
    h.Rows = 6;
    h.PieceCount = 48;
    h.Style = 1;
    h.Oddness = 5;
    h.Seed = seed;
    h.FunPieces = 10;
    return h;
}

std::vector<uint8_t> PreviewOf(TJigsawHeader& h, const TPieceTemplates& installed) {
    TCutter cutter(h, installed);
    // The cut draws from the shared generator, so it is seeded from the header first, which makes
    // equal headers and templates give equal previews. h is taken by reference, so the cut's
    // record stays in it.
    Rng::SetSeed(static_cast<uint32_t>(h.Seed));
    EXPECT_TRUE(cutter.BuildPreviewMap(h.Style, true)) << cutter.Error();
    return cutter.PreviewMap();
}

TEST(TemplateRecord, AJigsawKeepsTheTemplatesOfItsFirstCut) {
    const TPieceTemplate a = Shape(0.2f), b = Shape(0.4f), c = Shape(0.6f);
    TJigsawHeader h = FunHeader(777);
    const std::vector<uint8_t> first = PreviewOf(h, {a, b});
    std::vector<uint64_t> ids;
    // The first cut recorded the ids of both installed templates in their order.
    ASSERT_TRUE(RecordedTemplateIds(h, ids));
    EXPECT_EQ(ids, (std::vector<uint64_t>{TemplateId(a), TemplateId(b)}));

    // A template added before them and one of them switched off: the jigsaw
    // (and so its saved game) is cut as before.
    TPieceTemplate off = b;
    off.Enabled = 0;
    const TPieceTemplates changed = {c, a, off};
    TJigsawHeader again = h;
    // The nonzero ProgressOffset marks a saved game; with the record copied from h,
    // TemplatesForCut gives two templates for the two recorded ids.
    again.ProgressOffset = 5000;
    EXPECT_EQ(PreviewOf(again, changed), first);
    EXPECT_EQ(TemplatesForCut(again, changed).size(), 2u);

    // A new cut (another seed, or no record) takes the templates on now.
    TJigsawHeader fresh = FunHeader(777);
    // A header without a record takes c and a, so the cut differs.
    EXPECT_NE(PreviewOf(fresh, changed), first);
    TJigsawHeader reseeded = h;
    reseeded.Seed = 778;
    // Another seed ignores the record and takes the enabled templates in installed order, c first.
    const TPieceTemplates now = TemplatesForCut(reseeded, changed);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(TemplateId(now[0]), TemplateId(c));

    // A choice made for the open game is recorded for it.
    RecordTemplates(h, changed);
    ASSERT_TRUE(RecordedTemplateIds(h, ids));
    EXPECT_EQ(ids, (std::vector<uint64_t>{TemplateId(c), TemplateId(a)}));

    // A recorded template that is gone keeps its place, drawn straight.
    TJigsawHeader gone = h;
    // With only a installed, the slot recorded for c holds a template whose top side has no
    // points.
    const TPieceTemplates left = TemplatesForCut(gone, {a});
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0].Sides[0].empty());
    EXPECT_EQ(TemplateId(left[1]), TemplateId(a));
}

TEST(TemplateRecord, SavedGamesFromBeforeTheRecordKeepTheirPlainCut) {
    const TPieceTemplates installed = {Shape(0.2f), Shape(0.4f)};
    TJigsawHeader plain = FunHeader(99);
    const std::vector<uint8_t> before = PreviewOf(plain, {});
    TJigsawHeader saved = FunHeader(99);
    // A saved game with no record keeps the cut it had without templates, and what gets recorded
    // for it is an empty list.
    saved.ProgressOffset = 5000;
    EXPECT_EQ(PreviewOf(saved, installed), before);
    std::vector<uint64_t> ids;
    ASSERT_TRUE(RecordedTemplateIds(saved, ids));
    EXPECT_TRUE(ids.empty());
    // The jigsaw itself is cut anew with the templates.
    TJigsawHeader jigsaw = FunHeader(99);
    EXPECT_NE(PreviewOf(jigsaw, installed), before);
}

} // namespace

namespace {

TEST(Templates, TheSuppliedTemplatesAllReadAndDiffer) {
    TMessageLog log;
    TTemplates templates;
    templates.Load(TESSERAMA_BUILD_DIR "/Pieces", "");
    EXPECT_TRUE(log.Texts.empty()) << log.Texts.front();
    // At least 16 supplied templates, each with a non-empty title.
    ASSERT_GE(templates.Items.size(), 16u);
    std::vector<uint64_t> ids;
    for (int i = 0; i < int(templates.Items.size()); ++i) {
        EXPECT_FALSE(templates.Title(i).empty()) << templates.Items[size_t(i)].Name;
        ids.push_back(TemplateId(templates.Item(i)));
    }
    // Sorting and then unique finds any two templates that share an id.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

} // namespace
