/*
 * Reads jigsaw and saved-game files through a byte source in stages: the header and board records,
 * then a layout check that every block, the mask and the picture streams lie inside the file, then
 * the per-piece blocks and the picture itself. ReadJigsawForPlay runs these stages in that order,
 * stops at the first failure, and writes the caller's outputs only when all have passed. Lengths
 * taken from header fields are checked against the file size before memory is sized from them.
 * Each failure becomes a TFileResult naming the file, and SavedGamePath gives the saved-game path
 * beside a jigsaw.
 */
#include "game/format/JigsawReader.h"

#include "game/base/MyBitmap.h"
#include "game/base/Random.h"
#include "game/format/ByteReader.h"
#include "game/format/FileSource.h"
#include "game/format/GridLimits.h"
#include "game/format/JpegStream.h"
#include "game/platform/Product.h"

#include <algorithm>
#include <array>

namespace {

// The widest range of versions the layout check accepts as jigsaw files; IsPlayable decides
// separately which of them are played.
constexpr int HighestVersion = 20;
// A requested style of 7 or more picks one of styles 1 to 6 at random for a new game.
constexpr int RandomStyle = 7;

TFileResult OpenFailure(const TFileSource& file) {
    return TFileResult::ReadFailure(file.Name(), file.OpenError());
}

// The range is checked against the source before out is resized, so a huge count from a damaged
// field fails as truncated instead of allocating.
bool ReadBytes(TByteSource& source, uint64_t offset, size_t count, std::vector<uint8_t>& out,
               std::string& error) {
    if (!source.Holds(offset, count)) {
        error = TruncatedText;
        return false;
    }
    out.resize(count);
    return source.ReadAt(offset, out.data(), count, error);
}

// Bytes of the blocks that follow each other from PiecesOffset.
struct TBlockSizes {
    uint64_t Homes = 0;
    uint64_t States = 0;
    uint64_t TrayOfPiece = 0;
    uint64_t Trays = 0;
    // Each part is a 16-bit count times a small record size, so the sum cannot overflow 64 bits.
    uint64_t Total() const { return Homes + States + TrayOfPiece + Trays; }
};

int TrayRecordCount(const TBoardInfo& info) {
    // TrayCount includes the board, which has no record here; a count of 0 or 1 both mean no tray
    // records.
    return info.TrayCount > 0 ? info.TrayCount - 1 : 0;
}

// Installer-written jigsaws have no home block: its offset equals the
// picture's and the mask atlas is empty.
bool HasHomes(const TJigsawHeader& h) {
    // Homes are absent only when both offsets equal the picture's; if either differs the home
    // block is counted.
    return !(h.PiecesOffset == h.PictureOffset && h.MaskOffset == h.PictureOffset);
}

// Example: 100 pieces with progress, tray-of-piece and trays offsets set and TrayCount 3 give 1200
// + 2200 + 200 + 2*148 = 3896 bytes.
TBlockSizes BlockSizes(const TJigsawHeader& h, const TBoardInfo& info) {
    TBlockSizes sizes;
    const uint64_t pieces = h.PieceCount;
    sizes.Homes = HasHomes(h) ? pieces * TPieceHome::Size : 0;
    if (h.ProgressOffset != 0)
        sizes.States = pieces * TPieceState::Size;
    if (info.TrayOfPieceOffset != 0)
        sizes.TrayOfPiece = pieces * 2;
    if (info.TraysOffset != 0)
        sizes.Trays = uint64_t(TrayRecordCount(info)) * TTrayRecord::Size;
    return sizes;
}

bool InFile(const TByteSource& source, int64_t offset, uint64_t length) {
    return offset >= 0 && source.Holds(static_cast<uint64_t>(offset), length);
}

TFileResult CheckBlocks(TByteSource& source, const TJigsawHeader& h, const TBoardInfo& info) {
    const std::string& name = source.Name();
    // An offset below 4457 would point back into the header record itself.
    if (h.PictureOffset < TJigsawHeader::Size || h.PiecesOffset < TJigsawHeader::Size)
        return TFileResult::LoadFailure(name, "Its offsets point into its header.");
    // The blocks lie end to end from PiecesOffset, so one range check covers all of them.
    if (!InFile(source, h.PiecesOffset, BlockSizes(h, info).Total()))
        return TFileResult::ReadFailure(name, TruncatedText);
    // A negative MaskSize is refused before the cast to unsigned could turn it into an enormous
    // length.
    if (h.MaskSize < 0 || !InFile(source, h.MaskOffset, uint64_t(h.MaskSize)))
        return TFileResult::ReadFailure(name, TruncatedText);
    return TFileResult::Success();
}

TFileResult CheckJpegEnds(TByteSource& source, const TJigsawHeader& h) {
    const std::string& name = source.Name();
    // The JPEG runs to the end of the file, so it needs at least 4 bytes after a start beyond
    // PictureOffset: its 2-byte start mark here and the 2-byte end mark taken from the file's last
    // bytes.
    if (h.JpegOffset <= h.PictureOffset || !InFile(source, h.JpegOffset, 4))
        return TFileResult::ReadFailure(name, TruncatedText);
    std::array<uint8_t, 2> start{}, end{};
    std::string error;
    if (!source.ReadAt(uint64_t(h.JpegOffset), start.data(), 2, error) ||
        !source.ReadAt(source.Size() - 2, end.data(), 2, error))
        return TFileResult::ReadFailure(name, error);
    // FF D8 is the JPEG start-of-image marker and FF D9 its end-of-image marker.
    if (start[0] != 0xFF || start[1] != 0xD8)
        return TFileResult::LoadFailure(name, "The full picture is not a JPEG stream.");
    // A missing end mark is reported as a read failure, like truncation, while a wrong start mark
    // is a load failure.
    if (end[0] != 0xFF || end[1] != 0xD9)
        return TFileResult::ReadFailure(name, "The JPEG stream is cut short.");
    return TFileResult::Success();
}

// Where the BMP stream at PictureOffset ends, from its own headers.
TFileResult BmpExtent(TByteSource& source, const TJigsawHeader& h, uint64_t& length) {
    const std::string& name = source.Name();
    if (!InFile(source, h.PictureOffset, 1))
        return TFileResult::ReadFailure(name, TruncatedText);
    const uint64_t offset = uint64_t(h.PictureOffset);
    // Reads at most BmpHeadBytes, fewer when the file ends sooner, and lets BmpStreamSize work out
    // the whole stream's length from those headers.
    const size_t headLength =
        static_cast<size_t>(std::min<uint64_t>(BmpHeadBytes, source.Size() - offset));
    std::vector<uint8_t> head;
    std::string error;
    if (!ReadBytes(source, offset, headLength, head, error))
        return TFileResult::ReadFailure(name, error);
    if (!BmpStreamSize(head.data(), head.size(), length, error))
        return TFileResult::LoadFailure(name, error);
    // The length comes from the stream's own headers, so it is checked against the file before
    // ReadBmp allocates that many bytes.
    if (!source.Holds(offset, length))
        return TFileResult::ReadFailure(name, "The BMP stream runs past the end of the file.");
    return TFileResult::Success();
}

TFileResult ReadBmp(TByteSource& source, const TJigsawHeader& h, TMyBitmap& picture,
                    int64_t maxPixels) {
    uint64_t length = 0;
    TFileResult result = BmpExtent(source, h, length);
    if (!result.Ok())
        return result;
    std::vector<uint8_t> stream;
    std::string error;
    // Only the BMP stream's own length is read, not everything up to the JPEG or the end of the
    // file.
    if (!ReadBytes(source, uint64_t(h.PictureOffset), static_cast<size_t>(length), stream, error))
        return TFileResult::ReadFailure(source.Name(), error);
    if (!ReadBmpStream(stream.data(), stream.size(), picture, error, maxPixels))
        return TFileResult::LoadFailure(source.Name(), error);
    return TFileResult::Success();
}

TFileResult ReadJpegBytes(TByteSource& source, const TJigsawHeader& h,
                          std::vector<uint8_t>& stream) {
    // JpegOffset must be non-negative and strictly before the end, so at least one byte is read;
    // everything from there to the end of the file is taken as the stream.
    if (!InFile(source, h.JpegOffset, 0) || uint64_t(h.JpegOffset) >= source.Size())
        return TFileResult::ReadFailure(source.Name(), TruncatedText);
    const uint64_t offset = uint64_t(h.JpegOffset);
    std::string error;
    if (!ReadBytes(source, offset, static_cast<size_t>(source.Size() - offset), stream, error))
        return TFileResult::ReadFailure(source.Name(), error);
    return TFileResult::Success();
}

bool WantsJpeg(const TJigsawHeader& h, bool firstOnly) {
    // firstOnly selects the BMP at PictureOffset even when the JPEG mark is set.
    return h.JpegMark == TJigsawHeader::JpegValue && !firstOnly;
}

// Turns a header read from a file into the one play continues with: difficulty from the choices,
// format version 5 and this program's writer version.
void ApplyChoices(const TPlayChoices& choices, TJigsawHeader& h) {
    h.Difficulty = static_cast<int16_t>(choices.Difficulty);
    h.Version = 5;
    h.WriterVersion = Product::Version;
    // A scale of 0 means 100; a negative one can only come from damage.
    if (h.Scale <= 0)
        h.Scale = 100;
    // FunPieces and Style change only for a new game, and only when the choice is set (FunPieces
    // >= 0, Style > 0); otherwise the file's values stay.
    if (choices.NewGame) {
        if (choices.FunPieces >= 0)
            h.FunPieces = static_cast<int16_t>(choices.FunPieces);
        if (choices.Style > 0)
            h.Style = choices.Style >= RandomStyle ? Random(6) + 1 : choices.Style;
    }
    // A nonzero scale also resizes the board from the picture: 150 on a 640x480 picture gives a
    // 960x720 board, each side clamped to 1..65535.
    if (choices.Scale != 0) {
        h.Scale = static_cast<int16_t>(choices.Scale);
        const auto scaled = [&](int side) {
            return static_cast<uint16_t>(
                std::clamp<int64_t>(int64_t(choices.Scale) * side / 100, 1, 65535));
        };
        h.BoardWidth = scaled(h.PictureWidth);
        h.BoardHeight = scaled(h.PictureHeight);
    }
}

} // namespace

