/*
 * Rebuilds a jigsaw from a gift file. It reads the trailer and the embedded JPEG, rebuilds the
 * maker's settings from the trailer's fields, and can scale the picture down, then calls
 * MakeJigsawFile with the gift's creation time and templates. Each failure comes back as a
 * TFileResult naming the gift.
 */
#include "game/making/GiftJigsaw.h"

#include "game/base/MyBitmap.h"
#include "game/format/FileSource.h"
#include "game/format/JpegStream.h"
#include "game/making/MakeJigsaw.h"

#include <algorithm>

namespace {

// The picture scaled down to fit maxSide x maxSide when that still passes
// the maker's checks; otherwise as it is.
void FitPicture(TMyBitmap& picture, int32_t maxSide, const TMakeSettings& settings) {
    const int32_t w = picture.Width(), h = picture.Height();
    if (maxSide <= 0 || (w <= maxSide && h <= maxSide))
        return;
    // Example: 2000x1500 with maxSide 1000 gives f = 0.5 and a size of 1000x750. Each side is
    // rounded and kept at least 1.
    const double f = double(maxSide) / std::max(w, h);
    const int32_t fw = std::max(1, int32_t(w * f + 0.5)), fh = std::max(1, int32_t(h * f + 0.5));
    // The picture is resampled only if the smaller size still passes the checks; otherwise it is
    // cut at full size.
    if (CheckMakeSettings(settings, fw, fh).empty())
        picture.Resample(fw, fh);
}

} // namespace

TFileResult MakeJigsawFromGift(const std::string& giftPath, const std::string& jigsawPath,
                               TGift& gift, int32_t maxSide) {
    TFileSource source(giftPath);
    if (!source.IsOpen())
        return TFileResult::ReadFailure(giftPath, source.OpenError());
    std::string error;
    if (!ReadGift(source, gift, error)) {
        TFileResult result = TFileResult::LoadFailure(giftPath, error);
        // The result's message is replaced with the raw reader error.
        result.Message = error;
        return result;
    }
    const TGiftTrailer& t = gift.Trailer;
    std::vector<uint8_t> jpeg;
    if (!ReadGiftBlock(source, t.PictureStart, t.PictureLength, jpeg, error))
        return TFileResult::ReadFailure(giftPath, error);
    TMyBitmap picture;
    if (!DecodeJpegStream(jpeg.data(), jpeg.size(), picture, error))
        return TFileResult::LoadFailure(giftPath, error);

    // The piece count the jigsaw got is one its grid gives exactly, so
    // asking for it again chooses the same grid.
    TMakeSettings settings;
    settings.Pieces = t.PieceCount;
    settings.Style = t.Style;
    settings.Oddness = t.Oddness;
    settings.FunPieces = t.FunPieces;
    settings.Seed = t.Seed;
    settings.Title = t.Title;
    settings.Creator = t.Creator;
    settings.Notes = t.Notes;
    FitPicture(picture, maxSide, settings);
    // Mystery is set only after FitPicture, so the size check inside it runs with Mystery left at
    // its default.
    settings.Mystery = t.MysteryMode != 0;
    const std::string problem = CheckMakeSettings(settings, picture.Width(), picture.Height());
    if (!problem.empty())
        return TFileResult::LoadFailure(giftPath, problem);
    // The stored creation time and templates are passed along with the trailer's seed and style.
    return MakeJigsawFile(jigsawPath, picture, settings, t.CreatedAt, gift.Templates);
}
