/*
 * Reads and writes the fixed trailer that ends a gift file, and checks that the blocks it points
 * to lie in order before it. EncodeGiftTrailer and DecodeGiftTrailer walk the fields in the same
 * order and widths, so the two must change together. ReadGift takes the trailer from the last
 * TGiftTrailer::Size bytes and checks its mark, the file size, the block layout and the template
 * count. It then reads and parses the template block and checks each template's points. Other
 * blocks are fetched later through ReadGiftBlock, and LooksLikeGift looks at the mark alone
 * without decoding anything.
 */
#include "game/board/Gift.h"

#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"
#include "game/format/FileSource.h"
#include "game/pieces/Templates.h"

#include <cmath>

namespace {

constexpr int FontNameRoom = 31;
constexpr int ColourRoom = 32;
// The room of each message field, used with the same width on both sides of the codec.
constexpr int MessageRoom = 1025;

// Writes the four numeric font fields (4 + 2 + 2 + 4 = 12 bytes). The name is not written here, so
// callers must write it straight after.
void EncodeFont(const TGiftFont& font, TByteWriter& out) {
    out.I32(font.Colour);
    out.I16(font.Height);
    out.I16(font.Pitch);
    out.I32(font.Style);
}

// Mirror of EncodeFont: the returned font keeps its default name until the caller reads the name
// field.
TGiftFont DecodeFont(TByteReader& in) {
    TGiftFont font;
    font.Colour = in.I32();
    font.Height = in.I16();
    font.Pitch = in.I16();
    font.Style = in.I32();
    return font;
}

// Shared wording for every rejection, so each message names the file and gives the reason.
std::string NotGift(const std::string& name, const std::string& why) {
    return "File " + name + " is not a gift jigsaw or is damaged: " + why;
}

// A block [start, start + length) inside [from, end).
bool BlockFits(int64_t start, int64_t length, int64_t from, int64_t end) {
    // Compares length against end - start instead of forming start + length, so no sum can
    // overflow. For example, start 100 and length 50 fit in [0, 200), but length 101 does not. A
    // zero-length block starting at end fits.
    return start >= from && length >= 0 && start <= end && length <= end - start;
}

// Templates the cutter can use safely: finite points inside a finite extent.
bool TemplateSane(const TPieceTemplate& t) {
    // A template with no points at all is accepted as it is.
    bool hasPoints = false;
    for (const auto& side : t.Sides)
        hasPoints = hasPoints || !side.empty();
    if (!hasPoints)
        return true;
    // A NaN extent fails the isfinite test, so only a finite, positive width and height go on to
    // the point checks.
    if (!(std::isfinite(t.Width) && std::isfinite(t.Height) && t.Width > 0 && t.Height > 0))
        return false;
    // Each point must lie on or inside [0, Width] x [0, Height]. A NaN coordinate makes every
    // comparison false, so it fails too.
    for (const auto& side : t.Sides)
        for (const TFloatPoint& p : side)
            if (!(p.X >= 0 && p.X <= t.Width && p.Y >= 0 && p.Y <= t.Height))
                return false;
    return true;
}

std::string CheckBlocks(const TGiftTrailer& t, int64_t trailerStart) {
    // The blocks must follow one another (picture, music, skin, templates), each starting at or
    // after the end of the one before, and all before the trailer. The picture must be non-empty,
    // while music and skin may have length zero.
    if (t.PictureLength <= 0 || !BlockFits(t.PictureStart, t.PictureLength, 0, trailerStart))
        return "the picture block lies outside the file.";
    // Widened to int64 so that the end of a block near INT32_MAX cannot overflow.
    const int64_t pictureEnd = int64_t(t.PictureStart) + t.PictureLength;
    if (!BlockFits(t.MusicStart, t.MusicLength, pictureEnd, trailerStart))
        return "the music block lies outside the file or over another block.";
    const int64_t musicEnd = int64_t(t.MusicStart) + t.MusicLength;
    if (!BlockFits(t.SkinStart, t.SkinLength, musicEnd, trailerStart))
        return "the skin block lies outside the file or over another block.";
    const int64_t skinEnd = int64_t(t.SkinStart) + t.SkinLength;
    // Only the template block's start is checked here, with length 0. Its size is whatever remains
    // up to the trailer, and ReadGift checks that against the count.
    if (!BlockFits(t.TemplatesStart, 0, skinEnd, trailerStart))
        return "the template block lies outside the file or over another block.";
    if (t.PieceCount == 0)
        return "it has no pieces.";
    // An empty string means every layout check passed.
    return {};
}

} // namespace

