/*
 * Opens a jigsaw or saved game into the board's pieces, and writes pieces back to a file.
 * ReadJigsawFile keeps a fixed order: read the header and blocks, cut a new grid for a new piece
 * count if one is asked for, create the pieces, take a saved game's state, give a new game random
 * turns, build the masks, load the board picture, cut the piece images from it, and then scatter a
 * new game or place a saved one. Any failing step goes through Fail, which frees the pieces,
 * clears the trays and empties the board picture. A write builds a separate file atlas from the
 * seed and lets the header hold that atlas's fields only for the length of the write.
 */
#include "game/board/JigsawOpen.h"

#include "game/base/Random.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

// Tray geometry: pieces lie in the tray less its title bar and frame.
constexpr int32_t TrayFrame = 8;
constexpr int32_t TrayTitle = 24;

// The inner area is inset by TrayFrame on the left, right and bottom and by TrayTitle at the top:
// a tray at (100, 50) of 200 x 150 gives (108, 74)-(292, 192).
TRect TrayInnerArea(const TTrayRecord& tray) {
    return Rect(tray.Left + TrayFrame, tray.Top + TrayTitle, tray.Left + tray.Width - TrayFrame,
                tray.Top + tray.Height - TrayFrame);
}

// The header's fields that describe the board's own mask atlas.
struct TAtlasFields {
    uint16_t CellWidth, CellHeight, MaskWidth, MaskHeight;
    int32_t MaskSize;

    // Taken before the header gets the file atlas's fields, so that Restore can put the board's
    // own values back.
    explicit TAtlasFields(const TJigsawHeader& h)
        : CellWidth(h.CellWidth), CellHeight(h.CellHeight), MaskWidth(h.MaskWidth),
          MaskHeight(h.MaskHeight), MaskSize(h.MaskSize) {}
    void Restore(TJigsawHeader& h) const {
        h.CellWidth = CellWidth;
        h.CellHeight = CellHeight;
        h.MaskWidth = MaskWidth;
        h.MaskHeight = MaskHeight;
        h.MaskSize = MaskSize;
    }
};

uint16_t ScaledSide(int scale, int side) {
    // Scale is a percentage; the product is taken in 64 bits and clamped to 1..65535 to fit
    // uint16_t: scale 150 on a side of 1001 gives 150150 / 100 = 1501.
    return static_cast<uint16_t>(std::clamp<int64_t>(int64_t(scale) * side / 100, 1, 65535));
}

} // namespace

TJigsawOpen::TJigsawOpen(TPieces& pieces, TBoardInfo& info, const TPieceTemplates& templates)
    : FPieces(pieces), FInfo(info), FTemplates(templates), FMasks(pieces.Header(), templates),
      FImages(pieces.Header(), pieces.Records()) {
    // Each time the images need maps rebuilt for a list of pieces, the masks are rebuilt for those
    // records with the current outlines and the header's style.
    FImages.RebuildMaps = [this](const std::vector<int>& list) {
        FMasks.Rebuild(FPieces.Records(), list, FOutlines, FPieces.Header().Style);
    };
}

TFileResult TJigsawOpen::Fail(const TFileResult& result) {
    FPieces.FreePieces();
    FTrays.clear();
    FBoardPicture.SetSize(0, 0);
    return result;
}

