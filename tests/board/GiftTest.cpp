#include "game/board/Gift.h"
#include "game/board/GiftWriter.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"
#include "game/format/FileSource.h"
#include "game/format/JigsawBlocks.h"
#include "game/format/JigsawReader.h"
#include "game/making/GiftJigsaw.h"
#include "game/making/MakeJigsaw.h"
#include "game/pieces/Templates.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/SampleJigsaw.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Every field a value of its own, so that a field at a wrong offset shows.
TGiftTrailer DistinctTrailer() {
    TGiftTrailer t;
    t.PictureStart = 0x01010101;
    t.PictureLength = 0x02020202;
    t.MusicStart = 0x03030303;
    t.MusicLength = 0x04040404;
    t.WriterVersion = "v9.1";
    t.CreatedAt = 46000.75;
    t.Title = "Title";
    t.Creator = "Creator";
    // The CR LF pair checks that control bytes inside a zero-terminated text come back intact.
    t.Notes = "Notes\r\nmore";
    t.NotesEnd = 0;
    // BoardColour and Seed each have four different bytes, so they also catch a byte-order slip.
    // The repeated-byte values only pin the offset.
    t.BoardColour = 0x00112233;
    t.PieceCount = 0x0506;
    t.Oddness = 7;
    t.Seed = 0x08090A0B;
    t.IntroText = "Hello";
    t.EndingText = "Well done";
    t.IntroFont = {0x0C0C0C0C, -17, 1, 3, "Serif"};
    t.EndingFont = {0x0D0D0D0D, 21, 2, 12, "Mono"};
    t.IntroColour = "clWindow";
    t.EndingColour = "$00FF8040";
    t.IntroAlignment = 1;
    t.EndingAlignment = 0;
    t.Style = 4;
    t.OutlinesIndex = 3;
    // Negative Rotation and MysteryMode check that signed fields keep their sign.
    t.Rotation = -1;
    t.MusicExtension = ".mid";
    t.SkinStart = 0x0E0E0E0E;
    t.SkinLength = 0x0F0F0F0F;
    t.TemplatesStart = 0x10101010;
    t.TemplateCount = 0x11111111;
    t.FunPieces = 5;
    t.MysteryMode = -1;
    return t;
}

// Encodes into an empty vector, so every offset the tests read is counted from the trailer's first
// byte.
std::vector<uint8_t> Encode(const TGiftTrailer& t) {
    std::vector<uint8_t> bytes;
    TByteWriter w(bytes);
    EncodeGiftTrailer(t, w);
    return bytes;
}

// Reads a little-endian 32-bit value. The loop starts at the highest byte and shifts each lower
// one in after it, so bytes 33 22 11 00 give 0x00112233.
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b[at + size_t(i)];
    return int32_t(v);
}

// Little-endian 16-bit read. The cast restores the sign, so bytes EF FF give -17.
int16_t I16At(const std::vector<uint8_t>& b, size_t at) {
    return int16_t(b[at] | (b[at + 1] << 8));
}

// Reads a length-prefixed string: the byte at `at` is the length and the characters follow it. For
// example, "v9.1" at 35 is a 4 at offset 35 and the text at 36 to 39.
std::string StringAt(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
}

