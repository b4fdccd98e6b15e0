#pragma once

#include "game/format/JigsawBlocks.h"
#include "game/format/JigsawHeader.h"
#include "game/pieces/Bezier.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/FormPiece.h"
#include "game/pieces/PieceTemplate.h"
#include "game/pieces/PointList.h"
#include "game/pieces/Polyfill.h"

#include <cstdint>
#include <string>
#include <vector>

// One piece's 1-bit mask at board scale: BytesPerRow() bytes per row, most
// significant bit leftmost, 1 = not part of the piece.
struct TPieceMask {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Bits;

    int32_t BytesPerRow() const { return (Width + 7) / 8; }
    // True when pixel (x, y) of the mask belongs to the piece.
    bool Covers(int32_t x, int32_t y) const;
};

// The two-plane mask atlas that jigsaw files carry, with the cell sizes and
// piece home rectangles that belong to it. The board keeps its own atlas and
// rectangles; a file write uses these instead.
struct TFileAtlas {
    uint16_t CellWidth = 0, CellHeight = 0;
    uint16_t MaskWidth = 0, MaskHeight = 0; // MaskHeight: rows of one plane
    int32_t MaskSize = 0;
    std::vector<TPieceHome> Homes; // unturned boxes; ColourKey left 0
    std::vector<uint8_t> Mask;     // MaskSize bytes, MaskWidth / 8 per row

    // Sets CellWidth, CellHeight, MaskWidth, MaskHeight and MaskSize.
    void ApplyTo(TJigsawHeader& header) const;
};

// Piece masks: each outline is rasterised at four times the board resolution
// and reduced 4 x 4 to 1, which gives in one pass the mask, the bevel shade
// map and the rim coverage map. Holds the per-piece masks between
// rasterising and packing and then the board's mask atlas: MaskWidth x
// (MaskHeight + side band) bits, MaskWidth / 8 bytes per row, piece i's mask
// in the top-left corner of the cell at ((i mod C) x CellWidth,
// (i div C) x CellHeight), 1 = not part of any piece.
class TPieceMasks {
  public:
    TPieceMasks(TJigsawHeader& header, const TPieceTemplates& templates);

    // Cuts the jigsaw again from the header's Seed (the process-wide seed is
    // restored afterwards) and rasterises every piece at its Rotation: mask,
    // home rectangle and size, shade and coverage streams, TemplateKey, atlas
    // cell; then packs the atlas and sets the header's cell and mask fields.
    // `pieces` holds PieceCount records. False, with Error(), when the jigsaw
    // cannot be cut or its atlas does not fit the file format.
    bool BuildAll(std::vector<TFormPiece>& pieces, int outlinesIndex, int style);
    // The shade and coverage streams of the listed pieces again, at their
    // current Rotation (after turning them); rectangles and atlas stay.
    bool Rebuild(std::vector<TFormPiece>& pieces, const std::vector<int>& list, int outlinesIndex,
                 int style);

    // One piece's outline, given by its four sides in 4x board coordinates,
    // into its mask and the record's OutlineRuns and EdgeRuns; with
    // work.Full also its home rectangle, Width and Height and the largest
    // size. Uses and clears work.Buffer4.
    void RasterisePiece(int piece, int rotation, const TPointList (&sides)[4], TMaskWork& work,
                        TFormPiece& record);
    // All piece masks into the atlas; sets the header's CellWidth,
    // CellHeight, MaskWidth, MaskHeight and MaskSize and frees the masks.
    bool PackMasks(const TMaskWork& work);
    // The two-plane atlas for a jigsaw file, from the 1x preview map cut
    // again from the header's Seed ("Extracting: " progress). As for the
    // preview map, `playing` with a header Version of 1 to 4 takes the walk of
    // those versions: the cut that readers of that version make. The header
    // is left unchanged; ApplyTo gives it the file's sizes.
    bool BuildFileAtlas(int style, bool playing, TFileAtlas& atlas);
    // The same from a preview map the cutter has just built (its cell
    // centres included); false, with Error(), when the atlas does not fit.
    // Where cut lines cross they can shut in pixels that no cell's fill
    // reaches; with adoptPockets each such pocket joins the piece whose line
    // borders it, so that every pixel belongs to a piece.
    bool ExtractFileAtlas(const TCutter& cutter, TFileAtlas& atlas, bool adoptPockets = false);

    const std::vector<uint8_t>& Atlas() const { return FAtlas; }
    bool Valid() const { return FValid; }
    // Between rasterising and packing; empty once packed.
    const TPieceMask& Mask(int piece) const;
    int BevelWidth() const { return FBevelWidth; }
    int SideBand() const { return FSideBand; }
    const std::string& Error() const { return FError; }

  private:
    struct TBox {
        int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    };

    bool Run(std::vector<TFormPiece>& pieces, const std::vector<int>& list, bool full,
             int outlinesIndex, int style);
    TBox RotatePoints(const TPointList (&sides)[4], int rotation);
    void DrawOutline(TMaskWork& work);
    void Reduce(const TMaskWork& work, int32_t w, int32_t h, TPieceMask& mask);
    void ReduceBlock(const TMaskWork& work, int32_t x, int32_t y, uint8_t& shade, uint8_t& coverage,
                     TPieceMask& mask) const;
    void ClearWork(TMaskWork& work, const TBox& box) const;
    bool CheckAtlasSize(int64_t maskWidth, int64_t maskHeight);

    TJigsawHeader& FHeader;
    const TPieceTemplates& FTemplates;
    std::vector<TPieceMask> FMasks;
    std::vector<uint8_t> FAtlas;
    bool FValid = false;
    int FBevelWidth = 0;
    int FSideBand = 0;
    std::string FError;

    // Work of one piece: its sides as 32-bit points, x and y interleaved,
    // relative to the 4x buffer.
    int32_t FPoints[4][2 * TPointList::Capacity] = {};
    int32_t FCounts[4] = {};
    TBezier FLines;
    const uint8_t* FLinesBuffer = nullptr;
    TPolyFill FFill;
    std::vector<uint8_t> FShade, FCoverage;
};