TFileResult CheckPlayable(const std::string& name, const TJigsawHeader& h,
                          const TPlayChoices& choices) {
    if (!IsPlayable(h, choices.DeveloperMode))
        return TFileResult::LoadFailure(name, "Its format version (" + std::to_string(h.Version) +
                                                  ") is not one this game plays.");
    // The product is taken in 32 bits, so 65535 x 65535 cannot wrap; a 12x10 grid needs PieceCount
    // 120, and a count of 0 is refused even for a 0x0 grid.
    if (h.PieceCount == 0 || h.PieceCount != uint32_t(h.Columns) * h.Rows)
        return TFileResult::LoadFailure(name, "Its piece grid does not match its piece count.");
    if (h.PictureWidth == 0 || h.PictureHeight == 0)
        return TFileResult::LoadFailure(name, "Its picture has no size.");
    // A grid no writer makes would size the cut's work areas, not the file.
    const std::string grid = GridLimits::CheckGrid(h.Columns, h.Rows, h.PictureWidth,
                                                   h.PictureHeight, GridLimits::MaxGridCell);
    if (!grid.empty())
        return TFileResult::LoadFailure(name, grid);
    return TFileResult::Success();
}

// Reads only the first 4457 bytes, without the board record, and reports a missing file apart from
// one that exists but cannot be opened.
TFileResult ReadJigsawHeader(const std::string& path, TJigsawHeader& header) {
    TFileSource file(path);
    if (!file.Exists())
        return TFileResult::MissingFile(path);
    if (!file.IsOpen())
        return OpenFailure(file);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadBytes(file, 0, TJigsawHeader::Size, bytes, error))
        return TFileResult::ReadFailure(path, error);
    TByteReader in(bytes.data(), bytes.size());
    header = DecodeJigsawHeader(in);
    ApplyReadingFixUps(header);
    return TFileResult::Success();
}

