/*
 * Writes jigsaw and saved-game files in one piece. WriteJigsawFile reserves room for the records
 * at the start of an in-memory buffer. It appends the blocks and then the pictures, noting each
 * start offset in copies of the header and board info. It then encodes those records over the
 * reserved room and hands the buffer to WriteFileAtomically; the caller's records change only
 * after that succeeds. SaveGame takes the full picture from an existing file and passes it on, and
 * UpdateJigsawHeader replaces only the encoded header.
 */
#include "game/format/JigsawWriter.h"

#include "game/base/MyBitmap.h"
#include "game/format/BmpStream.h"
#include "game/format/ByteWriter.h"
#include "game/format/FileSource.h"
#include "game/format/JigsawReader.h"
#include "game/format/JpegStream.h"
#include "game/format/Thumbnail.h"
#include "game/platform/AtomicFile.h"

#include <cassert>
#include <climits>
#include <cstring>

namespace {

// Compares the last four characters of the name after the final '/', lowercased, with ".jsm":
// "a/B.JSM" counts; a shorter name or a ".jss" file does not.
bool IsJigsawPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() < 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".jsm";
}

// Versions 1 to 3 store only the BMP picture; every other value, 0 and negatives included, gets a
// thumbnail BMP followed by a JPEG.
bool WantsJpeg(int version) {
    return !(version >= 1 && version <= 3);
}

// The thumbnail of a jigsaw or a finished game is the picture; an
// unfinished saved game shows its board.
void MakeThumbnail(const std::string& path, const TJigsawHeader& h, const TMyBitmap& picture,
                   const TWriteRequest& request, TMyBitmap& thumbnail) {
    const TMyBitmap* board = request.BoardImage;
    // The board view is used only for a file that is not a .jsm, is not Completed and has a
    // non-empty board image; anything else falls back to the picture.
    const bool showBoard =
        !IsJigsawPath(path) && !h.Completed && board && board->Width() > 0 && board->Height() > 0;
    if (showBoard)
        MakeBoardThumbnail(*board, thumbnail);
    else
        MakeFitThumbnail(picture, thumbnail);
}

void WriteBlocks(TByteWriter& out, TJigsawHeader& h, TBoardInfo& info, const TJigsawBlocks& blocks,
                 bool playMode) {
    // Each offset is the buffer position just before its block, and the buffer already holds the
    // reserved record bytes, so positions are file offsets; blocks go in the order readers take
    // them.
    h.PiecesOffset = static_cast<int32_t>(out.Position());
    for (const TPieceHome& home : blocks.Homes)
        EncodePieceHome(home, out, h.Version < 0);
    h.ProgressOffset = 0;
    if (playMode) {
        h.ProgressOffset = static_cast<int32_t>(out.Position());
        for (const TPieceState& state : blocks.States)
            EncodePieceState(state, out);
        info.TrayOfPieceOffset = static_cast<uint32_t>(out.Position());
        for (uint16_t tray : blocks.TrayOfPiece)
            out.U16(tray);
        info.TraysOffset = static_cast<uint32_t>(out.Position());
        // One more than the tray records written: three trays give a TrayCount of 4.
        info.TrayCount = static_cast<uint16_t>(blocks.Trays.size() + 1);
        for (const TTrayRecord& tray : blocks.Trays)
            EncodeTrayRecord(tray, out);
    } else {
        // Without play state no tray blocks follow; offsets left from an
        // earlier saved game would point readers at the mask atlas.
        info.TrayOfPieceOffset = 0;
        info.TraysOffset = 0;
    }
    // The mask atlas always comes last; an empty mask still gets MaskOffset at the current
    // position and MaskSize 0.
    h.MaskOffset = static_cast<int32_t>(out.Position());
    h.MaskSize = static_cast<int32_t>(blocks.Mask.size());
    out.Bytes(blocks.Mask.data(), blocks.Mask.size());
}

bool WritePictures(const std::string& path, TByteWriter& out, TJigsawHeader& h,
                   const TMyBitmap& picture, const TWriteRequest& request, std::string& error) {
    // In the JPEG case this points at the thumbnail BMP, so a reader asking for the first picture
    // only gets the thumbnail.
    h.PictureOffset = static_cast<int32_t>(out.Position());
    if (!WantsJpeg(h.Version)) {
        h.JpegMark = 0;
        const std::vector<uint8_t> bmp = WriteBmpStream(picture);
        out.Bytes(bmp.data(), bmp.size());
        return true;
    }
    h.JpegMark = TJigsawHeader::JpegValue;
    TMyBitmap thumbnail;
    MakeThumbnail(path, h, picture, request, thumbnail);
    const std::vector<uint8_t> bmp = WriteBmpStream(thumbnail);
    out.Bytes(bmp.data(), bmp.size());
    h.JpegOffset = static_cast<int32_t>(out.Position());
    // A stored stream is copied unchanged; the picture then only feeds the thumbnail and is not
    // compressed again.
    if (request.PictureJpeg) {
        out.Bytes(request.PictureJpeg->data(), request.PictureJpeg->size());
        return true;
    }
    std::vector<uint8_t> jpeg;
    if (!EncodeJpegStream(picture, JpegQuality, jpeg, error))
        return false;
    out.Bytes(jpeg.data(), jpeg.size());
    return true;
}

