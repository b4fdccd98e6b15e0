#pragma once

#include "game/format/FileResult.h"
#include "game/format/JigsawBlocks.h"
#include "game/format/JigsawHeader.h"

#include <cstdint>
#include <string>
#include <vector>

class TMyBitmap;

// What the board supplies for a full write besides its records and blocks.
struct TWriteRequest {
    // 1-based index of the filter chosen in the "Save New Jigsaw" dialog:
    // "Jigsaws|*.jsm|Jigsaws (v3)|*.jsm|Jigsaws (v2)|*.jsm|Jigsaws (v1)|*.jsm".
    int SaveFilter = 1;
    // Playing (the board's mode 2): the play-state blocks are written.
    bool PlayMode = false;
    // The board as shown, for the thumbnail of an unfinished saved game.
    const TMyBitmap* BoardImage = nullptr;
    // The full picture's JPEG stream as stored in the source file; written
    // unchanged instead of compressing the picture again on every save.
    const std::vector<uint8_t>* PictureJpeg = nullptr;
    // Local date and time of the write, in days since 30 December 1899.
    double Now = 0;
};

// The format version a full write produces for this target and filter.
int16_t ChooseWriteVersion(const std::string& path, int saveFilter);

// Writes the whole file: records, blocks, mask atlas, first picture and,
// from version 4 on, the thumbnail and full picture as JPEG. The file
// appears complete or not at all; an old file at path stays as it was when
// the write fails. On success header and info take the written offsets and
// marks, SavedAt becomes Now and Version stays what it was; on failure they
// are unchanged.
TFileResult WriteJigsawFile(const std::string& path, TJigsawHeader& header, TBoardInfo& info,
                            const TJigsawBlocks& blocks, const TMyBitmap& picture,
                            const TWriteRequest& request);

// Saves the game at target, taking the full picture from source (the
// jigsaw, or the saved game itself) as described by header.
TFileResult SaveGame(const std::string& target, const std::string& source, TJigsawHeader& header,
                     TBoardInfo& info, const TJigsawBlocks& blocks, TWriteRequest request);

// Rewrites the first 4457 bytes of an existing file with header (SavedAt
// stored with its file offset), keeping the rest. Done through a complete
// copy renamed over the file, so a failure leaves the file as it was.
TFileResult UpdateJigsawHeader(const std::string& path, const TJigsawHeader& header);
