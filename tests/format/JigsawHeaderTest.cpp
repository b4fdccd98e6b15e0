/*
 * Checks the binary codec for the fixed-size jigsaw header. EncodeJigsawHeader writes a
 * TJigsawHeader through a TByteWriter into 4457 little-endian, unpadded bytes. DecodeJigsawHeader
 * reads it back through a TByteReader, and in the same stream DecodeBoardInfo then reads the board
 * record that follows it. The local helpers pull raw integers and length-prefixed strings out of
 * the byte vector, so a field at the wrong offset or size fails with its offset named. Other tests
 * cover cutting texts to fit their rooms, the fix-ups applied after reading, old board defaults,
 * playable versions and the "Created" text.
 */
#include "game/format/JigsawHeader.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"

#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every field a value of its own, so that a field at a wrong offset shows.
TJigsawHeader DistinctHeader() {
    // Most values spell their own decimal offset in hex digits; for example, FunPieces 0x4244 is
    // expected at offset 4244. A swapped or shifted field therefore reads back as a visibly wrong
    // number. The three marks are set to the class constants.
    TJigsawHeader h;
    h.Version = 0x0105;
    h.PictureOffset = 0x02020202;
    h.PiecesOffset = 0x06060606;
    h.ProgressOffset = 0x0A0A0A0A;
    h.MaskOffset = 0x0E0E0E0E;
    h.MaskSize = 0x12121212;
    h.WriterVersion = "v7.35";
    h.SavedAt = 738000.25;
    h.Title = "Title";
    h.Creator = "Creator";
    h.Notes = "Notes\r\nmore";
    // The test checks only the two ends of this room, bytes 1200 and 4239, just before the mark at
    // 4240.
    h.Reserved1200.fill(0xEE);
    h.MysteryMark = TJigsawHeader::MysteryValue;
    h.FunPieces = 0x4244;
    h.ViewMark = TJigsawHeader::ViewValue;
    h.ViewLayout = 0x4250;
    h.BoardAreaWidth = 0x4252;
    h.BoardAreaHeight = 0x4254;
    h.GhostCentreX = 0.125f;
    h.GhostCentreY = 0.875f;
    h.Style = 0x42644264;
    h.JpegMark = TJigsawHeader::JpegValue;
    h.JpegOffset = 0x42724272;
    h.RequestedPieces = 0x4276;
    h.PieceCount = 0x4278;
    h.Columns = 0x4280;
    h.Rows = 0x4282;
    h.ColourDepth = 0x4284;
    h.Oddness = 0x4286;
    h.Seed = 0x42884288;
    h.NextChunk = 0x42924292;
    h.PictureWidth = 0x4296;
    h.PictureHeight = 0x4298;
    h.BoardWidth = 0x4300;
    h.BoardHeight = 0x4302;
    h.CellWidth = 0x4304;
    h.CellHeight = 0x4306;
    h.MaskWidth = 0x4308;
    h.MaskHeight = 0x4310;
    h.Completed = 0x43;
    h.JoinedCount = 0x4313;
    h.PlaySeconds = 0x43154315;
    h.CheatCount = 0x4319;
    h.AutoSolved = 0x21;
    h.Reserved4322 = 0x22;
    h.Reserved4323 = "r4323";
    h.Reserved4388 = "r4388";
    h.Scale = 0x4453;
    h.Difficulty = 0x4455;
    return h;
}

// Builds a little-endian integer with the byte at offset as the lowest. For example, bytes 05 01
// at offset 0 with size 2 give 0x0105. The call to at() throws if the encoding is too short, so a
// short encoding fails instead of reading past the end.
uint64_t ValueAt(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= uint64_t(bytes.at(offset + i)) << (8 * i);
    return value;
}

// Reads a string stored as one length byte followed by that many bytes. For example, byte 22 holds
// 5 and bytes 23 to 27 hold "v7.35".
std::string ShortStringAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return std::string(reinterpret_cast<const char*>(&bytes.at(offset + 1)), bytes.at(offset));
}