// The field order and widths define the layout on disk and must match DecodeGiftTrailer step for
// step. Each font's name follows its numeric fields.
void EncodeGiftTrailer(const TGiftTrailer& t, TByteWriter& out) {
    out.ShortString(t.GiftMark, 16);
    out.I16(t.TrailerSize);
    out.I32(t.PictureStart);
    out.I32(t.PictureLength);
    out.I32(t.MusicStart);
    out.I32(t.MusicLength);
    out.ShortString(t.WriterVersion, 15);
    out.F64(t.CreatedAt);
    out.ShortString(t.Title, 64);
    out.ShortString(t.Creator, 64);
    out.ZeroText(t.Notes, 1024);
    out.U8(t.NotesEnd);
    out.U32(t.BoardColour);
    out.U16(t.PieceCount);
    out.U16(t.Oddness);
    out.I32(t.Seed);
    // The messages are UTF-8, at most 1023 bytes and a zero (the last of the
    // 1025 stays free): a longer text loses whole characters, never part of
    // one.
    for (const std::string* text : {&t.IntroText, &t.EndingText})
        out.ZeroText(text->substr(0, FitText(*text, MessageRoom - 2)), MessageRoom);
    EncodeFont(t.IntroFont, out);
    out.ShortString(t.IntroFont.Name, FontNameRoom);
    EncodeFont(t.EndingFont, out);
    out.ShortString(t.EndingFont.Name, FontNameRoom);
    out.ShortString(t.IntroColour, ColourRoom);
    out.ShortString(t.EndingColour, ColourRoom);
    out.I32(t.IntroAlignment);
    out.I32(t.EndingAlignment);
    out.I32(t.Style);
    out.I32(t.OutlinesIndex);
    out.I32(t.Rotation);
    out.ShortString(t.MusicExtension, 4);
    out.I32(t.SkinStart);
    out.I32(t.SkinLength);
    out.I32(t.TemplatesStart);
    out.I32(t.TemplateCount);
    out.I16(t.FunPieces);
    out.I16(t.MysteryMode);
}

// Decodes without judging the values; ReadGiftTrailer and ReadGift do the checking.
TGiftTrailer DecodeGiftTrailer(TByteReader& in) {
    TGiftTrailer t;
    t.GiftMark = in.ShortString(16);
    t.TrailerSize = in.I16();
    t.PictureStart = in.I32();
    t.PictureLength = in.I32();
    t.MusicStart = in.I32();
    t.MusicLength = in.I32();
    t.WriterVersion = in.ShortString(15);
    t.CreatedAt = in.F64();
    t.Title = in.ShortString(64);
    t.Creator = in.ShortString(64);
    t.Notes = in.ZeroText(1024);
    t.NotesEnd = in.U8();
    t.BoardColour = in.U32();
    t.PieceCount = in.U16();
    t.Oddness = in.U16();
    t.Seed = in.I32();
    t.IntroText = in.ZeroText(MessageRoom);
    t.EndingText = in.ZeroText(MessageRoom);
    t.IntroFont = DecodeFont(in);
    t.IntroFont.Name = in.ShortString(FontNameRoom);
    t.EndingFont = DecodeFont(in);
    t.EndingFont.Name = in.ShortString(FontNameRoom);
    t.IntroColour = in.ShortString(ColourRoom);
    t.EndingColour = in.ShortString(ColourRoom);
    t.IntroAlignment = in.I32();
    t.EndingAlignment = in.I32();
    t.Style = in.I32();
    t.OutlinesIndex = in.I32();
    t.Rotation = in.I32();
    t.MusicExtension = in.ShortString(4);
    t.SkinStart = in.I32();
    t.SkinLength = in.I32();
    t.TemplatesStart = in.I32();
    t.TemplateCount = in.I32();
    t.FunPieces = in.I16();
    t.MysteryMode = in.I16();
    return t;
}

// The trailer is decoded before its mark is checked, so a rejected read still leaves the decoded
// fields in trailer.
bool ReadGiftTrailer(TByteSource& source, uint64_t at, TGiftTrailer& trailer, std::string& error) {
    const std::string& name = source.Name();
    std::vector<uint8_t> bytes(TGiftTrailer::Size);
    if (!source.ReadAt(at, bytes.data(), bytes.size(), error)) {
        error = "File " + name + " could not be read. " + error;
        return false;
    }
    TByteReader in(bytes.data(), bytes.size());
    trailer = DecodeGiftTrailer(in);
    // The first byte must be 16, followed by the 16 characters of MarkText, and the stored size
    // must equal Size.
    if (bytes[0] != 16 || trailer.GiftMark != TGiftTrailer::MarkText ||
        trailer.TrailerSize != TGiftTrailer::Size) {
        error = NotGift(name, "the gift mark is missing.");
        return false;
    }
    return true;
}

