// The pieces the stand-alone installer's build mode stores: its own cut,
// its own random draws.
#include "game/install/BuildCut.h"
#include "game/install/MersenneDraws.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/EdgeShapes.h"
#include "tests/install/AtlasCoverage.h"
#include "tests/support/JigsawSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

namespace {

TJigsawHeader Header(int width, int height, int requested, int oddness, int32_t seed) {
    TJigsawHeader h;
    TCutter::ChooseGrid(h, requested, width, height);
    h.Oddness = uint16_t(oddness);
    h.Seed = seed;
    h.Style = StyleClassic;
    h.FunPieces = 1; // the build cut has none whatever the header says
    h.Scale = 100;
    return h;
}

TFileAtlas Cut(const TJigsawHeader& h, const TMyBitmap& picture) {
    TFileAtlas atlas;
    std::string error;
    EXPECT_TRUE(CutForBuild(h, picture, atlas, error)) << error;
    return atlas;
}

TFileAtlas GameCut(TJigsawHeader h, bool versionOne) {
    if (versionOne)
        h.Version = 1;
    const TPieceTemplates none;
    TPieceMasks masks(h, none);
    TFileAtlas atlas;
    EXPECT_TRUE(masks.BuildFileAtlas(h.Style, versionOne, atlas)) << masks.Error();
    return atlas;
}

} // namespace

TEST(MersenneDraws, NextOutputTimesNShiftedRight) {
    // 3499211612 is the first output for the generator's default seed 5489.
    EXPECT_EQ(TMersenneDraws(5489).Random(100), 81);
    for (const int32_t seed : {4711, -1, 0}) {
        TMersenneDraws draws(seed);
        std::mt19937 engine(static_cast<uint32_t>(seed));
        // A draw of 0 is 0 and still takes an output.
        for (const int32_t n : {100, 2, 4, 0, 65535, 1, 7}) {
            const auto expected = int32_t((uint64_t(engine()) * uint64_t(n)) >> 32);
            EXPECT_EQ(draws.Random(n), expected) << "seed " << seed << " n " << n;
        }
    }
}

TEST(BuildCut, AtlasCoversEveryPixelAndPiecesMeetOnlyOnCutLines) {
    struct TCase {
        int Width, Height, Requested;
    };
    // The last picture's small cells at oddness 10 have lines crossing and a
    // cell centre on a line (seed 1).
    for (const TCase c : {TCase{203, 151, 20}, TCase{97, 260, 12}, TCase{640, 480, 300}})
        for (const int oddness : {0, 4, 10}) {
            SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " oddness " +
                         std::to_string(oddness));
            const TJigsawHeader h = Header(c.Width, c.Height, c.Requested, oddness, 1);
            TMyBitmap picture;
            Samples::FillPicture(picture, c.Width, c.Height);
            const TFileAtlas atlas = Cut(h, picture);
            ASSERT_EQ(atlas.Homes.size(), size_t(h.PieceCount));
            ASSERT_EQ(atlas.Mask.size(), size_t(atlas.MaskSize));
            EXPECT_EQ(atlas.MaskSize, 2 * atlas.MaskWidth / 8 * atlas.MaskHeight);
            const AtlasCoverage::TCount count =
                AtlasCoverage::Count(atlas, h.Columns, c.Width, c.Height);
            EXPECT_EQ(count.Uncovered, 0);
            EXPECT_EQ(count.SharedOffLine, 0);
            EXPECT_EQ(count.PiecesOutside, 0);
            std::set<uint32_t> keys;
            for (const TPieceHome& home : atlas.Homes)
                keys.insert(home.ColourKey);
            EXPECT_EQ(keys.size(), atlas.Homes.size());
            EXPECT_EQ(*keys.rbegin(), uint32_t(h.PieceCount - 1));
        }
}

TEST(BuildCut, DiffersFromTheGameCutsOfTheSameSeedAndRepeats) {
    const TJigsawHeader h = Header(203, 151, 20, 5, 4711);
    TMyBitmap picture;
    Samples::FillPicture(picture, 203, 151);
    const TFileAtlas built = Cut(h, picture);
    const TFileAtlas again = Cut(h, picture);
    EXPECT_EQ(built.Homes, again.Homes);
    EXPECT_EQ(built.Mask, again.Mask);
    // Neither the game's cut nor its own version 1-4 walk, whose draws and
    // curves differ.
    EXPECT_NE(built.Mask, GameCut(h, false).Mask);
    EXPECT_NE(built.Mask, GameCut(h, true).Mask);
    TJigsawHeader other = h;
    other.Seed = 4712;
    EXPECT_NE(built.Mask, Cut(other, picture).Mask);
}

TEST(BuildCut, ColourKeysPutLikeColouredPiecesTogether) {
    // Four strips, the left two black, the right two white.
    const TJigsawHeader h = Header(160, 40, 4, 0, 1);
    ASSERT_EQ(h.Columns, 4);
    ASSERT_EQ(h.Rows, 1);
    TMyBitmap picture;
    Samples::FillPicture(picture, 160, 40);
    for (int y = 0; y < 40; ++y) {
        uint8_t* p = picture.ScanLine(y);
        for (int x = 0; x < 160; ++x, p += 4)
            p[0] = p[1] = p[2] = x < 80 ? 0 : 255;
    }
    const TFileAtlas atlas = Cut(h, picture);
    EXPECT_EQ((std::set<uint32_t>{atlas.Homes[0].ColourKey, atlas.Homes[1].ColourKey}),
              (std::set<uint32_t>{0, 1}));
    EXPECT_EQ((std::set<uint32_t>{atlas.Homes[2].ColourKey, atlas.Homes[3].ColourKey}),
              (std::set<uint32_t>{2, 3}));
}

TEST(BuildCut, PixelsShutInByCrossingLinesJoinAPiece) {
    // The plain extraction leaves pockets between crossing lines, and the
    // cell whose centre lies on a line, to no piece; build mode gives them
    // to the pieces around them.
    const TJigsawHeader h = Header(640, 480, 300, 10, 1);
    TJigsawHeader work = h;
    const TPieceTemplates none;
    TCutter cutter(work, none);
    TMersenneDraws draws(h.Seed);
    cutter.RandomSource = [&draws](int32_t n) { return draws.Random(n); };
    cutter.CurveRule = TCurveRule::Installer;
    ASSERT_TRUE(cutter.BuildVersionOnePreview());
    TPieceMasks masks(work, none);
    TFileAtlas plain, adopted;
    ASSERT_TRUE(masks.ExtractFileAtlas(cutter, plain, false));
    ASSERT_TRUE(masks.ExtractFileAtlas(cutter, adopted, true));
    const AtlasCoverage::TCount before = AtlasCoverage::Count(plain, h.Columns, 640, 480);
    EXPECT_GT(before.Uncovered, 0);
    EXPECT_EQ(before.PiecesOutside, 1); // its 8-pixel box beyond the picture
    const AtlasCoverage::TCount after = AtlasCoverage::Count(adopted, h.Columns, 640, 480);
    EXPECT_EQ(after.Uncovered, 0);
    EXPECT_EQ(after.SharedOffLine, 0);
    EXPECT_EQ(after.PiecesOutside, 0);
    TMyBitmap picture;
    Samples::FillPicture(picture, 640, 480);
    EXPECT_EQ(Cut(h, picture).Mask, adopted.Mask);
}
