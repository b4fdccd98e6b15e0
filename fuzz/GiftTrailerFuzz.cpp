// Feeds arbitrary bytes to the gift reader that the gift player and the game
// use. A gift it accepts must have its blocks in order inside the file,
// before the trailer, and templates the cutter can use.
#include "game/board/Gift.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemorySource source(data, size, "fuzz");
    TGift gift;
    std::string error;
    if (!ReadGift(source, gift, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const TGiftTrailer& t = gift.Trailer;
    const int64_t end = int64_t(gift.TrailerStart);
    if (gift.TrailerStart + TGiftTrailer::Size != size || t.PictureStart < 0 ||
        int64_t(t.PictureStart) + t.PictureLength > t.MusicStart ||
        int64_t(t.MusicStart) + t.MusicLength > t.SkinStart ||
        int64_t(t.SkinStart) + t.SkinLength > t.TemplatesStart || t.TemplatesStart > end)
        std::abort();
    if (gift.Templates.size() != size_t(t.TemplateCount))
        std::abort();
    for (const TPieceTemplate& one : gift.Templates)
        for (const auto& side : one.Sides)
            for (const TFloatPoint& p : side)
                if (!std::isfinite(p.X) || !std::isfinite(p.Y))
                    std::abort();
    std::vector<uint8_t> block;
    if (!ReadGiftBlock(source, t.PictureStart, t.PictureLength, block, error))
        std::abort();
    return 0;
}