TFileResult ReadJigsawRecords(TByteSource& source, TJigsawHeader& header, TBoardInfo& info,
                              uint32_t boardColour) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadBytes(source, 0, TJigsawHeader::Size, bytes, error))
        return TFileResult::ReadFailure(source.Name(), error);
    TByteReader in(bytes.data(), bytes.size());
    TJigsawHeader h = DecodeJigsawHeader(in);
    TBoardInfo b = info;
    // A file older than version 3 has no board record, so defaults are used; CountDown keeps the
    // value the caller passed in info.
    if (h.Version < 3) {
        SetOldBoardInfo(b, boardColour);
    } else {
        if (!ReadBytes(source, TJigsawHeader::Size, TBoardInfo::Size, bytes, error))
            return TFileResult::ReadFailure(source.Name(), error);
        TByteReader boardIn(bytes.data(), bytes.size());
        b = DecodeBoardInfo(boardIn);
    }
    // Fix-ups run before anything reaches the caller, and header and info are written only when
    // every read has succeeded.
    ApplyReadingFixUps(h);
    header = std::move(h);
    info = b;
    return TFileResult::Success();
}

// This overload does not check Exists first, so a missing file is reported through OpenFailure.
TFileResult ReadJigsawRecords(const std::string& path, TJigsawHeader& header, TBoardInfo& info,
                              uint32_t boardColour) {
    TFileSource file(path);
    if (!file.IsOpen())
        return OpenFailure(file);
    return ReadJigsawRecords(file, header, info, boardColour);
}

