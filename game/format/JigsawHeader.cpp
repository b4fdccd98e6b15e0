/*
 * Converts the fixed header and board records to and from bytes, then adjusts what was read.
 * Encode and Decode walk the fields in one shared order, so a field moved in one must move in the
 * other; the encoder asserts that exactly 4457 bytes came out. Decoding applies no fix-ups by
 * itself: readers call ApplyReadingFixUps afterwards, and SetOldBoardInfo supplies the board
 * record for files older than version 3. IsPlayable and CreatedText then judge and describe a
 * finished header for the opening screen.
 */
#include "game/format/JigsawHeader.h"

#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"

#include <QDate>
#include <cassert>
#include <cmath>

void EncodeJigsawHeader(const TJigsawHeader& h, TByteWriter& out) {
    // Remembering the start lets the closing assert measure this record alone even when the writer
    // already holds earlier bytes.
    const size_t start = out.Position();
    out.I16(h.Version);
    out.I32(h.PictureOffset);
    out.I32(h.PiecesOffset);
    out.I32(h.ProgressOffset);
    out.I32(h.MaskOffset);
    out.I32(h.MaskSize);
    out.ShortString(h.WriterVersion, 15);
    out.F64(h.SavedAt);
    out.ShortString(h.Title, 64);
    out.ShortString(h.Creator, 64);
    out.ZeroText(h.Notes, 1024);
    // The 3040 reserved bytes are copied through unchanged, so a header read and written back
    // keeps them byte for byte.
    out.Bytes(h.Reserved1200.data(), h.Reserved1200.size());
    out.U32(h.MysteryMark);
    out.I16(h.FunPieces);
    out.U32(h.ViewMark);
    out.I16(h.ViewLayout);
    out.U16(h.BoardAreaWidth);
    out.U16(h.BoardAreaHeight);
    out.F32(h.GhostCentreX);
    out.F32(h.GhostCentreY);
    out.I32(h.Style);
    out.U32(h.JpegMark);
    out.I32(h.JpegOffset);
    out.U16(h.RequestedPieces);
    out.U16(h.PieceCount);
    out.U16(h.Columns);
    out.U16(h.Rows);
    out.I16(h.ColourDepth);
    out.U16(h.Oddness);
    out.I32(h.Seed);
    out.I32(h.NextChunk);
    out.U16(h.PictureWidth);
    out.U16(h.PictureHeight);
    out.U16(h.BoardWidth);
    out.U16(h.BoardHeight);
    out.U16(h.CellWidth);
    out.U16(h.CellHeight);
    out.U16(h.MaskWidth);
    out.U16(h.MaskHeight);
    out.U8(h.Completed);
    out.U16(h.JoinedCount);
    out.I32(h.PlaySeconds);
    out.U16(h.CheatCount);
    out.U8(h.AutoSolved);
    out.U8(h.Reserved4322);
    out.ShortString(h.Reserved4323, 64);
    out.ShortString(h.Reserved4388, 64);
    out.I16(h.Scale);
    out.I16(h.Difficulty);
    // Checked only when asserts are enabled; the void cast keeps builds without asserts free of an
    // unused-variable warning.
    assert(out.Position() - start == TJigsawHeader::Size);
    (void)start;
}

TJigsawHeader DecodeJigsawHeader(TByteReader& in) {
    TJigsawHeader h;
    h.Version = in.I16();
    h.PictureOffset = in.I32();
    h.PiecesOffset = in.I32();
    h.ProgressOffset = in.I32();
    h.MaskOffset = in.I32();
    h.MaskSize = in.I32();
    h.WriterVersion = in.ShortString(15);
    h.SavedAt = in.F64();
    h.Title = in.ShortString(64);
    h.Creator = in.ShortString(64);
    h.Notes = in.ZeroText(1024);
    in.Bytes(h.Reserved1200.data(), h.Reserved1200.size());
    h.MysteryMark = in.U32();
    h.FunPieces = in.I16();
    h.ViewMark = in.U32();
    h.ViewLayout = in.I16();
    h.BoardAreaWidth = in.U16();
    h.BoardAreaHeight = in.U16();
    h.GhostCentreX = in.F32();
    h.GhostCentreY = in.F32();
    h.Style = in.I32();
    h.JpegMark = in.U32();
    h.JpegOffset = in.I32();
    h.RequestedPieces = in.U16();
    h.PieceCount = in.U16();
    h.Columns = in.U16();
    h.Rows = in.U16();
    h.ColourDepth = in.I16();
    h.Oddness = in.U16();
    h.Seed = in.I32();
    h.NextChunk = in.I32();
    h.PictureWidth = in.U16();
    h.PictureHeight = in.U16();
    h.BoardWidth = in.U16();
    h.BoardHeight = in.U16();
    h.CellWidth = in.U16();
    h.CellHeight = in.U16();
    h.MaskWidth = in.U16();
    h.MaskHeight = in.U16();
    h.Completed = in.U8();
    h.JoinedCount = in.U16();
    h.PlaySeconds = in.I32();
    h.CheatCount = in.U16();
    h.AutoSolved = in.U8();
    h.Reserved4322 = in.U8();
    h.Reserved4323 = in.ShortString(64);
    h.Reserved4388 = in.ShortString(64);
    h.Scale = in.I16();
    h.Difficulty = in.I16();
    return h;
}