// A fresh vector on each call means the result holds the header alone, so two encodings can be
// compared directly.
std::vector<uint8_t> Encode(const TJigsawHeader& h) {
    std::vector<uint8_t> bytes;
    TByteWriter out(bytes);
    EncodeJigsawHeader(h, out);
    return bytes;
}

struct TFieldCase {
    size_t Offset;
    size_t Size;
    uint64_t Value;
};

} // namespace

// 4457 is one past the last field: Difficulty occupies the two bytes at 4455 and 4456.
TEST(JigsawHeader, WritesEveryFieldAtItsOffset) {
    const TJigsawHeader h = DistinctHeader();
    const std::vector<uint8_t> bytes = Encode(h);
    ASSERT_EQ(bytes.size(), 4457u);
    // String rooms explain the gaps between these offsets. WriterVersion at 22 has a length byte
    // plus 15 bytes, which ends at 37. Title at 46 and Creator at 111 each have a length byte plus
    // 64 bytes (46 + 65 = 111). Notes fill 176 to 1199. Odd offsets such as 4313 show that nothing
    // is aligned.
    const TFieldCase fields[] = {
        {0, 2, 0x0105},
        {2, 4, 0x02020202},
        {6, 4, 0x06060606},
        {10, 4, 0x0A0A0A0A},
        {14, 4, 0x0E0E0E0E},
        {18, 4, 0x12121212},
        {38, 8, std::bit_cast<uint64_t>(738000.25)},
        {4240, 4, 0x0BAFF1ED},
        {4244, 2, 0x4244},
        {4246, 4, 0xC0D1F1ED},
        {4250, 2, 0x4250},
        {4252, 2, 0x4252},
        {4254, 2, 0x4254},
        {4256, 4, std::bit_cast<uint32_t>(0.125f)},
        {4260, 4, std::bit_cast<uint32_t>(0.875f)},
        {4264, 4, 0x42644264},
        {4268, 4, 0x12340001},
        {4272, 4, 0x42724272},
        {4276, 2, 0x4276},
        {4278, 2, 0x4278},
        {4280, 2, 0x4280},
        {4282, 2, 0x4282},
        {4284, 2, 0x4284},
        {4286, 2, 0x4286},
        {4288, 4, 0x42884288},
        {4292, 4, 0x42924292},
        {4296, 2, 0x4296},
        {4298, 2, 0x4298},
        {4300, 2, 0x4300},
        {4302, 2, 0x4302},
        {4304, 2, 0x4304},
        {4306, 2, 0x4306},
        {4308, 2, 0x4308},
        {4310, 2, 0x4310},
        {4312, 1, 0x43},
        {4313, 2, 0x4313},
        {4315, 4, 0x43154315},
        {4319, 2, 0x4319},
        {4321, 1, 0x21},
        {4322, 1, 0x22},
        {4453, 2, 0x4453},
        {4455, 2, 0x4455},
    };
    // EXPECT rather than ASSERT, so every misplaced field is reported in one run.
    for (const TFieldCase& f : fields)
        EXPECT_EQ(ValueAt(bytes, f.Offset, f.Size), f.Value) << "offset " << f.Offset;
    EXPECT_EQ(ShortStringAt(bytes, 22), "v7.35");
    EXPECT_EQ(ShortStringAt(bytes, 46), "Title");
    EXPECT_EQ(ShortStringAt(bytes, 111), "Creator");
    // Reads Notes as a zero-terminated text, which works only because the room is zero-filled
    // after "more".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[176])), "Notes\r\nmore");
    EXPECT_EQ(bytes[1199], 0); // the notes' room ends zero-filled
    EXPECT_EQ(bytes[1200], 0xEE);
    EXPECT_EQ(bytes[4239], 0xEE);
    EXPECT_EQ(ShortStringAt(bytes, 4323), "r4323");
    EXPECT_EQ(ShortStringAt(bytes, 4388), "r4388");
}