TEST(GiftTrailer, FieldsLieAtTheirOffsets) {
    const std::vector<uint8_t> b = Encode(DistinctTrailer());
    // The trailer is 3475 bytes whatever its texts hold. The same number is stored at offset 17,
    // right after the 17-byte mark string.
    ASSERT_EQ(b.size(), size_t(TGiftTrailer::Size));
    EXPECT_EQ(StringAt(b, 0), "$#GiftHdrStart#$");
    EXPECT_EQ(b[0], 16);
    EXPECT_EQ(I16At(b, 17), 3475);
    // Each offset follows from the widths before it. The four block ints sit at 19 to 34, the
    // version string starts at 35 and the 8-byte date at 51, so the title starts at 59.
    // BoardColour, PieceCount, Oddness and Seed fill 1214 to 1225, and the intro text starts at
    // 1226.
    const std::pair<size_t, int32_t> ints[] = {
        {19, 0x01010101},   {23, 0x02020202},   {27, 0x03030303},   {31, 0x04040404},
        {1214, 0x00112233}, {1222, 0x08090A0B}, {3276, 0x0C0C0C0C}, {3284, 3},
        {3320, 0x0D0D0D0D}, {3328, 12},         {3430, 1},          {3434, 0},
        {3438, 4},          {3442, 3},          {3446, -1},         {3455, 0x0E0E0E0E},
        {3459, 0x0F0F0F0F}, {3463, 0x10101010}, {3467, 0x11111111}};
    for (const auto& [at, value] : ints)
        EXPECT_EQ(I32At(b, at), value) << "offset " << at;
    const std::pair<size_t, int16_t> shorts[] = {{1218, 0x0506}, {1220, 7},  {3280, -17},
                                                 {3282, 1},      {3324, 21}, {3326, 2},
                                                 {3471, 5},      {3473, -1}};
    for (const auto& [at, value] : shorts)
        EXPECT_EQ(I16At(b, at), value) << "offset " << at;
    const std::pair<size_t, std::string> strings[] = {
        {35, "v9.1"},   {59, "Title"},      {124, "Creator"},    {3288, "Serif"},
        {3332, "Mono"}, {3364, "clWindow"}, {3397, "$00FF8040"}, {3450, ".mid"}};
    for (const auto& [at, value] : strings)
        EXPECT_EQ(StringAt(b, at), value) << "offset " << at;
    // The date is compared as raw bytes copied into a double, so it must be stored in the host's
    // own double layout.
    double created = 0;
    std::memcpy(&created, &b[51], 8);
    EXPECT_EQ(created, 46000.75);
    // The three long texts are zero-terminated rather than length-prefixed, so they are read as C
    // strings from their first byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[189])), "Notes\r\nmore");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1226])), "Hello");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2251])), "Well done");
}

TEST(GiftTrailer, RoundTripsFieldByField) {
    const TGiftTrailer t = DistinctTrailer();
    const std::vector<uint8_t> b = Encode(t);
    // Two checks show that decoding consumes exactly the trailer's bytes without reading past
    // them: the whole trailer must compare equal, and the reader must end at exactly the last
    // byte.
    TByteReader r(b.data(), b.size());
    EXPECT_EQ(DecodeGiftTrailer(r), t);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Position(), b.size());
}

TEST(GiftTrailer, LongMessagesLoseWholeCharacters) {
    TGiftTrailer t;
    // 1022 bytes and a two-byte character: the character does not fit in
    // the 1023 bytes before the zero and goes whole.
    t.IntroText = std::string(1022, 'a') + "\xC3\xA9";
    t.EndingText = std::string(1024, 'b'); // a full text loses its last byte
    const std::vector<uint8_t> b = Encode(t);
    TByteReader r(b.data(), b.size());
    const TGiftTrailer back = DecodeGiftTrailer(r);
    // The intro is cut before the two-byte character rather than inside it, so no lone first byte
    // of that character is kept. A plain ASCII text just loses its 1024th byte.
    EXPECT_EQ(back.IntroText, std::string(1022, 'a'));
    EXPECT_EQ(back.EndingText, std::string(1023, 'b'));
}

// A 10 by 10 template whose four sides run corner to corner: top (0,0) to (10,0), right (10,0) to
// (10,10), bottom (0,10) to (10,10), left (0,0) to (0,10). Every point lies inside the extent.
TPieceTemplate SmallTemplate() {
    TPieceTemplate t;
    t.Header = {"Title: Wave", "Author: Us"};
    t.Width = 10;
    t.Height = 10;
    t.Sides[0] = {{0, 0}, {3, 2}, {7, 1}, {10, 0}};
    t.Sides[1] = {{10, 0}, {8, 5}, {10, 10}};
    t.Sides[2] = {{0, 10}, {5, 8}, {10, 10}};
    t.Sides[3] = {{0, 0}, {1, 4}, {2, 6}, {0, 10}};
    return t;
}

// A gift in memory: "PLAYER", a picture, music, skin, templates, trailer.
struct TMemoryGift {
    std::vector<uint8_t> Bytes;
    TGiftTrailer Trailer;