// 27 bytes in all: 4+4 for the offsets, 2+2 for the tray counts, three 1-byte flags, then 4 each
// for the limit, colour and counter.
void EncodeBoardInfo(const TBoardInfo& b, TByteWriter& out) {
    out.U32(b.TraysOffset);
    out.U32(b.TrayOfPieceOffset);
    out.U16(b.TrayCount);
    out.U16(b.FirstTrayShown);
    out.U8(b.TimerOn);
    out.U8(b.CountDown);
    out.U8(b.TimeUp);
    out.I32(b.TimeLimit);
    out.U32(b.BoardColour);
    out.I32(b.TrayOrderCounter);
}

TBoardInfo DecodeBoardInfo(TByteReader& in) {
    TBoardInfo b;
    b.TraysOffset = in.U32();
    b.TrayOfPieceOffset = in.U32();
    b.TrayCount = in.U16();
    b.FirstTrayShown = in.U16();
    b.TimerOn = in.U8();
    b.CountDown = in.U8();
    b.TimeUp = in.U8();
    b.TimeLimit = in.I32();
    b.BoardColour = in.U32();
    b.TrayOrderCounter = in.I32();
    return b;
}

void ApplyReadingFixUps(TJigsawHeader& h) {
    // A version 2 header has its stored Notes replaced by text built from its Title.
    if (h.Version == 2)
        h.Notes = h.Title + ", photographed by Ferlintok";
    // Stored days count from 1 January 0001; e.g. a stored 693595 becomes 1, which DateText shows
    // as 1899-12-31.
    h.SavedAt -= SavedAtOffset;
    // Style is clamped into 1..6, so a damaged 0 becomes 1 and a 9 becomes 6.
    if (h.Style < 1)
        h.Style = 1;
    if (h.Style > 6)
        h.Style = 6;
    // The ghost centre is kept from version 6 on, or when the view mark matches and the layout is
    // positive; otherwise both coordinates are reset to 0.5.
    const bool viewValid = h.ViewMark == TJigsawHeader::ViewValue && h.ViewLayout > 0;
    if (!(h.Version > 5 || viewValid)) {
        h.GhostCentreX = 0.5f;
        h.GhostCentreY = 0.5f;
    }
}

// Every field returns to its default except CountDown, which keeps its value, and BoardColour,
// which takes the caller's colour.
void SetOldBoardInfo(TBoardInfo& info, uint32_t boardColour) {
    const uint8_t countDown = info.CountDown;
    info = TBoardInfo{};
    info.BoardColour = boardColour;
    info.CountDown = countDown;
}

bool IsPlayable(const TJigsawHeader& header, bool developerMode) {
    // Versions 1 to 6 play normally and developer mode widens the top to 20; zero and negative
    // versions never play.
    return header.Version >= 1 && header.Version <= (developerMode ? 20 : 6);
}

namespace {

// The game generation whose format a file version belongs to; 0 for none.
int GenerationOf(int version) {
    // Versions 2, 5 and above map to 0, so CreatedText adds no suffix for them.
    switch (version) {
    case 1:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// The digits after "v" up to the first "."; -1 when there are none.
int MajorVersionOf(const std::string& text) {
    // For "v3.1" this returns 3; "x3", "v.1" and the empty string give -1.
    if (text.empty() || text[0] != 'v')
        return -1;
    int major = 0;
    size_t i = 1;
    for (; i < text.size() && text[i] != '.'; ++i) {
        // Refusing once major passes 100000 keeps the next major * 10 + digit well inside int.
        if (text[i] < '0' || text[i] > '9' || major > 100000)
            return -1;
        major = major * 10 + (text[i] - '0');
    }
    // i > 1 means at least one digit was read: "v" alone gives -1, while "v12" with no dot gives
    // 12.
    return i > 1 ? major : -1;
}

std::string DateText(double days) {
    // Far outside any real date: a damaged field, shown as unknown.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return "?";
    // floor drops the time of day, so 1.75 is 1899-12-31 and -0.5 is 1899-12-29.
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(days)));
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

} // namespace

std::string CreatedText(const TJigsawHeader& header) {
    std::string suffix;
    const int generation = GenerationOf(header.Version);
    // The suffix appears only when the writer's major version differs from the generation of the
    // file version: a version 3 file written by "v1.4" ends with "version v1.4" followed by " (as
    // v2)".
    if (header.Version >= 1 && header.Version <= 4 && generation != 0 &&
        MajorVersionOf(header.WriterVersion) != generation)
        suffix = " (as v" + std::to_string(generation) + ")";
    return "Created " + DateText(header.SavedAt) + " by version " + header.WriterVersion + " " +
           suffix;
}