TEST(JigsawHeader, DecodesWhatItEncodes) {
    const TJigsawHeader h = DistinctHeader();
    std::vector<uint8_t> bytes = Encode(h);
    TBoardInfo b;
    b.TraysOffset = 0x01020304;
    b.TrayOfPieceOffset = 0x05060708;
    b.TrayCount = 9;
    b.FirstTrayShown = 3;
    b.TimerOn = 1;
    b.CountDown = 1;
    b.TimeUp = 1;
    b.TimeLimit = 1234;
    b.BoardColour = 0x00ABCDEF;
    b.TrayOrderCounter = -7;
    // The writer appends to the existing 4457 bytes, so the board record follows the header; 4484
    // - 4457 gives a 27-byte record.
    TByteWriter out(bytes);
    EncodeBoardInfo(b, out);
    ASSERT_EQ(bytes.size(), 4484u);
    EXPECT_EQ(ValueAt(bytes, 4457 + 8, 2), 9u); // TrayCount
    EXPECT_EQ(ValueAt(bytes, 4457 + 15, 4), 1234u);
    EXPECT_EQ(ValueAt(bytes, 4457 + 19, 4), 0x00ABCDEFu);

    // Both decodes share one reader and run in stream order, and Ok() is checked only after both
    // have run.
    TByteReader in(bytes.data(), bytes.size());
    const TJigsawHeader back = DecodeJigsawHeader(in);
    const TBoardInfo backInfo = DecodeBoardInfo(in);
    ASSERT_TRUE(in.Ok());
    // Comparing re-encodings checks every field at once, including the string rooms and the
    // reserved bytes.
    EXPECT_EQ(Encode(back), Encode(h));
    // A negative value survives, so the counter is read as signed.
    EXPECT_EQ(backInfo.TrayOrderCounter, -7);
    EXPECT_EQ(backInfo.TimeLimit, 1234);
    EXPECT_EQ(backInfo.BoardColour, 0x00ABCDEFu);
}

TEST(JigsawHeader, CutsLongTextsToTheirRoomAtCharacterBoundaries) {
    TJigsawHeader h;
    h.WriterVersion = "v1.0-a-very-long-version-text";
    h.Title = std::string(63, 'x') + "\xC3\xA9"; // 65 bytes: the two-byte é does not fit
    h.Notes = std::string(2000, 'n');
    const std::vector<uint8_t> bytes = Encode(h);
    // The 29-character version text is cut to the 15 bytes its room holds.
    EXPECT_EQ(bytes[22], 15);
    EXPECT_EQ(bytes[46], 63);
    // 2000 characters are cut to 1023, which leaves the zero terminator inside the 1024-byte room
    // that ends at 1199.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&bytes[176])), 1023u);
    // A length byte above the room is taken as the room, never more.
    std::vector<uint8_t> damaged = bytes;
    // 200 exceeds the 64-byte Title room, so the decoder reads 64 bytes and stops at Creator's
    // length byte.
    damaged[46] = 200;
    TByteReader in(damaged.data(), damaged.size());
    EXPECT_EQ(DecodeJigsawHeader(in).Title.size(), 64u);
}

