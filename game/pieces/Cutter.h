#pragma once

#include "game/format/GridLimits.h"
#include "game/format/JigsawHeader.h"
#include "game/pieces/Bezier.h"
#include "game/pieces/Corner.h"
#include "game/pieces/PieceTemplate.h"
#include "game/pieces/PointList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A grid as ChooseGrid decides it: square cells of Side pixels.
struct TGrid {
    int Side = 0;
    int Columns = 1;
    int Rows = 1;
    int Count() const { return Columns * Rows; }
};

struct TCellCentre {
    int32_t X = 0, Y = 0;
    bool operator==(const TCellCentre&) const = default;
};

// The status-line side of a cut. Without Progress and EndProgress the shared
// progress helper is told; an empty Caption shows nothing.
struct TCutHooks {
    std::function<void(const std::string& text)> Caption;
    std::function<void(int done, int total, const std::string& caption)> Progress;
    std::function<void()> EndProgress;
};

// The board's "Outlines" choice, which limits the bevel width.
enum TOutlines : int {
    OutlinesNone = 0,
    OutlinesFoil = 1,
    OutlinesPaper = 2,
    OutlinesCard = 3,
    OutlinesWood = 4
};

// What BuildMasks hands to the piece-image code: the work areas of one run.
struct TMaskWork {
    int SmallWidth = 0, SmallHeight = 0; // the two 1x buffers
    std::vector<uint8_t> Small1, Small2;
    int Width4 = 0, Height4 = 0; // the 4x buffer: one piece and its knobs
    std::vector<uint8_t> Buffer4;
    int BevelWidth = 0;   // sub-pixels
    int SideBand = 0;     // depth of the wooden side, pixels
    int MaxMaskWidth = 0; // largest piece extent, kept by the rasteriser
    int MaxMaskHeight = 0;
    bool Full = false;
};

// Called once per listed piece with its four sides (indexed by edge kind).
// Without work.Full the piece's previous mask is to be replaced.
using TPieceOutlineFn =
    std::function<void(int piece, const TPointList (&sides)[4], TMaskWork& work)>;
// Called at the end of a full run to pack all masks.
using TPackMasksFn = std::function<void(TMaskWork& work)>;

// Cuts a picture into pieces. A jigsaw file keeps only the settings and the
// seed, so every division, rounding and random draw here is part of the file
// format. The walks read and advance the process-wide seed; callers set it.
class TCutter {
  public:
    // Pictures wider or higher than this cannot be cut at 4x: lattice and
    // outline coordinates are 16-bit.
    static constexpr int MaxMaskSide = 8192;
    static constexpr int LargestGridSide = GridLimits::LargestGridSide;
    static constexpr int MaxGridCell = GridLimits::MaxGridCell;
    static constexpr int MaxCellAspect = GridLimits::MaxCellAspect;
    static constexpr int MaxPlayScale = GridLimits::MaxPlayScale;
    static constexpr int MaxBoardCell = GridLimits::MaxBoardCell;

    // templates: every installed template, on and off; the cut takes the
    // jigsaw's own list from them and records it in header when it has none.
    TCutter(TJigsawHeader& header, const TPieceTemplates& templates);
    ~TCutter();
    TCutter(const TCutter&) = delete;
    TCutter& operator=(const TCutter&) = delete;

    // Square-ish cells whose count is closest to the request.
    static TGrid GridFor(int requested, int width, int height);
    // Sets Columns, Rows, PieceCount and the picture and board sizes.
    static int ChooseGrid(TJigsawHeader& header, int requested, int width, int height);
    // The counts the make-a-jigsaw dialog offers, increasing.
    static std::vector<int> AchievableCounts(int width, int height);
    // Scale percent for the "playing area" choice (or the percent itself for
    // "original image").
    static int AreaScale(int areaPercent, bool originalImage, int boardWidth, int boardHeight,
                         int pictureWidth, int pictureHeight, int columns);
    // Empty when the header's grid, sizes and oddness and the style to cut
    // with (unused by the version 1-4 walk) can be cut; else the message for
    // the user.
    [[nodiscard]] static std::string CheckCutSettings(const TJigsawHeader& header, int style,
                                                      bool versionOneWalk);
    [[nodiscard]] static std::string CheckGrid(int columns, int rows, int width, int height,
                                               int maxCell) {
        return GridLimits::CheckGrid(columns, rows, width, height, maxCell);
    }