// Offsets are 32-bit signed: nothing may start beyond 2 GiB.
bool FitsTheFormat(const TMyBitmap& picture, const TJigsawBlocks& blocks) {
    // Estimate made before building anything: the picture at three bytes per pixel plus the mask
    // and a fixed margin; the real size is checked once the buffer is complete.
    const uint64_t bmp = uint64_t(picture.Width()) * uint64_t(picture.Height()) * 3;
    return blocks.Mask.size() + bmp + 65536ull * 64 < uint64_t(INT32_MAX);
}

void PatchRecords(std::vector<uint8_t>& bytes, const TJigsawHeader& h, const TBoardInfo& info) {
    std::vector<uint8_t> records;
    TByteWriter out(records);
    EncodeJigsawHeader(h, out);
    EncodeBoardInfo(info, out);
    std::memcpy(bytes.data(), records.data(), records.size());
}

} // namespace

int16_t ChooseWriteVersion(const std::string& path, int saveFilter) {
    // A path that is not a .jsm always gets 5 whatever the filter; for a .jsm, filter 2 gives 4, 3
    // gives 3, 4 gives 1 and any other filter gives 5.
    if (!IsJigsawPath(path))
        return 5;
    switch (saveFilter) {
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 1;
    default:
        return 5;
    }
}

TFileResult WriteJigsawFile(const std::string& path, TJigsawHeader& header, TBoardInfo& info,
                            const TJigsawBlocks& blocks, const TMyBitmap& picture,
                            const TWriteRequest& request) {
    assert(blocks.Homes.empty() || blocks.Homes.size() == header.PieceCount);
    assert(!request.PlayMode || (blocks.States.size() == header.PieceCount &&
                                 blocks.TrayOfPiece.size() == header.PieceCount));
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return TFileResult::WriteFailure(path, "The picture is empty.");
    if (!FitsTheFormat(picture, blocks))
        return TFileResult::WriteFailure(path, "The picture is too large for a jigsaw file.");
    // All changes go to these copies, so every failure return leaves the caller's header and info
    // untouched.
    TJigsawHeader h = header;
    TBoardInfo b = info;
    h.SavedAt = request.Now + SavedAtOffset;
    // A negative version stays as it is and also selects the home encoding in WriteBlocks; other
    // versions are replaced by the choice for path and filter.
    if (h.Version >= 0)
        h.Version = ChooseWriteVersion(path, request.SaveFilter);
    h.ViewLayout = 2;
    h.ViewMark = h.Version >= 5 ? TJigsawHeader::ViewValue : 0;
    h.Reserved4322 = 1;
    h.Reserved4323.clear();
    h.Reserved4388.clear();

    std::vector<uint8_t> bytes(RecordsSize); // records follow once the offsets are known
    TByteWriter out(bytes);
    WriteBlocks(out, h, b, blocks, request.PlayMode);
    std::string error;
    if (!WritePictures(path, out, h, picture, request, error))
        return TFileResult::WriteFailure(path, error);
    if (bytes.size() > size_t(INT32_MAX))
        return TFileResult::WriteFailure(path, "The picture is too large for a jigsaw file.");
    PatchRecords(bytes, h, b);
    if (!WriteFileAtomically(path, bytes, error))
        return TFileResult::WriteFailure(path, error);

    // The file got SavedAt with SavedAtOffset added; the caller gets Now itself and keeps its own
    // Version even when the file holds another.
    h.SavedAt = request.Now;
    h.Version = header.Version;
    header = std::move(h);
    info = b;
    return TFileResult::Success();
}

TFileResult SaveGame(const std::string& target, const std::string& source, TJigsawHeader& header,
                     TBoardInfo& info, const TJigsawBlocks& blocks, TWriteRequest request) {
    // The request is a copy so PictureJpeg can point at the local stream, which outlives the
    // write. With firstOnly false the stream is the JPEG when header has JpegMark, else the BMP at
    // PictureOffset; it is decoded even when reused because the thumbnail needs pixels.
    TFileSource file(source);
    if (!file.IsOpen())
        return TFileResult::ReadFailure(source, file.OpenError());
    std::vector<uint8_t> stream;
    bool isJpeg = false;
    TFileResult result = ReadJigsawPictureStream(file, header, false, stream, isJpeg);
    if (!result.Ok())
        return result;
    TMyBitmap picture;
    std::string error;
    const bool decoded = isJpeg ? DecodeJpegStream(stream.data(), stream.size(), picture, error)
                                : ReadBmpStream(stream.data(), stream.size(), picture, error);
    if (!decoded)
        return TFileResult::LoadFailure(source, error);
    if (isJpeg)
        request.PictureJpeg = &stream;
    return WriteJigsawFile(target, header, info, blocks, picture, request);
}

TFileResult UpdateJigsawHeader(const std::string& path, const TJigsawHeader& header) {
    TFileSource file(path);
    if (!file.IsOpen())
        return TFileResult::WriteFailure(path, file.OpenError());
    std::vector<uint8_t> bytes(static_cast<size_t>(file.Size()));
    std::string error;
    if (!file.ReadAt(0, bytes.data(), bytes.size(), error))
        return TFileResult::WriteFailure(path, error);
    TJigsawHeader stored = header;
    // Only the header is encoded, not the board info; a file shorter than it is extended to hold
    // it.
    stored.SavedAt += SavedAtOffset;
    std::vector<uint8_t> records;
    TByteWriter out(records);
    EncodeJigsawHeader(stored, out);
    if (bytes.size() < records.size())
        bytes.resize(records.size());
    std::memcpy(bytes.data(), records.data(), records.size());
    if (!WriteFileAtomically(path, bytes, error))
        return TFileResult::WriteFailure(path, error);
    return TFileResult::Success();
}
