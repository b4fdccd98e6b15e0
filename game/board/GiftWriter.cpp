/*
 * Builds a gift file in memory by appending, in order, the player program, the jigsaw picture as
 * JPEG, the music, the skin as JPEG, the templates of the cut and finally the trailer. Each
 * block's start is the buffer size before it is appended, and its length is how much the buffer
 * grew. The trailer's offsets therefore count from the start of the file, player included. The
 * finished buffer is written atomically to the output path, which then gets execute permission.
 */
#include "game/board/GiftWriter.h"

#include "game/base/MyBitmap.h"
#include "game/format/ByteWriter.h"
#include "game/format/FileSource.h"
#include "game/format/JigsawReader.h"
#include "game/format/JpegStream.h"
#include "game/pieces/TemplateRecord.h"
#include "game/pieces/Templates.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/Product.h"

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <limits>

namespace {

// Checks for the JPEG start-of-image marker followed by the 0xFF that opens the next marker.
bool IsJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Loads a whole file into bytes, sizing the buffer from the source's reported size.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    TFileSource source(path);
    if (!source.IsOpen()) {
        error = source.OpenError();
        return false;
    }
    bytes.resize(size_t(source.Size()));
    return source.ReadAt(0, bytes.data(), bytes.size(), error);
}

// The jigsaw's full picture as a JPEG stream; a stored bitmap is converted.
bool AppendPicture(const TGiftRequest& r, std::vector<uint8_t>& out, std::string& error) {
    TFileSource source(r.JigsawPath);
    if (!source.IsOpen()) {
        error = source.OpenError();
        return false;
    }
    std::vector<uint8_t> stream;
    bool isJpeg = false;
    // A stored stream that is already JPEG is copied unchanged. Only otherwise is the picture
    // decoded and encoded again at JpegQuality.
    TFileResult read = ReadJigsawPictureStream(source, r.Header, false, stream, isJpeg);
    if (!read.Ok()) {
        error = read.Reason;
        return false;
    }
    if (isJpeg) {
        out.insert(out.end(), stream.begin(), stream.end());
        return true;
    }
    TMyBitmap picture;
    read = ReadJigsawPicture(source, r.Header, false, picture);
    if (!read.Ok()) {
        error = read.Reason;
        return false;
    }
    std::vector<uint8_t> jpeg;
    if (!EncodeJpegStream(picture, JpegQuality, jpeg, error))
        return false;
    out.insert(out.end(), jpeg.begin(), jpeg.end());
    return true;
}

// The skin as JPEG: a JPEG file goes in as it is, any other picture the
// loader reads is converted.
bool AppendSkin(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes, error))
        return false;
    if (IsJpeg(bytes)) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    }
    QImage image;
    TMyBitmap bitmap;
    // Both the Qt loader and the bitmap conversion must succeed; either failure gives the same
    // message.
    if (!image.loadFromData(bytes.data(), int(bytes.size())) || !bitmap.LoadFromRaster(image)) {
        error = "The skin picture could not be loaded.";
        return false;
    }
    std::vector<uint8_t> jpeg;
    if (!EncodeJpegStream(bitmap, JpegQuality, jpeg, error))
        return false;
    out.insert(out.end(), jpeg.begin(), jpeg.end());
    return true;
}

// The templates in the order this jigsaw's cut numbers them, all switched
// on, so that the player cuts the same shapes whatever it has installed.
TPieceTemplates CutTemplates(const TGiftRequest& r) {
    TJigsawHeader header = r.Header;
    TPieceTemplates list = TemplatesForCut(header, r.Templates);
    // Every template is marked enabled in the gift, whatever its state in the installed list.
    for (TPieceTemplate& t : list)
        t.Enabled = 1;
    return list;
}

int32_t Offset(const std::vector<uint8_t>& out) {
    // An offset is the current buffer length, held as the int32_t width that the trailer stores.
    return static_cast<int32_t>(out.size());
}

std::string Extension(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    // Keeps at most four characters, dot included, which is the room of MusicExtension: ".mp3"
    // stays as it is, ".flac" becomes ".fla".
    return ext.substr(0, 4);
}

