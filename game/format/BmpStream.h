#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TMyBitmap;

// The largest picture a reader decodes (512 MiB of pixels), so that a small
// stream that claims a huge picture cannot exhaust memory.
inline constexpr int64_t MaxPicturePixels = int64_t(1) << 27;
// Enough leading bytes of a BMP stream for BmpStreamSize to work with.
inline constexpr size_t BmpHeadBytes = 14 + 124 + 12;

// The length of the Windows BMP stream that starts at data, from its
// headers: bfSize when it covers the pixel rows, else the end of the rows
// when bfSize is 0. False with error when the headers are unusable or claim
// more than size bytes can hold.
bool BmpStreamSize(const uint8_t* data, size_t size, uint64_t& length, std::string& error);

// Decodes a BMP stream of 1, 4, 8, 16, 24 or 32 bits per pixel (uncompressed
// or with bit fields) into a 32-bit bitmap with opaque alpha. On failure the
// bitmap is left as it was.
bool ReadBmpStream(const uint8_t* data, size_t size, TMyBitmap& bitmap, std::string& error,
                   int64_t maxPixels = MaxPicturePixels);

// A 24-bit bottom-up BMP stream of a 32-bit bitmap (alpha dropped).
std::vector<uint8_t> WriteBmpStream(const TMyBitmap& bitmap);
