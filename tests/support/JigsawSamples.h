#pragma once

#include "game/base/MyBitmap.h"
#include "game/format/JigsawBlocks.h"
#include "game/format/JigsawHeader.h"

#include <cstdint>
#include <string>
#include <vector>

// Small jigsaws for the file layer's tests: a 3 x 2 grid with distinct
// values in every block, and pictures with a pattern that survives JPEG.
namespace Samples {

void FillPicture(TMyBitmap& picture, int32_t width, int32_t height);
TJigsawHeader Header(); // a 3 x 2 jigsaw of a 64 x 48 picture
TBoardInfo BoardInfo();
TJigsawBlocks Blocks(bool withPlayState);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset);
uint16_t U16At(const std::vector<uint8_t>& bytes, size_t offset);

// The files the tests write seed the fuzzer: with TESSERAMA_FUZZ_SEEDS set
// to a folder (fuzz/run.sh does), each one is also stored there.
void KeepAsFuzzSeed(const std::vector<uint8_t>& bytes);

} // namespace Samples
