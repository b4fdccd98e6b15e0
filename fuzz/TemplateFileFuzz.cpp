// Feeds arbitrary bytes to the piece template reader. A template it accepts
// must be safe to cut with: bounded sides of finite points inside its extent.
#include "game/pieces/TemplateReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TTemplateRead read = ReadTemplateText("fuzz", text);
    if (!read.Template) {
        if (read.Message("fuzz.asc").empty())
            std::abort();
        return 0;
    }
    const TPieceTemplate& t = *read.Template;
    if (!(t.Width > 0 && t.Height > 0 && std::isfinite(t.Width) && std::isfinite(t.Height)))
        std::abort();
    for (const auto& side : t.Sides) {
        if (side.size() > size_t(MaxSidePoints))
            std::abort();
        for (const TFloatPoint& p : side)
            if (!(p.X >= 0 && p.X <= t.Width && p.Y >= 0 && p.Y <= t.Height))
                std::abort();
    }
    (void)TemplateHeaderValue(t, "Title:");
    (void)TemplateNodeCount(t);
    return 0;
}
