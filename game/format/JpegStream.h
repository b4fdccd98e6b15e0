#pragma once

#include "game/format/BmpStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TMyBitmap;

// Quality of the full pictures the game converts to JPEG.
inline constexpr int JpegQuality = 90;

// Decodes a JPEG stream straight into the rows of a 32-bit bitmap (opaque
// alpha). A stream that ends early, lies about its size or claims a picture
// above maxPixels fails with error. On failure a bitmap of another size is
// left as it was; one that already had the picture's size is decoded into
// in place and may then hold part of the new picture.
bool DecodeJpegStream(const uint8_t* data, size_t size, TMyBitmap& bitmap, std::string& error,
                      int64_t maxPixels = MaxPicturePixels);

// Encodes a 32-bit bitmap as a baseline JPEG stream (alpha dropped).
bool EncodeJpegStream(const TMyBitmap& bitmap, int quality, std::vector<uint8_t>& out,
                      std::string& error);
