#pragma once

#include "game/format/BmpStream.h"
#include "game/format/ByteSource.h"
#include "game/format/FileResult.h"
#include "game/format/JigsawBlocks.h"
#include "game/format/JigsawHeader.h"

#include <cstdint>
#include <string>
#include <vector>

class TMyBitmap;

// The reading side of the jigsaw file layer. Every reader checks sizes and
// offsets against the file before it uses them; a failure leaves the
// caller's records and pictures as they were.

// Reads the 4457 header bytes and applies the reading fix-ups. A file that
// does not exist gives Missing and leaves the header untouched.
TFileResult ReadJigsawHeader(const std::string& path, TJigsawHeader& header);

// Header and board record after the reading fix-ups. A file older than
// version 3 has no board record to read: it gets the old-file defaults with
// boardColour, and CountDown keeps the value info had.
TFileResult ReadJigsawRecords(TByteSource& source, TJigsawHeader& header, TBoardInfo& info,
                              uint32_t boardColour);
TFileResult ReadJigsawRecords(const std::string& path, TJigsawHeader& header, TBoardInfo& info,
                              uint32_t boardColour);

// Whether the records describe a jigsaw file whose parts lie inside it: a
// format version of 1 to 20, blocks and mask atlas within the file, a BMP
// stream at PictureOffset that ends inside it, and with JpegMark a complete
// JPEG stream from JpegOffset to the end.
TFileResult CheckJigsawLayout(TByteSource& source, const TJigsawHeader& header,
                              const TBoardInfo& info);

// The piece home, piece state, piece tray and tray blocks, read one after
// another from PiecesOffset as far as the records say they are present; the
// mask atlas from MaskOffset when readMask is set.
TFileResult ReadJigsawBlocks(TByteSource& source, const TJigsawHeader& header,
                             const TBoardInfo& info, TJigsawBlocks& blocks, bool readMask);

// One picture of the file described by header (that very file's header, as
// last read or written): the JPEG at JpegOffset when the header has JpegMark
// and firstOnly is false, else the BMP at PictureOffset.
TFileResult ReadJigsawPicture(TByteSource& source, const TJigsawHeader& header, bool firstOnly,
                              TMyBitmap& picture, int64_t maxPixels = MaxPicturePixels);
TFileResult ReadJigsawPicture(const std::string& path, const TJigsawHeader& header, bool firstOnly,
                              TMyBitmap& picture);
// The same picture as the stream stored in the file, undecoded.
TFileResult ReadJigsawPictureStream(TByteSource& source, const TJigsawHeader& header,
                                    bool firstOnly, std::vector<uint8_t>& stream, bool& isJpeg);

// The start-up choices of a game (the scale already converted to a
// percentage by the caller; 0 keeps the jigsaw's).
struct TPlayChoices {
    bool NewGame = true;
    int FunPieces = -1; // applied when >= 0
    int Style = 0;      // applied when > 0; 7 picks one of 1..6 at random
    int Scale = 0;
    int Difficulty = 0;
    uint32_t BoardColour = 11180151; // the board colour setting, for old files
    bool DeveloperMode = false;
};

// Whether the records describe a jigsaw this game plays: a playable format
// version, a grid that makes the piece count, a picture with a size, and a
// grid that the grid rule could have made for that picture.
TFileResult CheckPlayable(const std::string& name, const TJigsawHeader& header,
                          const TPlayChoices& choices);

// Opens a jigsaw or saved game for play: records with fix-ups and the
// choices applied, and for a saved game the play-state blocks with the
// pieces' boxes turned back. Cutting and drawing are the board's part.
TFileResult ReadJigsawForPlay(const std::string& path, const TPlayChoices& choices,
                              TJigsawHeader& header, TBoardInfo& info, TJigsawBlocks& blocks);

// The jigsaw path with its extension replaced by ".jss".
std::string SavedGamePath(const std::string& jigsawPath);
