#pragma once

#include "game/base/MyBitmap.h"
#include "game/board/Pieces.h"
#include "game/format/FileResult.h"
#include "game/format/JigsawBlocks.h"
#include "game/format/JigsawHeader.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/PieceImages.h"
#include "game/pieces/PieceMasks.h"
#include "game/pieces/PieceTemplate.h"

#include <string>
#include <vector>

// How a jigsaw is to be opened for play: the start-up choices of the file
// layer plus what the board decides.
struct TOpenRequest {
    TPlayChoices Choices;
    // 0 keeps the jigsaw's cut; else a new game is cut again with about this
    // many pieces and a fresh seed.
    int PieceCount = 0;
    // New game: the board view, over which the pieces are scattered.
    TRect BoardArea;
    int Outlines = OutlinesPaper; // the "Outlines" choice
    bool Rotation = false;        // the "Rotation" option
};

// Opening a jigsaw or saved game into pieces and writing pieces back to a
// file. Works on the board's piece set and shared records; the board object
// will own one of these. After a failed open the pieces are freed and the
// records may hold the failed file's values: the board goes back to the
// opening screen either way.
class TJigsawOpen {
  public:
    TJigsawOpen(TPieces& pieces, TBoardInfo& info, const TPieceTemplates& templates);
    TJigsawOpen(const TJigsawOpen&) = delete;
    TJigsawOpen& operator=(const TJigsawOpen&) = delete;

    // Reads the file, cuts it again from its seed, draws the board picture
    // at the play scale and cuts the piece images out of it. A new game is
    // scattered over the board area; a saved game puts its pieces back.
    TFileResult ReadJigsawFile(const std::string& path, const TOpenRequest& request);
    // Writes the open jigsaw with the piece home block and the two-plane mask
    // atlas made again from the seed; the board keeps its own atlas and
    // rectangles. `picture` is the full picture.
    TFileResult WriteJigsawFile(const std::string& path, const TMyBitmap& picture,
                                const TWriteRequest& request);

    TPieces& Pieces() { return FPieces; }
    TPieceMasks& Masks() { return FMasks; }
    TPieceImages& Images() { return FImages; }
    // The picture at BoardWidth x BoardHeight that the pieces are cut from.
    const TMyBitmap& BoardPicture() const { return FBoardPicture; }
    // Trays 1..TrayCount-1 of a saved game, as read.
    std::vector<TTrayRecord>& Trays() { return FTrays; }
    // The board rectangle (tray 0).
    const TRect& BoardArea() const { return FBoardArea; }
    int Outlines() const { return FOutlines; }
    // Another "Outlines" material for the open game: the masks and piece
    // images are made again from `picture` (the board picture as it is).
    void ChangeOutlines(int outlines, const TMyBitmap& picture);

  private:
    TFileResult Fail(const TFileResult& result);
    bool ApplyPieceCount(const TOpenRequest& request);
    bool TakeSavedState(const TJigsawBlocks& blocks);
    void PlaceSavedPieces();
    bool CutPieces(std::string& error);
    TFileResult LoadBoardPicture(const std::string& path);
    void StartNewGame(const TOpenRequest& request);

    TPieces& FPieces;
    TBoardInfo& FInfo;
    const TPieceTemplates& FTemplates;
    TPieceMasks FMasks;
    TPieceImages FImages;
    TMyBitmap FBoardPicture;
    std::vector<TTrayRecord> FTrays;
    TRect FBoardArea;
    int FOutlines = OutlinesPaper;
};

// The file write shared by the board and the make command: the piece home
// block and the two-plane atlas come from the seed (BuildFileAtlas), with
// each piece's colour key and turned box; the pieces' play state and `trays`
// go with PlayMode. The header's cell and mask fields are put back to what
// they were afterwards, also on failure.
TFileResult WritePiecesFile(const std::string& path, TPieces& pieces, TBoardInfo& info,
                            const std::vector<TTrayRecord>& trays, const TPieceTemplates& templates,
                            const TMyBitmap& picture, const TWriteRequest& request);