    // With the default template, the picture starts at byte 6 and is 10 bytes long, and music
    // starts at 16 with 4 bytes. PieceCount is set because the reader refuses a gift with no
    // pieces.
    explicit TMemoryGift(const TPieceTemplates& templates = {SmallTemplate()}) {
        const std::string player = "PLAYER", picture = "\xFF\xD8\xFFpicture", music = "MThd";
        Bytes.assign(player.begin(), player.end());
        Trailer.PieceCount = 12;
        Trailer.PictureStart = int32_t(Bytes.size());
        Bytes.insert(Bytes.end(), picture.begin(), picture.end());
        Trailer.PictureLength = int32_t(picture.size());
        Trailer.MusicStart = int32_t(Bytes.size());
        Bytes.insert(Bytes.end(), music.begin(), music.end());
        Trailer.MusicLength = int32_t(music.size());
        // Skin and templates share a start, byte 20 here. The damaged case that sets SkinLength to
        // 4 relies on this to make the skin run into the templates.
        Trailer.SkinStart = Trailer.TemplatesStart = int32_t(Bytes.size());
        Trailer.TemplateCount = int32_t(templates.size());
        TByteWriter w(Bytes);
        TTemplates::WriteAll(w, templates);
    }
    // Bytes holds everything except the trailer, so a test can change Trailer and call File again
    // to get a consistent file. The trailer goes last, where the reader looks for it.
    std::vector<uint8_t> File() const {
        std::vector<uint8_t> file = Bytes;
        TByteWriter w(file);
        EncodeGiftTrailer(Trailer, w);
        return file;
    }
};

// Returns the reader's error text for a file, or an empty string when the file reads. The
// damaged-gift cases search this text for their expected words.
std::string ReadError(const std::vector<uint8_t>& file) {
    TMemorySource source(file.data(), file.size(), "gift");
    TGift gift;
    std::string error;
    return ReadGift(source, gift, error) ? std::string() : error;
}

TEST(GiftReader, ReadsAGoodGift) {
    const TMemoryGift made;
    const std::vector<uint8_t> file = made.File();
    TMemorySource source(file.data(), file.size(), "gift");
    TGift gift;
    std::string error;
    ASSERT_TRUE(ReadGift(source, gift, error)) << error;
    // The decoded trailer must match the one written field for field, while the template is
    // compared point by point below.
    EXPECT_EQ(gift.Trailer, made.Trailer);
    ASSERT_EQ(gift.Templates.size(), 1u);
    const TPieceTemplate expected = SmallTemplate();
    for (size_t side = 0; side < 4; ++side) {
        const auto& got = gift.Templates[0].Sides[side];
        ASSERT_EQ(got.size(), expected.Sides[side].size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].X, expected.Sides[side][i].X);
            EXPECT_EQ(got[i].Y, expected.Sides[side][i].Y);
        }
    }
    // TrailerStart is the offset just past the data blocks. Here that is the length of Bytes,
    // since File appends the trailer directly after it.
    EXPECT_EQ(gift.TrailerStart, made.Bytes.size());
    std::vector<uint8_t> music;
    // ReadGiftBlock fetches a block by the start and length the trailer gives, here the four music
    // bytes.
    ASSERT_TRUE(
        ReadGiftBlock(source, made.Trailer.MusicStart, made.Trailer.MusicLength, music, error));
    EXPECT_EQ(std::string(music.begin(), music.end()), "MThd");
}