    void PlaceFunPieces();
    // The version 5 walk. Measure: fill the corner lattice (at the header's
    // current size); else draw into the preview map. The caller decides the
    // style (the stored one in play, the dialog's while making).
    void CutLattice(bool measure, int style);
    // The walk of format versions 1 to 4; preview only.
    void CutLatticeV1();
    // False (with Error()) when the settings cannot be cut.
    bool BuildPreviewMap(int style, bool playing);
    // The preview map of the version 1-4 walk whatever the header's Version
    // (the stand-alone installer's build mode).
    bool BuildVersionOnePreview();
    // Builds the 4x lattice and each listed piece's outline. BoardWidth and
    // BoardHeight are 4x while it runs and restored afterwards, also on failure.
    bool BuildMasks(const std::vector<int>& pieces, bool full, int outlinesIndex, int style,
                    const TPieceOutlineFn& onPiece, const TPackMasksFn& onPack = {});
    void DrawEdge(int style, int x1, int y1, int x2, int y2, int tmpl, int kind, bool measure);

    int Columns() const { return FHeader.Columns; }
    int Rows() const { return FHeader.Rows; }
    int16_t FunAt(int c, int r) const;
    const std::vector<uint8_t>& PreviewMap() const { return FPreview; }
    int PreviewWidth() const { return FPreviewWidth; }
    int PreviewHeight() const { return FPreviewHeight; }
    const std::vector<TCellCentre>& CellCentres() const { return FCentres; }
    const TCornerLattice& Lattice() const { return FLattice; }
    const TCorner& ShapeValues() const { return FShape; }
    // Per piece, the fun-piece template of the last measure walk (0 = none).
    const std::vector<int16_t>& TemplateKeys() const { return FTemplateKeys; }
    bool MasksValid() const { return FMasksValid; }
    const std::string& Error() const { return FError; }

    TCutHooks Hooks;
    // Where the version 1-4 walk takes its draws from; empty: the program's
    // generator. The version 5 walk always uses the program's generator.
    std::function<int32_t(int32_t n)> RandomSource;
    // The curve rule of the preview map's drawer.
    TCurveRule CurveRule = TCurveRule::Game;

  private:
    int16_t& Fun(int c, int r);
    bool IsInnerCell(int c, int r) const;
    void SwapFunCell(int c, int r, int pickedC, int pickedR);
    int CellDivisor(int c, int r, int style) const;
    int Jitter(int k, int style) const;
    void StoreCorner(int c, int r, int xr, int yb);
    int EdgeTemplate(int c, int r, int otherC, int otherR, int& kind) const;
    void CellShapeValuesV1(int lb, int f, int hr, int qr, int lr);
    int32_t DrawV1(int32_t n);
    bool BuildPreview(int style, bool versionOne);
    void FillPinholes();
    void ShowProgress(int done, int total);
    void EndProgress();

    TJigsawHeader& FHeader;
    const TPieceTemplates FTemplates; // the jigsaw's own list, in its order
    std::vector<int16_t> FFun;        // [column][row], columns 0..C, rows 0..R
    int FFunRows = 0;
    std::vector<uint8_t> FPreview;
    int FPreviewWidth = 0, FPreviewHeight = 0;
    std::vector<TCellCentre> FCentres;
    TCornerLattice FLattice;
    std::vector<int16_t> FTemplateKeys;
    TCorner FShape;             // the current shape values
    TBezier* FBezier = nullptr; // the drawer of the running preview walk
    int FCellC = 0, FCellR = 0; // the cell the walk is at
    bool FMasksValid = false;
    std::string FError;
};

// The preview display rule: every non-zero map pixel turns yellow with a brown
// neighbour. `bgra` is a 32-bit picture of the map's size (blue, green, red,
// alpha in memory), `stride` its bytes per row.
void DrawPreviewLines(const uint8_t* map, int width, int height, uint8_t* bgra, int stride);
