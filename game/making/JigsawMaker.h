#pragma once

#include "game/base/MyBitmap.h"
#include "game/board/BoardInput.h"
#include "game/format/FileResult.h"
#include "game/pieces/PieceTemplate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QImage;
class TJigsaw;

// The picture size rule of a cut: the size handed to the grid choice.
enum class TPictureSize { Original = 0, FitToWindow = 1, StretchToWindow = 2 };

// How the new jigsaw's board colour is chosen when it is saved.
enum class TBackgroundChoice { Current = 0, Matching = 1, Contrasting = 2, Other = 3 };

// What the information dialog adds to a cut when it is saved.
struct TNewJigsawInfo {
    std::string Title, Creator, Notes;
    TBackgroundChoice Background = TBackgroundChoice::Contrasting;
    TColor OtherColour = 0;
    int SaveFilter = 1; // the save dialog's filter, 1-based: selects the version
};

// The board's mode 1: a picture shown on the board with the live cut
// preview over it, the crop frame's mouse, and the cut settings that the
// make-a-jigsaw dialog changes. Saving writes the cut as a new jigsaw file.
class TJigsawMaker : public TBoardInput {
  public:
    TJigsawMaker(TJigsaw& board, const TPieceTemplates& templates);
    ~TJigsawMaker() override;
    TJigsawMaker(const TJigsawMaker&) = delete;
    TJigsawMaker& operator=(const TJigsawMaker&) = delete;

    // The picture to cut. False with the reason when it cannot be read.
    [[nodiscard]] bool LoadPicture(const std::string& path, std::string& error);
    void SetPicture(const QImage& image);
    void SetPicture(const TMyBitmap& picture);
    bool HasPicture() const { return FSource.Width() > 0 && FSource.Height() > 0; }
    void ClearPicture();

    // Puts the board in mode 1 for a view of width x height, and back to
    // the opening screen's mode 0.
    void Start(int32_t viewWidth, int32_t viewHeight);
    void Stop();
    bool Active() const { return FActive; }
    // The view has a new size: the picture is laid out again.
    void ViewResized(int32_t viewWidth, int32_t viewHeight);

    // Options.
    bool Cropping() const { return FCrop; }
    void SetCropping(bool on);
    void RotatePicture();
    TPictureSize SizeRule() const { return FSizeRule; }
    void SetSizeRule(TPictureSize rule);

    // The cut settings; Cut applies them.
    int Count = 100;
    int Oddness = 5;
    int FunPieces = 0;
    int Style = 1;
    int32_t Seed = 0;
    // Seed := Random(2147483647).
    void NewSeed();
    // The counts the picture offers, increasing (empty: it cannot be cut).
    const std::vector<int>& Counts() const { return FCounts; }
    // Index of the offered count nearest to n (the smaller of equal ones).
    int NearestCountIndex(int n) const;
    int CountIndex() const { return NearestCountIndex(Count); }

    // The "Generate" step: the settings go into the board's header and the
    // preview is made again. False (with Error()) when the picture cannot be
    // cut so.
    bool Cut();
    bool CutDone() const { return FCutDone; }
    const std::string& Error() const { return FError; }

    // The picture the jigsaw is made of (cropped and sized) and where the
    // picture and the cut lie on the board.
    const TMyBitmap& CutPicture() const { return FCut; }
    const TMyBitmap& PreviewPicture() const { return FPreview; }
    TRect PictureRect() const { return FShownRect; }
    TRect CutRect() const { return FCutRect; }

    // Writes the cut as a complete jigsaw file (atomically).
    TFileResult Save(const std::string& path, const TNewJigsawInfo& info) const;
    // The colour the background choice gives for the cut picture.
    TColor BackgroundColour(const TNewJigsawInfo& info) const;

    // The cut area changed (crop, rotation, size rule): the offered counts
    // may be others. The dialog follows.
    std::function<void()> CountsChanged;
    // Local date for the header, days since 30 December 1899.
    std::function<double()> Today;

    // Crop frame input.
    void MouseDown(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) override;
    void MouseMove(const TShiftState& shift, int32_t x, int32_t y) override;
    void MouseUp(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) override;
    void MouseWheel(const TShiftState&, int32_t, int32_t, int) override {}
    void KeyChanged(const TShiftState&, int, bool) override {}

    // The cut size for a picture of pw x ph on a board of bw x bh.
    static void RuleSize(TPictureSize rule, int32_t pw, int32_t ph, int32_t bw, int32_t bh,
                         int32_t& w, int32_t& h);

  private:
    void Layout();
    void TakeCutArea();
    void Draw(TMyBitmap& image, const TRect& r);
    void Redraw();

    TJigsaw& FBoard;
    const TPieceTemplates& FTemplates;
    TMyBitmap FSource;  // as loaded, turned by the rotations
    TMyBitmap FShown;   // the picture at the size rule's size
    TMyBitmap FCut;     // the part cut: all of FShown or the crop
    TMyBitmap FPreview; // FCut with the cut lines
    TRect FShownRect, FCutRect;
    std::vector<int> FCounts;
    int32_t FViewWidth = 0, FViewHeight = 0;
    TPictureSize FSizeRule = TPictureSize::Original;
    bool FCrop = false;
    bool FActive = false;
    bool FCutDone = false;
    std::string FError;
};