TFileResult CheckJigsawLayout(TByteSource& source, const TJigsawHeader& header,
                              const TBoardInfo& info) {
    // The layout check accepts versions up to 20, beyond what IsPlayable allows outside developer
    // mode.
    if (header.Version < 1 || header.Version > HighestVersion)
        return TFileResult::LoadFailure(source.Name(), "It is not a jigsaw file (format version " +
                                                           std::to_string(header.Version) + ").");
    // Each step runs only if the previous one passed, so the first failure is the one returned;
    // the BMP is always measured, the JPEG only when its mark is set.
    TFileResult result = CheckBlocks(source, header, info);
    uint64_t bmpLength = 0;
    if (result.Ok())
        result = BmpExtent(source, header, bmpLength);
    if (result.Ok() && header.JpegMark == TJigsawHeader::JpegValue)
        result = CheckJpegEnds(source, header);
    return result;
}

TFileResult ReadJigsawBlocks(TByteSource& source, const TJigsawHeader& header,
                             const TBoardInfo& info, TJigsawBlocks& blocks, bool readMask) {
    const TBlockSizes sizes = BlockSizes(header, info);
    std::vector<uint8_t> bytes;
    std::string error;
    // A negative offset fails before the unsigned cast; any error left empty is reported as
    // TruncatedText.
    if (header.PiecesOffset < 0 || !ReadBytes(source, uint64_t(header.PiecesOffset),
                                              static_cast<size_t>(sizes.Total()), bytes, error))
        return TFileResult::ReadFailure(source.Name(), error.empty() ? TruncatedText : error);
    TJigsawBlocks read;
    TByteReader in(bytes.data(), bytes.size());
    // Blocks are decoded in file order (homes, states, tray of each piece, trays), each only when
    // BlockSizes counted it, so exactly sizes.Total() bytes are consumed.
    const size_t pieces = sizes.Homes ? header.PieceCount : 0;
    for (size_t i = 0; i < pieces; ++i)
        read.Homes.push_back(DecodePieceHome(in));
    for (size_t i = 0; sizes.States && i < header.PieceCount; ++i)
        read.States.push_back(DecodePieceState(in));
    for (size_t i = 0; sizes.TrayOfPiece && i < header.PieceCount; ++i)
        read.TrayOfPiece.push_back(in.U16());
    for (int i = 0; sizes.Trays && i < TrayRecordCount(info); ++i)
        read.Trays.push_back(DecodeTrayRecord(in));
    // The mask is read only on request and only when MaskSize is positive; ReadJigsawForPlay
    // passes false, so its Mask stays empty.
    if (readMask && header.MaskSize > 0 &&
        (header.MaskOffset < 0 || !ReadBytes(source, uint64_t(header.MaskOffset),
                                             size_t(header.MaskSize), read.Mask, error)))
        return TFileResult::ReadFailure(source.Name(), error.empty() ? TruncatedText : error);
    // blocks is replaced only once everything has been read.
    blocks = std::move(read);
    return TFileResult::Success();
}

