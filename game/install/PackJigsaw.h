#pragma once

#include "game/base/MyBitmap.h"
#include "game/format/FileResult.h"
#include "game/format/JigsawHeader.h"

#include <cstdint>
#include <string>
#include <vector>

struct TFileAtlas;
struct TPackRecord;

// How the header of an installed jigsaw is filled: the game's installer and
// the stand-alone one differ in these fields only.
struct TPackStyle {
    int16_t Version = 5;
    std::string WriterVersion; // empty: the game's own version text
    int16_t ColourDepth = 32;
    std::string Company; // the reserved text at 4388
    // Titles and descriptions come in the pack's code page; build mode
    // stores them as they stand.
    bool ConvertTexts = true;
};

// One listed picture on its way to a ready-to-play jigsaw file: the source
// JPEG (kept as it is whenever the file format can hold it, so nothing is
// compressed twice), the decoded picture, and the file writer.
class TPackJigsaw {
  public:
    static constexpr const char* Creator = "Quorvane";
    // Sources larger than this are not read at all.
    static constexpr uint64_t SourceLimit = 256u << 20;

    // Reads and decodes the source. False with the reason when it is not a
    // JPEG picture this program can use.
    [[nodiscard]] bool Load(const std::string& sourcePath, std::string& error);
    void Clear();

    const TMyBitmap& Picture() const { return FPicture; }
    // Whether the written file carries the source's own JPEG bytes.
    bool KeepsSourceStream() const { return FKeepSource; }

    // Header and board record of the jigsaw for this record. Empty when the
    // record's numbers make a jigsaw of this picture; else the reason.
    std::string Prepare(const TPackRecord& record, const TPackStyle& style, double now,
                        TJigsawHeader& header, TBoardInfo& info) const;

    // Writes the jigsaw without pieces: records, then the thumbnail and the
    // JPEG (or, for versions 1 to 3, the whole picture as BMP). The file
    // appears whole or not at all; a read-only file is not replaced.
    TFileResult Write(const std::string& target, TJigsawHeader& header,
                      const TBoardInfo& info) const;
    // The same with the pieces of the installer's own cut stored: piece home
    // block and two-plane mask atlas before the pictures, in one write.
    TFileResult WriteWithPieces(const std::string& target, TJigsawHeader& header,
                                const TBoardInfo& info) const;

    // The picture's average colour over every 10th pixel in both
    // directions, as 0x00BBGGRR.
    static uint32_t AverageColour(const TMyBitmap& picture);

    // The picture resampled to width x height by area averaging (in whole
    // pixels for pictures at least twice that size, which is much faster).
    static void Shrink(const TMyBitmap& picture, int32_t width, int32_t height, TMyBitmap& out);
    // The picture fitted into 240 x 185, as stored before the JPEG.
    static void MakeThumbnail(const TMyBitmap& picture, TMyBitmap& thumbnail);

  private:
    bool Reencode(std::string& error);
    // Without pieces the offsets of the blocks and the atlas all point at
    // the first picture.
    TFileResult WriteFile(const std::string& target, TJigsawHeader& header, const TBoardInfo& info,
                          const TFileAtlas* pieces) const;

    TMyBitmap FPicture;
    std::vector<uint8_t> FJpeg;
    bool FKeepSource = false;
};
