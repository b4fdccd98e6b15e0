/*
 * Makes a thumbnail for a jigsaw or saved game, preferring the saved game that sits beside a
 * jigsaw. Its header gives the progress figures, its stored picture is scaled down, and once play
 * has started a progress bar is painted along the bottom.
 */
#include "game/format/FileThumbnail.h"

#include "game/format/JigsawReader.h"
#include "game/format/Thumbnail.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

bool IsSavedGameName(const std::string& path) {
    // The extension is compared in lower case, so ".JSS" also counts.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".jss";
}

// The file that holds the progress to show: the saved game beside a jigsaw
// when there is one.
std::string FileToShow(const std::string& path) {
    if (IsSavedGameName(path))
        return path;
    const std::string saved = SavedGamePath(path);
    std::error_code error;
    // The error_code overload is used, so a failing check falls back to the jigsaw instead of
    // throwing.
    return std::filesystem::is_regular_file(saved, error) ? saved : path;
}

void FillBar(TMyBitmap& image, const TRect& r, uint32_t colour) {
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            image.SetPixel(x, y, colour);
}

void DrawProgress(TMyBitmap& image, const TFileThumbnail& shown) {
    constexpr uint32_t Track = 0xFF202020, Joined = 0xFF3CB44B, Gold = 0xFFE8B923;
    const int32_t w = image.Width(), h = image.Height();
    // The bar is about a fourteenth of the height, between 2 and 12 pixels: 100 pixels high gives
    // 7, and a picture 4 pixels high or less gets no bar.
    const int32_t bar = std::clamp(h / 14, 2, 12);
    if (h <= bar * 2)
        return;
    // At 37%, a 200-pixel width fills 74 pixels; a solved jigsaw fills the whole width in gold.
    const int32_t filled = shown.Solved ? w : w * std::clamp(shown.Percent, 0, 100) / 100;
    FillBar(image, Rect(0, h - bar, w, h), Track);
    FillBar(image, Rect(0, h - bar, filled, h), shown.Solved ? Gold : Joined);
}

} // namespace

TFileResult MakeFileThumbnail(const std::string& path, int size, TMyBitmap& thumbnail,
                              TFileThumbnail& shown) {
    const std::string file = FileToShow(path);
    TJigsawHeader header;
    TFileResult result = ReadJigsawHeader(file, header);
    if (!result.Ok())
        return result;
    if (!IsPlayable(header, true))
        return TFileResult::LoadFailure(file, "It is not a jigsaw this game reads.");
    // shown is filled before the mystery check and the picture read, so it holds the progress even
    // when those fail.
    shown = {};
    shown.Started = header.ProgressOffset != 0;
    shown.Solved = shown.Started && header.Completed != 0;
    if (header.PieceCount > 0)
        shown.Percent = int(std::lround(header.JoinedCount * 100.0 / header.PieceCount));
    // An unstarted mystery jigsaw is refused, but once it has been started its picture is shown.
    if (!shown.Started && header.MysteryMark == TJigsawHeader::MysteryValue)
        return TFileResult::LoadFailure(file, "A mystery jigsaw keeps its picture hidden.");
    TMyBitmap preview;
    result = ReadJigsawPicture(file, header, true, preview);
    if (!result.Ok())
        return result;
    const int32_t w = preview.Width(), h = preview.Height();
    if (w <= 0 || h <= 0)
        return TFileResult::LoadFailure(file, "The stored picture is empty.");
    // Pictures are only ever shrunk: 800×600 with size 128 gives scale 0.16 and 128×96, while
    // 100×80 stays as it is. A size below 1 counts as 1.
    const double scale = std::min(1.0, double(std::max(size, 1)) / std::max(w, h));
    const int32_t tw = std::max(1, int32_t(w * scale)), th = std::max(1, int32_t(h * scale));
    if (tw == w && th == h)
        thumbnail.Assign(preview, false);
    else
        ResampleArea(preview, Rect(0, 0, w, h), tw, th, thumbnail);
    if (shown.Started)
        DrawProgress(thumbnail, shown);
    return TFileResult::Success();
}