// gift.Trailer is filled before the later checks, so it may hold a rejected trailer. TrailerStart
// changes only when every check passes.
bool ReadGift(TByteSource& source, TGift& gift, std::string& error) {
    const std::string& name = source.Name();
    if (source.Size() < uint64_t(TGiftTrailer::Size)) {
        error = NotGift(name, "it is shorter than a gift trailer.");
        return false;
    }
    // The trailer is always the last Size bytes; the player program and the blocks lie before it.
    const uint64_t trailerStart = source.Size() - TGiftTrailer::Size;
    if (!ReadGiftTrailer(source, trailerStart, gift.Trailer, error))
        return false;
    const TGiftTrailer& t = gift.Trailer;
    // Offsets are int32 on disk: a file past 2 GB cannot be a gift we made.
    if (trailerStart > uint64_t(INT32_MAX)) {
        error = NotGift(name, "it is too large.");
        return false;
    }
    const std::string blocks = CheckBlocks(t, int64_t(trailerStart));
    if (!blocks.empty()) {
        error = NotGift(name, blocks);
        return false;
    }
    // The template block runs from TemplatesStart up to the trailer, so its size follows from the
    // offsets.
    const int64_t templateBytes = int64_t(trailerStart) - t.TemplatesStart;
    // Each template takes at least 1 + 4 * 7 bytes: a count past that lies.
    if (t.TemplateCount < 0 || t.TemplateCount > templateBytes / 29) {
        error = NotGift(name, "the template count does not match the template block.");
        return false;
    }
    std::vector<uint8_t> block;
    // templateBytes fits in int32_t because trailerStart was already checked against INT32_MAX.
    if (!ReadGiftBlock(source, t.TemplatesStart, int32_t(templateBytes), block, error))
        return false;
    TByteReader templates(block.data(), block.size());
    // Cleared so that a reused gift keeps no templates from an earlier read.
    gift.Templates.clear();
    // The parse must use up the block exactly: leftover bytes reject the file just as a short
    // block does.
    if (!TTemplates::ReadAll(templates, size_t(t.TemplateCount), gift.Templates) ||
        templates.Position() != block.size()) {
        error = NotGift(name, "the template block does not hold the templates it claims.");
        return false;
    }
    for (const TPieceTemplate& one : gift.Templates)
        if (!TemplateSane(one)) {
            error = NotGift(name, "a piece template has points outside its extent.");
            return false;
        }
    gift.TrailerStart = trailerStart;
    return true;
}

// Opens the path and hands over to the source overload. A file that cannot be opened reports the
// open error.
bool ReadGift(const std::string& path, TGift& gift, std::string& error) {
    TFileSource source(path);
    if (!source.IsOpen()) {
        error = "File " + path + " could not be read. " + source.OpenError();
        return false;
    }
    return ReadGift(source, gift, error);
}

bool ReadGiftBlock(TByteSource& source, int32_t start, int32_t length, std::vector<uint8_t>& bytes,
                   std::string& error) {
    // Negative values are rejected before the conversion to uint64_t, where they would turn into
    // huge offsets.
    if (start < 0 || length < 0 || !source.Holds(uint64_t(start), uint64_t(length))) {
        error = NotGift(source.Name(), "a block lies outside the file.");
        return false;
    }
    bytes.resize(size_t(length));
    if (!source.ReadAt(uint64_t(start), bytes.data(), bytes.size(), error)) {
        error = "File " + source.Name() + " could not be read. " + error;
        return false;
    }
    return true;
}

// Reads only 17 bytes, the length byte and the 16 mark characters. No field is decoded and no
// reason is kept on failure.
bool LooksLikeGift(const std::string& path) {
    TFileSource source(path);
    if (!source.IsOpen() || source.Size() < uint64_t(TGiftTrailer::Size))
        return false;
    uint8_t mark[17];
    std::string error;
    if (!source.ReadAt(source.Size() - TGiftTrailer::Size, mark, sizeof mark, error))
        return false;
    return mark[0] == 16 &&
           std::string(reinterpret_cast<char*>(mark + 1), 16) == TGiftTrailer::MarkText;
}
