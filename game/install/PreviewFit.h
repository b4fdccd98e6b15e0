#pragma once

#include "game/base/MyBitmap.h"

// Where the installer windows draw the picture being installed inside a
// box: fitted with its aspect ratio and centred, except that a margin under
// a tenth of the box is not worth keeping, so the picture is stretched to
// fill that direction instead.
TRect InstallPreviewRect(int32_t pictureWidth, int32_t pictureHeight, int32_t boxWidth,
                         int32_t boxHeight);
