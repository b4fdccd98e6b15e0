#include "game/install/PackJigsaw.h"

#include "game/format/BmpStream.h"
#include "game/format/ByteWriter.h"
#include "game/format/FileSource.h"
#include "game/format/JigsawBlocks.h"
#include "game/format/JpegStream.h"
#include "game/format/Thumbnail.h"
#include "game/install/BuildCut.h"
#include "game/install/PackList.h"
#include "game/making/MakeJigsaw.h"
#include "game/pieces/Cutter.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/CodePage.h"
#include "game/platform/Product.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a regular file is read: a FIFO or a device named as a picture would
// block the install or never end.
bool ReadSource(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    TFileSource in(path);
    if (!in.IsOpen()) {
        error = in.OpenError();
        return false;
    }
    if (in.Size() > TPackJigsaw::SourceLimit) {
        error = "The picture file is too large.";
        return false;
    }
    bytes.resize(static_cast<size_t>(in.Size()));
    return in.ReadAt(0, bytes.data(), bytes.size(), error);
}

// Readers take the JPEG stream from its offset to the end of the file and
// want it to end with the end-of-image marker; bytes some cameras leave
// after that marker are dropped.
bool TrimAfterEndMarker(std::vector<uint8_t>& jpeg) {
    for (size_t end = jpeg.size(); end >= 4; --end) {
        if (jpeg[end - 2] == 0xFF && jpeg[end - 1] == 0xD9) {
            jpeg.resize(end);
            return true;
        }
    }
    return false;
}

bool WantsJpeg(int version) {
    return !(version >= 1 && version <= 3);
}

// A rename over a file ignores its permissions, but a file nobody may write
// to was made read-only on purpose and is not replaced.
bool ProtectedTarget(const std::string& target, std::string& error) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return false;
    if (::access(target.c_str(), W_OK) == 0 && (status.st_mode & 0222) != 0)
        return false;
    error = std::strerror(EACCES);
    return true;
}

// Adds a row of bytes to 16-bit sums. Blocks of a fixed length let the
// compiler vectorise the loop at every optimisation level we build with.
void AddRow(const uint8_t* __restrict p, size_t count, uint16_t* __restrict sums) {
    constexpr size_t Block = 64;
    size_t i = 0;
    for (; i + Block <= count; i += Block)
        for (size_t j = 0; j < Block; ++j)
            sums[i + j] = uint16_t(sums[i + j] + p[i + j]);
    for (; i < count; ++i)
        sums[i] = uint16_t(sums[i] + p[i]);
}

// Each output pixel averages the source pixels whose whole positions fall in
// its share of the picture: one pass over a large picture in integer sums.
// The rows of an output row are summed first, then each output pixel's
// columns. 16-bit sums hold up to 257 rows of 255.
void BoxShrink(const TMyBitmap& picture, int32_t width, int32_t height, TMyBitmap& out) {
    const int32_t w = picture.Width(), h = picture.Height();
    assert(width > 0 && height > 0 && w >= width && h >= height && h / height < 257);
    std::vector<int32_t> columnStart(size_t(width) + 1);
    for (int32_t x = 0; x <= width; ++x)
        columnStart[size_t(x)] = int32_t(int64_t(x) * w / width);
    out.SetSize(width, height);
    const size_t rowBytes = size_t(w) * 4;
    std::vector<uint16_t> sums(rowBytes);
    for (int32_t oy = 0; oy < height; ++oy) {
        const int32_t y0 = int32_t(int64_t(oy) * h / height);
        const int32_t y1 = int32_t(int64_t(oy + 1) * h / height);
        std::fill(sums.begin(), sums.end(), uint16_t(0));
        for (int32_t y = y0; y < y1; ++y)
            AddRow(picture.ScanLine(y), rowBytes, sums.data());
        uint8_t* q = out.ScanLine(oy);
        const uint32_t rows = uint32_t(y1 - y0);
        for (int32_t ox = 0; ox < width; ++ox, q += 4) {
            const int32_t x0 = columnStart[size_t(ox)], x1 = columnStart[size_t(ox) + 1];
            const uint16_t* s = &sums[size_t(x0) * 4];
            uint32_t b = 0, g = 0, r = 0;
            for (int32_t x = x0; x < x1; ++x, s += 4) {
                b += s[0];
                g += s[1];
                r += s[2];
            }
            const float scale = 1.0f / float(rows * uint32_t(x1 - x0));
            q[0] = uint8_t(float(b) * scale + 0.5f);
            q[1] = uint8_t(float(g) * scale + 0.5f);
            q[2] = uint8_t(float(r) * scale + 0.5f);
            q[3] = 255;
        }
    }
}

} // namespace

