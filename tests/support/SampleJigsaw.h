#pragma once

#include "game/format/FileResult.h"
#include "game/making/MakeJigsaw.h"

#include <cstdint>
#include <string>

namespace Samples {

// The maker's settings for a sample: the piece count asked for, the seed
// and the title; everything else as the maker's defaults.
TMakeSettings Cut(int pieces, int32_t seed = 0, std::string title = {});

// A real jigsaw file, cut and written as the game makes one, of a width x
// height picture with the pattern of FillPicture; missing folders of the
// path are made first. `made` is the creation date (days since 1899).
[[nodiscard]] TFileResult MakeJigsaw(const std::string& path, const TMakeSettings& settings,
                                     int32_t width = 240, int32_t height = 180,
                                     double made = 45000.5);

} // namespace Samples