TFileResult ReadJigsawPicture(TByteSource& source, const TJigsawHeader& header, bool firstOnly,
                              TMyBitmap& picture, int64_t maxPixels) {
    if (!WantsJpeg(header, firstOnly))
        return ReadBmp(source, header, picture, maxPixels);
    std::vector<uint8_t> stream;
    TFileResult result = ReadJpegBytes(source, header, stream);
    std::string error;
    // Decoding runs only if the bytes were read, and a decode failure is a load failure.
    if (result.Ok() && !DecodeJpegStream(stream.data(), stream.size(), picture, error, maxPixels))
        result = TFileResult::LoadFailure(source.Name(), error);
    return result;
}

TFileResult ReadJigsawPicture(const std::string& path, const TJigsawHeader& header, bool firstOnly,
                              TMyBitmap& picture) {
    TFileSource file(path);
    if (!file.IsOpen())
        return OpenFailure(file);
    return ReadJigsawPicture(file, header, firstOnly, picture);
}

TFileResult ReadJigsawPictureStream(TByteSource& source, const TJigsawHeader& header,
                                    bool firstOnly, std::vector<uint8_t>& stream, bool& isJpeg) {
    // Returns the raw stream without decoding it; isJpeg tells the caller which decoder the bytes
    // need.
    isJpeg = WantsJpeg(header, firstOnly);
    if (isJpeg)
        return ReadJpegBytes(source, header, stream);
    uint64_t length = 0;
    TFileResult result = BmpExtent(source, header, length);
    std::string error;
    if (result.Ok() &&
        !ReadBytes(source, uint64_t(header.PictureOffset), size_t(length), stream, error))
        result = TFileResult::ReadFailure(source.Name(), error);
    return result;
}

TFileResult ReadJigsawForPlay(const std::string& path, const TPlayChoices& choices,
                              TJigsawHeader& header, TBoardInfo& info, TJigsawBlocks& blocks) {
    TFileSource file(path);
    if (!file.IsOpen())
        return OpenFailure(file);
    TJigsawHeader h;
    // Work is done on the copies h, b and read, so a failure at any stage leaves header, info and
    // blocks as they were.
    TBoardInfo b = info;
    TFileResult result = ReadJigsawRecords(file, h, b, choices.BoardColour);
    if (result.Ok())
        result = CheckJigsawLayout(file, h, b);
    if (result.Ok())
        result = CheckPlayable(path, h, choices);
    TJigsawBlocks read;
    // A new game reads no saved pieces, so its blocks stay empty and RestoreUnrotatedSizes leaves
    // them so.
    if (result.Ok() && !choices.NewGame)
        result = ReadJigsawBlocks(file, h, b, read, false);
    if (!result.Ok())
        return result;
    // Choices are applied after every check, so CheckPlayable judged the file's own version before
    // it is set to 5.
    ApplyChoices(choices, h);
    // Sizes are swapped back to the unturned piece before the blocks reach the caller.
    RestoreUnrotatedSizes(read);
    header = std::move(h);
    info = b;
    blocks = std::move(read);
    return result;
}

std::string SavedGamePath(const std::string& jigsawPath) {
    // Only a dot after the last slash counts as an extension: "a/b.jig" gives "a/b.jss", "a.d/b"
    // gives "a.d/b.jss", and "x.jss" maps to itself.
    const size_t slash = jigsawPath.rfind('/');
    const size_t dot = jigsawPath.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? jigsawPath.substr(0, dot) : jigsawPath) + ".jss";
}