// A picture at least twice the wanted size is averaged in whole pixels, in
// one pass: an area resample with fractional weights of all its pixels
// would cost half a JPEG decode.
void TPackJigsaw::Shrink(const TMyBitmap& picture, int32_t width, int32_t height, TMyBitmap& out) {
    const int32_t w = picture.Width(), h = picture.Height();
    if (w >= 2 * width && h >= 2 * height && h / height < 257)
        BoxShrink(picture, width, height, out);
    else
        ResampleArea(picture, picture.BoundsRect(), width, height, out);
}

void TPackJigsaw::MakeThumbnail(const TMyBitmap& picture, TMyBitmap& thumbnail) {
    const TThumbnailSize size = FitThumbnailSize(picture.Width(), picture.Height());
    Shrink(picture, size.Width, size.Height, thumbnail);
}

bool TPackJigsaw::Load(const std::string& sourcePath, std::string& error) {
    // The last picture's memory stays: pictures of one pack often share a
    // size, and one of the same size is decoded in place without fresh pages.
    FJpeg.clear();
    FKeepSource = false;
    if (!ReadSource(sourcePath, FJpeg, error)) {
        Clear();
        return false;
    }
    if (FJpeg.size() < 4 || FJpeg[0] != 0xFF || FJpeg[1] != 0xD8) {
        error = "It is not a JPEG picture.";
        Clear();
        return false;
    }
    if (!DecodeJpegStream(FJpeg.data(), FJpeg.size(), FPicture, error)) {
        Clear();
        return false;
    }
    FKeepSource = TrimAfterEndMarker(FJpeg);
    const bool tooLarge =
        FPicture.Width() > TCutter::MaxMaskSide || FPicture.Height() > TCutter::MaxMaskSide;
    if (!FKeepSource || tooLarge)
        return Reencode(error);
    return true;
}

// A picture too large to cut is made to fit, and a stream the file format
// cannot carry as it is is compressed again.
bool TPackJigsaw::Reencode(std::string& error) {
    const int32_t side = TCutter::MaxMaskSide;
    if (FPicture.Width() > side || FPicture.Height() > side) {
        const double scale =
            std::min(double(side) / FPicture.Width(), double(side) / FPicture.Height());
        const int32_t w = std::clamp(int32_t(FPicture.Width() * scale), 1, side);
        const int32_t h = std::clamp(int32_t(FPicture.Height() * scale), 1, side);
        TMyBitmap smaller;
        ResampleArea(FPicture, FPicture.BoundsRect(), w, h, smaller);
        FPicture.Assign(smaller, true);
    }
    FKeepSource = false;
    if (!EncodeJpegStream(FPicture, JpegQuality, FJpeg, error)) {
        Clear();
        return false;
    }
    return true;
}

void TPackJigsaw::Clear() {
    FPicture.SetSize(0, 0);
    FJpeg.clear();
    FJpeg.shrink_to_fit();
    FKeepSource = false;
}

std::string TPackJigsaw::Prepare(const TPackRecord& record, const TPackStyle& style, double now,
                                 TJigsawHeader& header, TBoardInfo& info) const {
    TMakeSettings settings;
    settings.Pieces = record.RequestedPieces;
    settings.Oddness = record.Oddness;
    settings.Style = record.Style;
    settings.Seed = record.Seed;
    settings.FunPieces = 1; // one twentieth of the pieces
    settings.Creator = Creator;
    if (style.ConvertTexts) {
        settings.Title = CodePage::CutUtf8(CodePage::Cp1252ToUtf8(record.Title), 64);
        settings.Notes = CodePage::CutUtf8(CodePage::Cp1252ToUtf8(record.Notes), 1023);
    } else {
        settings.Title = record.Title.substr(0, 64);
        settings.Notes = record.Notes.substr(0, 1023);
    }
    std::string problem = CheckMakeSettings(settings, FPicture.Width(), FPicture.Height());
    if (!problem.empty())
        return problem;
    TJigsawHeader h;
    SetUpNewJigsaw(h, FPicture.Width(), FPicture.Height(), settings, now);
    problem = TCutter::CheckCutSettings(h, h.Style, false);
    if (!problem.empty())
        return problem;
    h.Version = style.Version;
    h.WriterVersion = style.WriterVersion.empty() ? Product::Version : style.WriterVersion;
    h.ColourDepth = style.ColourDepth;
    h.Reserved4388 = style.Company;
    h.Reserved4322 = 1;
    header = std::move(h);

    info = TBoardInfo{};
    info.TraysOffset = 0;
    info.TrayOfPieceOffset = 0;
    info.TrayCount = 0;
    info.FirstTrayShown = 1;
    info.TimerOn = 0;
    info.CountDown = 0;
    info.TimeUp = 0;
    info.TimeLimit = 600;
    info.TrayOrderCounter = 0;
    info.BoardColour = 0xFFFFFFu - AverageColour(FPicture);
    return {};
}

