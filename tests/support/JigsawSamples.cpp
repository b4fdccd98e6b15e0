/*
 * Builds the fixed sample jigsaw used by the file-layer tests: a header, board info and blocks
 * whose sizes agree with each other, a patterned picture, and small helpers to read, write and
 * decode file bytes. KeepAsFuzzSeed lets the same bytes be kept for the fuzzer.
 */
#include "tests/support/JigsawSamples.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace Samples {

void FillPicture(TMyBitmap& picture, int32_t width, int32_t height) {
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = picture.ScanLine(y);
        for (int32_t x = 0; x < width; ++x, p += 4) {
            // The first byte ramps from 0 to 255 across the width and the second down the rows;
            // max(1, width - 1) avoids dividing by zero for a one-pixel width.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
            // Two flat bands split at width / 2, so the left and right halves differ clearly.
            p[2] = static_cast<uint8_t>(x < width / 2 ? 40 : 200);
            p[3] = 255;
        }
    }
}

TJigsawHeader Header() {
    TJigsawHeader h;
    h.WriterVersion = "v1.0";
    h.Title = "Harbour at dawn";
    h.Creator = "Ada";
    h.Notes = "Line one\r\nLine two";
    h.Style = 2;
    h.RequestedPieces = 6;
    h.PieceCount = 6;
    // Columns times Rows gives the six pieces of PieceCount, and MaskWidth and MaskHeight are 3 x
    // 32 and 2 x 30, the grid of cells.
    h.Columns = 3;
    h.Rows = 2;
    h.Oddness = 4;
    h.Seed = 123456789;
    h.NextChunk = 7;
    h.PictureWidth = 64;
    h.PictureHeight = 48;
    h.BoardWidth = 64;
    h.BoardHeight = 48;
    h.CellWidth = 32;
    h.CellHeight = 30;
    h.MaskWidth = 96;
    h.MaskHeight = 60;
    h.FunPieces = 1;
    h.GhostCentreX = 0.25f;
    h.GhostCentreY = 0.75f;
    h.PlaySeconds = 321;
    return h;
}

TBoardInfo BoardInfo() {
    TBoardInfo b;
    b.FirstTrayShown = 2;
    b.TimerOn = 1;
    b.CountDown = 1;
    b.TimeLimit = 900;
    b.BoardColour = 0x00336699;
    b.TrayOrderCounter = 5;
    return b;
}

TJigsawBlocks Blocks(bool withPlayState) {
    TJigsawBlocks blocks;
    for (uint16_t i = 0; i < 6; ++i) {
        blocks.Homes.push_back(
            {uint16_t(i * 20), uint16_t(i * 10), uint16_t(25 + i), uint16_t(30 - i), 1000u + i});
        if (!withPlayState)
            continue;
        blocks.States.push_back({0.5 * i, 12.25 + i, int32_t(i / 2), uint16_t(4000 + i),
                                 uint8_t(i % 4), uint8_t(i % 2), 0, 1});
        blocks.TrayOfPiece.push_back(uint16_t(i % 3));
    }
    if (withPlayState) {
        blocks.Trays.push_back({1, 10, 20, 200, 150, 3, 0x00FF00, 1, "Edges"});
        blocks.Trays.push_back({2, 300, 40, 220, 160, 4, 0x0000FF, 0, "Sky \xC3\xA9t\xC3\xA9"});
    }
    // 2 x (96 / 8) x 60 = 1440 bytes, worked out from the header's MaskWidth and MaskHeight; a
    // change to either must be made here too.
    const size_t maskSize = 2 * (96 / 8) * 60;
    for (size_t i = 0; i < maskSize; ++i)
        blocks.Mask.push_back(static_cast<uint8_t>(i * 7));
    return blocks;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t o) {
    // Little-endian; at() throws std::out_of_range when the four bytes do not all lie inside b.
    return b.at(o) | (uint32_t(b.at(o + 1)) << 8) | (uint32_t(b.at(o + 2)) << 16) |
           (uint32_t(b.at(o + 3)) << 24);
}

uint16_t U16At(const std::vector<uint8_t>& b, size_t o) {
    return static_cast<uint16_t>(b.at(o) | (b.at(o + 1) << 8));
}

void KeepAsFuzzSeed(const std::vector<uint8_t>& bytes) {
    // Shared by every call in the process, so the seed names stay unique across tests.
    static int counter = 0;
    const char* folder = std::getenv("TESSERAMA_FUZZ_SEEDS");
    // An unset or empty variable writes nothing.
    if (folder && *folder)
        WriteFile(std::string(folder) + "/seed" + std::to_string(counter++), bytes);
}

} // namespace Samples