TFileResult TJigsawOpen::ReadJigsawFile(const std::string& path, const TOpenRequest& request) {
    // Any earlier game is freed first, so a failed open leaves none of its pieces behind.
    FPieces.FreePieces();
    FTrays.clear();
    FOutlines = request.Outlines;
    TJigsawBlocks blocks;
    TFileResult result = ReadJigsawForPlay(path, request.Choices, FPieces.Header(), FInfo, blocks);
    if (!result.Ok())
        return Fail(result);
    const bool newGame = request.Choices.NewGame;
    // Only a new game can be cut again; a saved game keeps the cut its records describe.
    if (newGame && !ApplyPieceCount(request))
        return Fail(TFileResult::LoadFailure(path, "It cannot be cut into that many pieces."));

    // The pieces are created after any new grid, so their number follows it.
    FPieces.CreatePieces();
    // A saved game's piece records must match the pieces just created, or the open fails.
    if (!newGame && !TakeSavedState(blocks))
        return Fail(TFileResult::LoadFailure(path, "Its piece records do not match its pieces."));
    FPieces.RotationOption = request.Rotation;
    FPieces.WoodOutlines = request.Outlines == OutlinesWood;
    // Turns come before the outlines: masks are rasterised as pieces lie.
    if (newGame)
        FPieces.RandomTurns(FPieces.AllPieces(), true);

    std::string error;
    if (!CutPieces(error))
        return Fail(TFileResult::LoadFailure(path, error));
    // The picture is loaded only after the cut has succeeded.
    result = LoadBoardPicture(path);
    if (!result.Ok())
        return Fail(result);
    FImages.SetOutlines(request.Outlines);
    if (request.Outlines == OutlinesWood)
        FImages.LoadWood();
    // The piece images are cut from the board picture through the mask atlas.
    FImages.DrawPieceImages(FBoardPicture, FMasks.Atlas());

    if (newGame)
        StartNewGame(request);
    else
        PlaceSavedPieces();
    // Edge classes and joined sides are worked out once every piece lies in its place.
    FPieces.ComputeEdgeClasses();
    FPieces.UpdateJoinedSides();
    return result;
}

// A recut keeps the play scale: the grid comes from the unscaled picture and
// the board sizes follow Scale again. The seed of the new cut is the
// generator's current one.
bool TJigsawOpen::ApplyPieceCount(const TOpenRequest& request) {
    // A count of 0 keeps the jigsaw's cut.
    if (request.PieceCount == 0)
        return true;
    if (request.PieceCount < 1 || request.PieceCount > 65535)
        return false;
    TJigsawHeader& h = FPieces.Header();
    // The grid is chosen for the unscaled picture, and the board sizes are then worked out from
    // Scale.
    TCutter::ChooseGrid(h, request.PieceCount, h.PictureWidth, h.PictureHeight);
    h.BoardWidth = ScaledSide(h.Scale, h.PictureWidth);
    h.BoardHeight = ScaledSide(h.Scale, h.PictureHeight);
    h.Seed = static_cast<int32_t>(Rng::Seed());
    return true;
}

bool TJigsawOpen::TakeSavedState(const TJigsawBlocks& blocks) {
    // The trays are taken only once the piece blocks have loaded.
    if (!FPieces.LoadBlocks(blocks))
        return false;
    FTrays = blocks.Trays;
    return true;
}

// Pieces of a tray go back into its inner area; pieces of the board, and of
// a tray the file does not describe, onto the saved board.
void TJigsawOpen::PlaceSavedPieces() {
    const TJigsawHeader& h = FPieces.Header();
    FBoardArea = Rect(0, 0, h.BoardAreaWidth, h.BoardAreaHeight);
    // An empty saved board area falls back to twice the board each way: a 400 x 300 board gives
    // 800 x 600.
    if (FBoardArea.IsEmpty())
        FBoardArea = Rect(0, 0, 2 * h.BoardWidth, 2 * h.BoardHeight);
    for (TFormPiece& piece : FPieces.Records()) {
        const auto tray = std::find_if(FTrays.begin(), FTrays.end(), [&](const TTrayRecord& t) {
            // Tray 0 never matches, so board pieces always go onto the board area; a piece whose
            // tray is not in the file is moved to the board (Tray 0).
            return piece.Tray != 0 && t.Number == piece.Tray;
        });
        if (tray == FTrays.end()) {
            piece.Tray = 0;
            FPieces.PlaceFromScaleFree(piece, FBoardArea);
        } else {
            FPieces.PlaceFromScaleFree(piece, TrayInnerArea(*tray));
        }
    }
}

