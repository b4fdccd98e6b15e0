/*
 * Converts MaxPicturePixels at four bytes per pixel into whole megabytes and sets Qt's
 * image-reader allocation limit to that figure.
 */
#include "game/pieces/PictureLimit.h"

#include "game/format/BmpStream.h"

#include <QImageReader>

int GamePictureMegabytes() {
    constexpr int64_t BytesPerPixel = 4; // the readers decode to 32 bits
    return static_cast<int>(MaxPicturePixels * BytesPerPixel >> 20);
}

void AllowGamePictureSizes() {
    QImageReader::setAllocationLimit(GamePictureMegabytes());
}