TEST(GiftReader, RefusesDamagedGifts) {
    struct TCase {
        const char* Name;
        std::function<void(TMemoryGift&, std::vector<uint8_t>&)> Spoil;
        const char* Says;
    };
    // Wraps a change to the trailer into a spoiler that re-encodes the whole file, unlike the raw
    // cases that poke bytes of an already encoded file.
    auto trailer = [](auto change) {
        return [change](TMemoryGift& g, std::vector<uint8_t>& file) {
            change(g.Trailer);
            file = g.File();
        };
    };
    // In the mark case, f.size() - 3475 is the trailer's first byte, so +3 lands on the mark's
    // third character. A size field of 3474 gets the same mark message. Moving MusicStart back 2
    // puts it at 14, inside the picture that ends at 16, and a SkinLength of 4 runs the skin into
    // the templates at 20: blocks may neither overlap nor leave the file. A template count far
    // beyond the data has its own message, apart from counts of 2 or 0 that merely disagree with
    // the one template present.
    const TCase cases[] = {
        {"shorter than a trailer",
         [](TMemoryGift&, std::vector<uint8_t>& f) { f.erase(f.begin(), f.begin() + 3000); },
         "shorter than a gift trailer"},
        {"wrong mark", [](TMemoryGift&, std::vector<uint8_t>& f) { f[f.size() - 3475 + 3] = 'X'; },
         "gift mark"},
        {"wrong trailer size", trailer([](TGiftTrailer& t) { t.TrailerSize = 3474; }), "gift mark"},
        {"picture past the end", trailer([](TGiftTrailer& t) { t.PictureLength = 1 << 20; }),
         "picture block"},
        {"negative picture start", trailer([](TGiftTrailer& t) { t.PictureStart = -4; }),
         "picture block"},
        {"music over the picture", trailer([](TGiftTrailer& t) { t.MusicStart -= 2; }),
         "music block"},
        {"skin past the end", trailer([](TGiftTrailer& t) { t.SkinLength = 0x7FFFFFFF; }),
         "skin block"},
        {"templates before the skin", trailer([](TGiftTrailer& t) { t.SkinLength = 4; }),
         "template block"},
        {"no pieces", trailer([](TGiftTrailer& t) { t.PieceCount = 0; }), "no pieces"},
        {"more templates claimed", trailer([](TGiftTrailer& t) { t.TemplateCount = 2; }),
         "templates it claims"},
        {"fewer templates claimed", trailer([](TGiftTrailer& t) { t.TemplateCount = 0; }),
         "templates it claims"},
        {"huge template count", trailer([](TGiftTrailer& t) { t.TemplateCount = 0x7FFFFFFF; }),
         "template count"},
    };
    // A fresh gift for each case keeps one spoil from leaking into the next.
    for (const TCase& c : cases) {
        TMemoryGift gift;
        std::vector<uint8_t> file = gift.File();
        c.Spoil(gift, file);
        const std::string error = ReadError(file);
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Name << ": " << error;
        EXPECT_NE(error.find("gift"), std::string::npos) << c.Name;
    }
}

TEST(GiftReader, RefusesATemplateOutsideItsExtent) {
    TPieceTemplate bad = SmallTemplate();
    // A single x of 1e30 on the right side of a 10-wide template is enough to make the reader
    // refuse the gift.
    bad.Sides[1][1] = {1e30f, 5};
    const TMemoryGift gift({bad});
    EXPECT_NE(ReadError(gift.File()).find("outside its extent"), std::string::npos);
}

// Real files: a jigsaw made as the game makes one and a stand-in player.
class GiftFile : public ::testing::Test {
  protected:
    // Makes a 40-piece jigsaw with seed 777, titled Sunset, with 10 fun pieces, from a 240 by 180
    // picture dated 45000.5. It also writes a 5000-byte player of 'P' characters, then fills
    // Request. The gift records Request.Now, 46000.5, as its date.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Jigsaw = Path("Sunset.old.jig");
        TMakeSettings settings = Samples::Cut(40, 777, "Sunset");
        settings.FunPieces = 10;
        TMyBitmap picture;
        Samples::FillPicture(picture, 240, 180);
        ASSERT_TRUE(MakeJigsawFile(Jigsaw, picture, settings, 45000.5, Templates).Ok());
        ASSERT_TRUE(ReadJigsawHeader(Jigsaw, Request.Header).Ok());
        Player = Path("player");
        Write(Player, std::string(5000, 'P'));
        Request.JigsawPath = Jigsaw;
        Request.PlayerPath = Player;
        // The output is named after the jigsaw by GiftFileName; the first test expects the name
        // Sunset for Sunset.old.jig.
        Request.OutputPath = Path(GiftFileName(Jigsaw));
        Request.Templates = Templates;
        Request.BoardColour = 0x00405060;
        Request.Now = 46000.5;
    }
    std::string Path(const std::string& name) const {
        return Dir.filePath(QString::fromStdString(name)).toStdString();
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Reads a jigsaw's records and then its blocks. It uses EXPECT rather than ASSERT because
    // gtest's fatal assertions only work in functions returning void.
    static TJigsawBlocks Blocks(const std::string& path) {
        TJigsawHeader header;
        TBoardInfo info;
        EXPECT_TRUE(ReadJigsawRecords(path, header, info, 0).Ok());
        TFileSource source(path);
        TJigsawBlocks blocks;
        EXPECT_TRUE(ReadJigsawBlocks(source, header, info, blocks, true).Ok());
        return blocks;
    }

    QTemporaryDir Dir;
    TPieceTemplates Templates{SmallTemplate()};
    std::string Jigsaw, Player;
    TGiftRequest Request;
};