void TJigsawOpen::ChangeOutlines(int outlines, const TMyBitmap& picture) {
    FOutlines = outlines;
    FPieces.WoodOutlines = outlines == OutlinesWood;
    // The shapes are those already cut: a failure here could only be one
    // that the open already survived.
    if (!FMasks.BuildAll(FPieces.Records(), FOutlines, FPieces.Header().Style))
        return;
    // Thickness is worked out again from the masks just built.
    FPieces.ComputeThickness();
    FImages.SetOutlines(outlines);
    // The wood texture is loaded only while it has no width yet.
    if (outlines == OutlinesWood && FImages.Wood().Width() == 0)
        FImages.LoadWood();
    FImages.DrawPieceImages(picture, FMasks.Atlas());
}

bool TJigsawOpen::CutPieces(std::string& error) {
    TJigsawHeader& h = FPieces.Header();
    // On failure the masks' own error text is handed back to the caller.
    if (!FMasks.BuildAll(FPieces.Records(), FOutlines, h.Style)) {
        error = FMasks.Error();
        return false;
    }
    FPieces.ComputeThickness();
    return true;
}

TFileResult TJigsawOpen::LoadBoardPicture(const std::string& path) {
    const TJigsawHeader& h = FPieces.Header();
    TFileResult result = ReadJigsawPicture(path, h, false, FBoardPicture);
    if (!result.Ok())
        return result;
    // Copied at 100 %; any other size (another scale, or a picture that is
    // not the size its header says) is resampled to the board.
    if (FBoardPicture.Width() != h.BoardWidth || FBoardPicture.Height() != h.BoardHeight)
        FBoardPicture.Resample(h.BoardWidth, h.BoardHeight);
    return result;
}

void TJigsawOpen::StartNewGame(const TOpenRequest& request) {
    const TJigsawHeader& h = FPieces.Header();
    FBoardArea = request.BoardArea;
    if (FBoardArea.IsEmpty())
        FBoardArea = Rect(0, 0, 2 * h.BoardWidth, 2 * h.BoardHeight);
    // A new game numbers its chunks from 1.
    FPieces.Header().NextChunk = 1;
    FPieces.ScatterPieces(FPieces.AllPieces(), FBoardArea);
    FPieces.AllJoinedPending = false;
    FImages.SortColours(FBoardPicture);
}

TFileResult TJigsawOpen::WriteJigsawFile(const std::string& path, const TMyBitmap& picture,
                                         const TWriteRequest& request) {
    return WritePiecesFile(path, FPieces, FInfo, FTrays, FTemplates, picture, request);
}

TFileResult WritePiecesFile(const std::string& path, TPieces& pieces, TBoardInfo& info,
                            const std::vector<TTrayRecord>& trays, const TPieceTemplates& templates,
                            const TMyBitmap& picture, const TWriteRequest& request) {
    TJigsawHeader& h = pieces.Header();
    // The header's piece count must match the pieces held.
    assert(pieces.Count() == h.PieceCount);
    TFileAtlas atlas;
    TPieceMasks fileMasks(h, templates);
    // The file atlas is built into its own masks and atlas, so the board's FMasks are left as they
    // are.
    if (!fileMasks.BuildFileAtlas(h.Style, request.PlayMode, atlas))
        return TFileResult::WriteFailure(path, fileMasks.Error());

    TJigsawBlocks blocks;
    pieces.StoreBlocks(blocks);
    // The rectangles that match the atlas, as each piece lies now.
    for (size_t i = 0; i < blocks.Homes.size(); ++i) {
        // Each home starts from the atlas rectangle but keeps the piece's own colour key.
        TPieceHome home = atlas.Homes[i];
        home.ColourKey = blocks.Homes[i].ColourKey;
        // An odd Rotation (one or three quarter turns) swaps width and height: a 40 x 60 home
        // turned once is stored as 60 x 40.
        if (pieces.Piece(int(i)).Rotation & 1)
            std::swap(home.Width, home.Height);
        blocks.Homes[i] = home;
    }
    blocks.Trays = trays;
    blocks.Mask = std::move(atlas.Mask);

    // The board's atlas fields are saved, the file atlas's fields replace them for the write, and
    // they are restored before the result is returned, whether or not the write worked.
    const TAtlasFields board(h);
    atlas.ApplyTo(h);
    const TFileResult result = WriteJigsawFile(path, h, info, blocks, picture, request);
    board.Restore(h);
    return result;
}