TFileResult TPackJigsaw::Write(const std::string& target, TJigsawHeader& header,
                               const TBoardInfo& info) const {
    return WriteFile(target, header, info, nullptr);
}

TFileResult TPackJigsaw::WriteWithPieces(const std::string& target, TJigsawHeader& header,
                                         const TBoardInfo& info) const {
    if (FPicture.Width() <= 0)
        return TFileResult::WriteFailure(target, "No picture is loaded.");
    TFileAtlas atlas;
    std::string error;
    if (!CutForBuild(header, FPicture, atlas, error))
        return TFileResult::WriteFailure(target, error);
    return WriteFile(target, header, info, &atlas);
}

TFileResult TPackJigsaw::WriteFile(const std::string& target, TJigsawHeader& header,
                                   const TBoardInfo& info, const TFileAtlas* pieces) const {
    std::string error;
    if (FPicture.Width() <= 0)
        return TFileResult::WriteFailure(target, "No picture is loaded.");
    if (ProtectedTarget(target, error))
        return TFileResult::WriteFailure(target, error);
    TJigsawHeader h = header;
    std::vector<uint8_t> bytes(RecordsSize); // records follow once the offsets are known
    TByteWriter out(bytes);
    h.PiecesOffset = RecordsSize;
    h.ProgressOffset = 0;
    h.MaskSize = 0;
    if (pieces) {
        assert(pieces->Homes.size() == h.PieceCount &&
               pieces->Mask.size() == size_t(pieces->MaskSize));
        for (const TPieceHome& home : pieces->Homes)
            EncodePieceHome(home, out, false);
    }
    h.MaskOffset = static_cast<int32_t>(out.Position());
    if (pieces) {
        out.Bytes(pieces->Mask.data(), pieces->Mask.size());
        pieces->ApplyTo(h);
    }
    h.PictureOffset = static_cast<int32_t>(out.Position());
    if (WantsJpeg(h.Version)) {
        h.JpegMark = TJigsawHeader::JpegValue;
        TMyBitmap thumbnail;
        MakeThumbnail(FPicture, thumbnail);
        const std::vector<uint8_t> bmp = WriteBmpStream(thumbnail);
        out.Bytes(bmp.data(), bmp.size());
        h.JpegOffset = static_cast<int32_t>(out.Position());
        out.Bytes(FJpeg.data(), FJpeg.size());
    } else {
        h.JpegMark = 0;
        h.JpegOffset = 0;
        const std::vector<uint8_t> bmp = WriteBmpStream(FPicture);
        out.Bytes(bmp.data(), bmp.size());
    }
    if (bytes.size() > size_t(INT32_MAX))
        return TFileResult::WriteFailure(target, "The picture is too large for a jigsaw file.");
    TJigsawHeader stored = h;
    stored.SavedAt += SavedAtOffset;
    std::vector<uint8_t> records;
    TByteWriter recordsOut(records);
    EncodeJigsawHeader(stored, recordsOut);
    EncodeBoardInfo(info, recordsOut);
    std::memcpy(bytes.data(), records.data(), records.size());
    if (!WriteFileAtomically(target, bytes, error))
        return TFileResult::WriteFailure(target, error);
    header = std::move(h);
    return TFileResult::Success();
}

uint32_t TPackJigsaw::AverageColour(const TMyBitmap& picture) {
    uint64_t sums[3] = {};
    uint64_t count = 0;
    for (int32_t y = 0; y < picture.Height(); y += 10) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < picture.Width(); x += 10) {
            const uint8_t* p = row + size_t(x) * 4; // blue, green, red, alpha
            sums[0] += p[2];
            sums[1] += p[1];
            sums[2] += p[0];
            ++count;
        }
    }
    if (count == 0)
        return 0;
    const uint32_t r = uint32_t(sums[0] / count), g = uint32_t(sums[1] / count),
                   b = uint32_t(sums[2] / count);
    return r | (g << 8) | (b << 16);
}