TEST_F(GiftFile, PlayerThenBlocksThenTrailer) {
    Request.MusicPath = Path("tune.mid");
    Write(Request.MusicPath, "MThd-tune");
    Request.SkinPath = Path("skin.png");
    QImage skin(16, 16, QImage::Format_RGB32);
    skin.fill(Qt::red);
    ASSERT_TRUE(skin.save(QString::fromStdString(Request.SkinPath)));
    Request.Intro.Text = "Happy birthday";
    Request.Mystery = true;

    // Expected layout: player bytes from 0 to 5000, then picture, music, skin and templates, each
    // starting where the one before ends, then the trailer.
    ASSERT_TRUE(WriteGiftFile(Request).Ok());
    EXPECT_EQ(fs::path(Request.OutputPath).filename(), "Sunset");
    // The written gift must carry the owner-execute permission.
    EXPECT_NE(fs::status(Request.OutputPath).permissions() & fs::perms::owner_exec,
              fs::perms::none);
    const std::vector<uint8_t> file = Bytes(Request.OutputPath);
    TGift gift;
    std::string error;
    ASSERT_TRUE(ReadGift(Request.OutputPath, gift, error)) << error;
    const TGiftTrailer& t = gift.Trailer;
    EXPECT_EQ(t.PictureStart, 5000);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5000), std::string(5000, 'P'));
    EXPECT_EQ(file[size_t(t.PictureStart)], 0xFF);
    EXPECT_EQ(file[size_t(t.PictureStart) + 1], 0xD8);
    EXPECT_EQ(t.MusicStart, t.PictureStart + t.PictureLength);
    EXPECT_EQ(std::string(file.begin() + t.MusicStart, file.begin() + t.MusicStart + t.MusicLength),
              "MThd-tune");
    EXPECT_EQ(t.MusicExtension, ".mid");
    EXPECT_EQ(t.SkinStart, t.MusicStart + t.MusicLength);
    ASSERT_GT(t.SkinLength, 2);
    EXPECT_EQ(file[size_t(t.SkinStart)], 0xFF); // the PNG went in as JPEG
    EXPECT_EQ(file[size_t(t.SkinStart) + 1], 0xD8);
    EXPECT_EQ(t.TemplatesStart, t.SkinStart + t.SkinLength);
    EXPECT_EQ(t.TemplateCount, 1);
    EXPECT_EQ(t.Seed, 777);
    EXPECT_EQ(t.PieceCount, Request.Header.PieceCount);
    EXPECT_EQ(t.Title, "Sunset");
    EXPECT_EQ(t.BoardColour, 0x00405060u);
    EXPECT_EQ(t.IntroText, "Happy birthday");
    // Request.Mystery set to true is stored as MysteryMode -1.
    EXPECT_EQ(t.MysteryMode, -1);
    EXPECT_EQ(t.CreatedAt, 46000.5);
}