TEST(JigsawHeader, ReadingFixUps) {
    TJigsawHeader h;
    h.Version = 2;
    h.Title = "Lake";
    h.Notes = "old notes";
    // After the fix-up, 693594 is taken off SavedAt, leaving 45000.5.
    h.SavedAt = 693594 + 45000.5;
    h.Style = 9;
    h.ViewMark = TJigsawHeader::ViewValue;
    h.ViewLayout = 2;
    h.GhostCentreX = 0.1f;
    ApplyReadingFixUps(h);
    // For this Version 2 header the old notes are replaced by a text that begins with the Title.
    EXPECT_EQ(h.Notes, "Lake, photographed by Ferlintok");
    EXPECT_DOUBLE_EQ(h.SavedAt, 45000.5);
    // Style 9 becomes 6 here, and Style 0 becomes 1 in the loop below.
    EXPECT_EQ(h.Style, 6);
    EXPECT_FLOAT_EQ(h.GhostCentreX, 0.1f); // valid view fields are kept

    struct TGhostCase {
        int16_t Version;
        uint32_t ViewMark;
        int16_t ViewLayout;
        bool Kept;
    };
    // At version 5 the ghost centre is kept only when ViewMark matches and ViewLayout is non-zero,
    // and it is reset to 0.5, 0.5 otherwise. Version 4 without a mark is reset. Version 6 keeps
    // the centre even with neither field set.
    const TGhostCase ghosts[] = {
        {5, TJigsawHeader::ViewValue, 2, true},
        {5, 0, 2, false},
        {5, TJigsawHeader::ViewValue, 0, false},
        {4, 0, 2, false},
        {6, 0, 0, true},
    };
    for (const TGhostCase& c : ghosts) {
        TJigsawHeader g;
        g.Version = c.Version;
        g.ViewMark = c.ViewMark;
        g.ViewLayout = c.ViewLayout;
        g.GhostCentreX = 0.2f;
        g.GhostCentreY = 0.3f;
        g.Style = 0;
        ApplyReadingFixUps(g);
        EXPECT_FLOAT_EQ(g.GhostCentreX, c.Kept ? 0.2f : 0.5f) << c.Version << " " << c.ViewLayout;
        EXPECT_FLOAT_EQ(g.GhostCentreY, c.Kept ? 0.3f : 0.5f);
        EXPECT_EQ(g.Style, 1);
    }
}

// SetOldBoardInfo resets the trays offset, time limit and first tray shown, and takes the colour
// from its argument, while CountDown keeps its earlier value.
TEST(JigsawHeader, OldBoardRecordDefaultsKeepCountDown) {
    TBoardInfo b;
    b.CountDown = 1;
    b.TraysOffset = 99;
    b.TimeLimit = 5;
    b.FirstTrayShown = 4;
    SetOldBoardInfo(b, 0x123456);
    EXPECT_EQ(b.CountDown, 1);
    EXPECT_EQ(b.TraysOffset, 0u);
    EXPECT_EQ(b.TimeLimit, 600);
    EXPECT_EQ(b.FirstTrayShown, 1);
    EXPECT_EQ(b.BoardColour, 0x123456u);
}

// Without the flag only versions 1 to 6 are playable. With it, 1 to 20 are playable, so 7 and 20
// pass only with the flag, and 21, 0 and -1 never pass.
TEST(JigsawHeader, PlayableVersions) {
    TJigsawHeader h;
    for (int v : {-1, 0, 1, 6, 7, 20, 21}) {
        h.Version = static_cast<int16_t>(v);
        EXPECT_EQ(IsPlayable(h), v >= 1 && v <= 6) << v;
        EXPECT_EQ(IsPlayable(h, true), v >= 1 && v <= 20) << v;
    }
}

// The time of day (.75) does not change the date. The expected texts show an "(as vN)" suffix for
// version 4 or 3 written by v1.0, and for version 1 with an empty writer, but not for versions 5
// or 2.
TEST(JigsawHeader, CreatedText) {
    struct TCase {
        int16_t Version;
        const char* Writer;
        const char* Expected;
    };
    // Day 45000 after 30 December 1899 is 15 March 2023.
    const TCase cases[] = {
        {5, "v1.0", "Created 2023-03-15 by version v1.0 "},
        {4, "v3.12", "Created 2023-03-15 by version v3.12 "},
        {4, "v1.0", "Created 2023-03-15 by version v1.0  (as v3)"},
        {3, "v1.0", "Created 2023-03-15 by version v1.0  (as v2)"},
        {1, "v1.0", "Created 2023-03-15 by version v1.0 "},
        {1, "", "Created 2023-03-15 by version   (as v1)"},
        {2, "v9.0", "Created 2023-03-15 by version v9.0 "},
    };
    for (const TCase& c : cases) {
        TJigsawHeader h;
        h.Version = c.Version;
        h.WriterVersion = c.Writer;
        h.SavedAt = 45000.75;
        EXPECT_EQ(CreatedText(h), c.Expected);
    }
}
