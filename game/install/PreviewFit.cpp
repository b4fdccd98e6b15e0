/*
 * Scales the picture by the smaller of the two box-to-picture ratios, then centres it in the box.
 */
#include "game/install/PreviewFit.h"

#include <algorithm>

TRect InstallPreviewRect(int32_t pictureWidth, int32_t pictureHeight, int32_t boxWidth,
                         int32_t boxHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return {};
    const double scale =
        std::min(double(boxWidth) / pictureWidth, double(boxHeight) / pictureHeight);
    // For example, 400 x 360 in a 200 x 200 box scales by 0.5 to 200 x 180. Each margin of 10 is
    // under 20, so the height becomes 200.
    int32_t width = std::clamp(int32_t(pictureWidth * scale + 0.5), 1, boxWidth);
    int32_t height = std::clamp(int32_t(pictureHeight * scale + 0.5), 1, boxHeight);
    // Each side's margin against a tenth of the box (compared in tenths).
    if ((boxWidth - width) / 2 * 10 < boxWidth)
        width = boxWidth;
    if ((boxHeight - height) / 2 * 10 < boxHeight)
        height = boxHeight;
    const int32_t left = (boxWidth - width) / 2;
    const int32_t top = (boxHeight - height) / 2;
    return Rect(left, top, left + width, top + height);
}