TEST_F(GiftFile, WithoutMusicAndSkinTheBlocksMeetAfterThePicture) {
    Request.ScreenSaver = true;
    ASSERT_TRUE(WriteGiftFile(Request).Ok());
    TGift gift;
    std::string error;
    ASSERT_TRUE(ReadGift(Request.OutputPath, gift, error)) << error;
    const TGiftTrailer& t = gift.Trailer;
    const int32_t end = t.PictureStart + t.PictureLength;
    EXPECT_EQ(t.MusicStart, end);
    // Without music and skin both blocks are empty, so their starts and the templates' start all
    // equal the picture's end.
    EXPECT_EQ(t.SkinStart, end);
    EXPECT_EQ(t.TemplatesStart, end);
    EXPECT_EQ(t.MusicLength, 0);
    EXPECT_EQ(t.SkinLength, 0);
    EXPECT_EQ(t.MusicExtension, "");
    EXPECT_EQ(t.BoardColour, 0u); // a screen saver keeps the board black
}

TEST_F(GiftFile, OpensWithTheSameCutAsItsJigsaw) {
    ASSERT_TRUE(WriteGiftFile(Request).Ok());
    TGift gift;
    const std::string again = Path("again.jig");
    // MakeJigsawFromGift builds a jigsaw file from the gift alone. The same seed and grid must
    // give the same piece homes and mask.
    const TFileResult made = MakeJigsawFromGift(Request.OutputPath, again, gift);
    ASSERT_TRUE(made.Ok()) << made.Message;
    TJigsawHeader h;
    ASSERT_TRUE(ReadJigsawHeader(again, h).Ok());
    EXPECT_EQ(h.Seed, Request.Header.Seed);
    EXPECT_EQ(h.Columns, Request.Header.Columns);
    EXPECT_EQ(h.Rows, Request.Header.Rows);
    EXPECT_EQ(h.Title, "Sunset");
    const TJigsawBlocks original = Blocks(Jigsaw), fromGift = Blocks(again);
    // A non-empty mask keeps the comparison from passing on two empty masks.
    ASSERT_FALSE(original.Mask.empty());
    EXPECT_TRUE(original.Homes == fromGift.Homes);
    EXPECT_TRUE(original.Mask == fromGift.Mask);
}

TEST_F(GiftFile, AFailureLeavesTheEarlierGiftWhole) {
    ASSERT_TRUE(WriteGiftFile(Request).Ok());
    const std::vector<uint8_t> first = Bytes(Request.OutputPath);

    TGiftRequest broken = Request;
    broken.SkinPath = Path("not-a-picture.png");
    Write(broken.SkinPath, "garbage");
    // A skin file that is not a picture fails the write, and the message names the output path.
    const TFileResult skin = WriteGiftFile(broken);
    EXPECT_FALSE(skin.Ok());
    EXPECT_NE(
        skin.Message.find("Jigsaw Gift file " + Request.OutputPath + " could not be created."),
        std::string::npos);

    broken = Request;
    broken.PlayerPath = Path("no-player");
    // A missing player is a read error, distinct from the write error further down.
    EXPECT_EQ(WriteGiftFile(broken).Status, TFileStatus::ReadError);

    // Neither failed attempt may alter the gift already written.
    EXPECT_EQ(Bytes(Request.OutputPath), first);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Dir.path().toStdString()))
        ++files;
    EXPECT_EQ(files, 4u); // jigsaw, player, gift, the bad skin: no temporary left

    broken = Request;
    // A folder that does not exist makes the final write fail, and nothing appears at the target.
    broken.OutputPath = Path("missing-folder/Sunset");
    const TFileResult write = WriteGiftFile(broken);
    EXPECT_EQ(write.Status, TFileStatus::WriteError);
    EXPECT_FALSE(fs::exists(broken.OutputPath));
}

// A second write to the same path must replace the first gift.
TEST_F(GiftFile, ASecondGiftReplacesTheFirst) {
    ASSERT_TRUE(WriteGiftFile(Request).Ok());
    Request.Intro.Text = "second";
    ASSERT_TRUE(WriteGiftFile(Request).Ok());
    TGift gift;
    std::string error;
    ASSERT_TRUE(ReadGift(Request.OutputPath, gift, error)) << error;
    EXPECT_EQ(gift.Trailer.IntroText, "second");
}

} // namespace
