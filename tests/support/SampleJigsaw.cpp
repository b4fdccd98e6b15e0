/*
 * Builds sample jigsaw files for tests. Cut fills the maker's settings from a piece count, seed
 * and title. MakeJigsaw creates the path's parent folders, paints a width x height picture with
 * FillPicture and passes it, with the settings and creation date, to MakeJigsawFile.
 */
#include "tests/support/SampleJigsaw.h"

#include "tests/support/JigsawSamples.h"

#include <filesystem>

namespace Samples {

TMakeSettings Cut(int pieces, int32_t seed, std::string title) {
    TMakeSettings settings;
    settings.Pieces = pieces;
    settings.Seed = seed;
    settings.Title = std::move(title);
    return settings;
}

TFileResult MakeJigsaw(const std::string& path, const TMakeSettings& settings, int32_t width,
                       int32_t height, double made) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    TMyBitmap picture;
    FillPicture(picture, width, height);
    return MakeJigsawFile(path, picture, settings, made);
}

} // namespace Samples