void FillTrailer(const TGiftRequest& r, TGiftTrailer& t) {
    const TJigsawHeader& h = r.Header;
    t.WriterVersion = Product::Version;
    t.CreatedAt = r.Now;
    t.Title = h.Title;
    t.Creator = h.Creator;
    t.Notes = h.Notes;
    t.NotesEnd = h.Reserved1200[0];
    // A board colour of 0 marks a screen saver: a black gift board is kept as
    // the next colour up, which looks the same.
    t.BoardColour = r.ScreenSaver ? 0 : std::max<uint32_t>(r.BoardColour, 1);
    t.PieceCount = h.PieceCount;
    t.Oddness = h.Oddness;
    t.Seed = h.Seed;
    t.IntroText = r.Intro.Text;
    t.EndingText = r.Ending.Text;
    t.IntroFont = r.Intro.Font;
    t.EndingFont = r.Ending.Font;
    t.IntroColour = r.Intro.Colour;
    t.EndingColour = r.Ending.Colour;
    t.IntroAlignment = r.Intro.Alignment;
    t.EndingAlignment = r.Ending.Alignment;
    t.Style = h.Style;
    t.OutlinesIndex = r.Outlines;
    // Rotation and mystery mode are stored as -1 for on and 0 for off.
    t.Rotation = r.Rotation ? -1 : 0;
    t.FunPieces = h.FunPieces;
    t.MysteryMode = r.Mystery ? -1 : 0;
}

TFileResult NotCreated(const std::string& path, const std::string& reason) {
    TFileResult result = TFileResult::LoadFailure(path, reason);
    // A non-empty reason follows the fixed "could not be created" text after a space.
    result.Message = GiftNotCreatedText(path) + (reason.empty() ? "" : " " + reason);
    return result;
}

} // namespace

std::string GiftNotCreatedText(const std::string& path) {
    return "Jigsaw Gift file " + path + " could not be created.";
}

std::string GiftSavedText(const std::string& path) {
    return "Jigsaw Gift file successfully saved as " + path;
}

std::string GiftFileName(const std::string& jigsawPath) {
    const std::string name = std::filesystem::path(jigsawPath).filename().string();
    // Cut at the first dot. A name without one stays whole, because find returns npos and substr
    // then takes everything.
    return name.substr(0, name.find('.'));
}

TFileResult WriteGiftFile(const TGiftRequest& r) {
    std::string error;
    std::vector<uint8_t> out;
    // The player's bytes start the gift, so the picture's offset equals the player's size.
    if (!ReadWhole(r.PlayerPath, out, error))
        return TFileResult::ReadFailure(r.PlayerPath, error);

    TGiftTrailer t;
    FillTrailer(r, t);
    t.PictureStart = Offset(out);
    if (!AppendPicture(r, out, error))
        return NotCreated(r.OutputPath, error);
    t.PictureLength = Offset(out) - t.PictureStart;

    t.MusicStart = Offset(out);
    // Without music, MusicLength comes out as 0 and the extension stays empty.
    if (!r.MusicPath.empty()) {
        std::vector<uint8_t> music;
        if (!ReadWhole(r.MusicPath, music, error))
            return NotCreated(r.OutputPath, error);
        out.insert(out.end(), music.begin(), music.end());
        t.MusicExtension = Extension(r.MusicPath);
    }
    t.MusicLength = Offset(out) - t.MusicStart;

    t.SkinStart = Offset(out);
    // Without a skin, SkinLength comes out as 0.
    if (!r.SkinPath.empty() && !AppendSkin(r.SkinPath, out, error))
        return NotCreated(r.OutputPath, error);
    t.SkinLength = Offset(out) - t.SkinStart;

    t.TemplatesStart = Offset(out);
    const TPieceTemplates templates = CutTemplates(r);
    t.TemplateCount = static_cast<int32_t>(templates.size());
    TByteWriter writer(out);
    // The template block ends where the trailer begins, which is how the reader works out the
    // block's size.
    TTemplates::WriteAll(writer, templates);
    // Offsets are int32 on disk.
    if (out.size() > size_t(std::numeric_limits<int32_t>::max()))
        return NotCreated(r.OutputPath, "The gift would be larger than 2 GB.");
    // Appended last, so the trailer is the final Size bytes of the file.
    EncodeGiftTrailer(t, writer);

    if (!WriteFileAtomically(r.OutputPath, out, error))
        return TFileResult::WriteFailure(r.OutputPath, error);
    // A failure to add the execute bits is ignored: the file has been written and the result is
    // still success.
    std::error_code ignored;
    std::filesystem::permissions(r.OutputPath,
                                 std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ignored);
    return TFileResult::Success();
}
