#pragma once

#include "game/base/MyBitmap.h"
#include "game/format/JigsawHeader.h"
#include "game/pieces/FormPiece.h"
#include "game/pieces/Sprites.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the board draws pieces from: the image atlas (each piece's picture
// rectangle, turned as the piece lies, with alpha from its mask), the wooden
// side bands, and the painter that puts one piece onto a bitmap with its
// bevel and anti-aliased rim. Shade and coverage maps come from the mask
// side; this class only draws them.
class TPieceImages {
  public:
    // Rebuilds the shade and coverage maps of the listed pieces (indices)
    // after their rotation changed.
    using TRebuildMaps = std::function<void(const std::vector<int>& pieces)>;

    TPieceImages(const TJigsawHeader& header, std::vector<TFormPiece>& pieces);
    TPieceImages(const TPieceImages&) = delete;
    TPieceImages& operator=(const TPieceImages&) = delete;

    // The "Outlines" choice (0 None .. 4 Wood), "Smooth" and "Auto hide".
    void SetOutlines(int outlines);
    int Outlines() const { return FOutlines; }
    void SetSmooth(bool smooth) { FSprite.Blending = smooth ? 1 : 0; }
    bool Smooth() const { return FSprite.Blending != 0; }
    void SetAutoHide(bool autoHide) { FAutoHide = autoHide; }
    bool AutoHide() const { return FAutoHide; }

    TRebuildMaps RebuildMaps;

    // Depth in pixels of the wooden side under a piece: clamp(4W div 60C, 1, 20).
    static int SideBandDepth(const TJigsawHeader& header);
    int SideBand() const { return SideBandDepth(FHeader); }

    // "Wood.bmp" in the program's "Gui" folder.
    static std::string WoodFileName();
    // Reads the wood texture and its palette into the sprite. On failure the
    // user is told and the palette stays empty (bands then draw black).
    bool LoadWood();
    bool LoadWood(const std::string& fileName);
    const TMyBitmap& Wood() const { return FWood; }

    // Fills the image atlas from the board picture and the one-plane mask
    // atlas (MaskWidth / 8 bytes per row, at least MaskHeight rows); keeps a
    // copy of the picture for owner-map drawing.
    void DrawPieceImages(const TMyBitmap& picture, const std::vector<uint8_t>& maskAtlas);
    void MakeSideBand(TFormPiece& piece);
    // Turns the images of every listed piece by its pending turn plus
    // `extraTurns` quarter turns.
    void RotatePieces(const std::vector<TFormPiece*>& list, int extraTurns, bool showProgress);
    void DrawPiece(const TFormPiece& piece, TMyBitmap& target, const TRect& clip);
    // `list` is ordered by chunk (the tray's drawing order).
    void DrawPieces(const std::vector<TFormPiece*>& list, TMyBitmap& target, const TRect& clip);
    // Average colours, then the colour order into each piece's ColourKey.
    void SortColours(const TMyBitmap& picture);
    // Writes "piece.png" into `folder` (the working folder when empty) and
    // shows the folder; returns the file's path, or "" after telling the user
    // why it could not be written.
    std::string ExportPiece(const TFormPiece& piece, const std::string& folder = {});

    TMyBitmap& Atlas() { return FAtlas; }
    const TMyBitmap& Atlas() const { return FAtlas; }
    // The board picture as DrawPieceImages received it: the clean board
    // picture that owner-map drawing copies from.
    const TMyBitmap& Picture() const { return FPicture; }
    TSprite& Sprite() { return FSprite; }
    TRect CellRect(const TFormPiece& piece) const;

  private:
    void CopyPieceImage(TFormPiece& piece, const TMyBitmap& picture);
    void TurnCell(TFormPiece& piece, int quarterTurns);
    void DrawBand(const TFormPiece& piece, TMyBitmap& target, const TRect& clip);
    uint8_t WoodIndex(int x, int y) const;
    void EnsureScratch(int width, int height);

    const TJigsawHeader& FHeader;
    std::vector<TFormPiece>& FPieces;
    TMyBitmap FAtlas;
    TMyBitmap FPicture;
    TMyBitmap FUnder;           // what lay under the piece being drawn
    TMyBitmap FTurn;            // one cell square, for turning images
    TMyBitmap FWood;            // 8-bit texture of the side bands
    std::vector<uint8_t> FBand; // a side band being built
    std::vector<int> FCountdown;
    TSprite FSprite;
    int FOutlines = 2;
    bool FAutoHide = false;
};
