/*
 * Shows a picture on the board in making mode, scales and optionally crops it, draws a preview of
 * the piece outlines over the chosen part, and writes that part as a new jigsaw file. The loaded
 * picture lives in FSource. Layout scales it into FShown by the size rule and centres it.
 * TakeCutArea copies the shown picture, or the part inside the crop frame, into FCut and works out
 * the counts it can offer. Cut puts the settings into the board's header and draws the cutter's
 * preview lines over a copy of FCut into FPreview. Draw paints these layers under the trays.
 * Anything that reaches TakeCutArea clears FCutDone, so Save refuses until Cut runs again.
 */
#include "game/making/JigsawMaker.h"

#include "game/base/Random.h"
#include "game/board/Jigsaw.h"
#include "game/board/JigsawOpen.h"
#include "game/making/MakeJigsaw.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/PictureLimit.h"
#include "game/widgets/Gui.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The part r of src as a bitmap of its own.
void CopyPart(TMyBitmap& dst, const TMyBitmap& src, const TRect& r) {
    // dst takes r's size, and the blit puts src's pixel (r.Left, r.Top) at dst's (0,0). Passing
    // src's bounds makes a whole copy, as SetPicture and Layout do.
    dst.SetSize(r.Width(), r.Height());
    dst.Blit(Rect(0, 0, r.Width(), r.Height()), src, r, TBlitMode::Copy);
}

// A quarter turn clockwise.
void TurnClockwise(TMyBitmap& picture) {
    const int32_t w = picture.Width(), h = picture.Height();
    TMyBitmap turned;
    turned.SetSize(h, w);
    // Pixel (x, y) goes to row x, column h-1-y of the turned bitmap, 4 bytes each. With w=3 and
    // h=2, the top-left pixel (0,0) lands at row 0, column 1, which is the new top-right corner.
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < w; ++x)
            std::memcpy(turned.ScanLine(x) + 4 * (h - 1 - y), row + 4 * x, 4);
    }
    // Copies back so the caller's bitmap now has the swapped size, h x w.
    CopyPart(picture, turned, turned.BoundsRect());
}

// At most room bytes, never ending inside a UTF-8 character.
std::string CutText(const std::string& text, size_t room) {
    if (text.size() <= room)
        return text;
    // text[end] exists because size > room. Stepping back over continuation bytes (10xxxxxx)
    // leaves end on a lead or ASCII byte, which substr then excludes. For room 64 and a two-byte
    // character at bytes 63–64, 63 bytes are kept.
    size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

TJigsawMaker::TJigsawMaker(TJigsaw& board, const TPieceTemplates& templates)
    : FBoard(board), FTemplates(templates) {
    // Cut and Save take the header date only through Today, so the owner can replace it.
    Today = [] { return DaysNow(); };
}

TJigsawMaker::~TJigsawMaker() {
    // Stop hands the board back to the opening mode and clears its Maker pointer if that pointer
    // still refers here.
    if (FActive)
        Stop();
}

// ---- The picture ------------------------------------------------------------

bool TJigsawMaker::LoadPicture(const std::string& path, std::string& error) {
    AllowGamePictureSizes();
    QImageReader reader(QString::fromStdString(path));
    // Auto-transform applies the image's embedded orientation, so photos arrive upright before any
    // RotatePicture.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        error = "The picture " + path +
                " could not be read: " + reader.errorString().toStdString() + ".";
        return false;
    }
    SetPicture(image);
    return true;
}

void TJigsawMaker::SetPicture(const QImage& image) {
    FSource.AssignImage(image);
    FCutDone = false;
    // When inactive, the layout waits for Start, which calls Layout itself.
    if (FActive)
        Layout();
}

void TJigsawMaker::SetPicture(const TMyBitmap& picture) {
    CopyPart(FSource, picture, picture.BoundsRect());
    FCutDone = false;
    if (FActive)
        Layout();
}

void TJigsawMaker::ClearPicture() {
    // Every bitmap and the counts are emptied; FShownRect and FCutRect keep their values until the
    // next Layout.
    FSource.SetSize(0, 0);
    FShown.SetSize(0, 0);
    FCut.SetSize(0, 0);
    FPreview.SetSize(0, 0);
    FCounts.clear();
    FCutDone = false;
}

// ---- Mode 1 -----------------------------------------------------------------

void TJigsawMaker::Start(int32_t viewWidth, int32_t viewHeight) {
    FActive = true;
    FViewWidth = viewWidth;
    FViewHeight = viewHeight;
    FCrop = false;
    // Cropping starts off each time, whatever the dialog showed before.
    FBoard.Trays().CropState = 0;
    FBoard.Maker = this;
    FBoard.SetMode(TJigsaw::ModeMaking);
    // The board draws the picture with its cut lines under the crop frame.
    FBoard.Trays().Drawing().DrawContents = [this](TMyBitmap& image, const TRect& r) {
        Draw(image, r);
    };
    // The trays take the view's rectangle before Layout, which centres the picture in the same
    // view size.
    FBoard.Trays().ResetTrays(Rect(0, 0, viewWidth, viewHeight));
    Layout();
}

void TJigsawMaker::Stop() {
    if (!FActive)
        return;
    // DrawContents goes back to drawing the trays alone, without the picture and preview layers.
    FActive = false;
    FBoard.Trays().CropState = 0;
    FCrop = false;
    FBoard.Trays().Drawing().DrawContents = [this](TMyBitmap& image, const TRect& r) {
        FBoard.Trays().DrawTrays(image, r);
    };
    if (FBoard.Maker == this)
        FBoard.Maker = nullptr;
    FBoard.SetMode(TJigsaw::ModeOpening);
    FBoard.Host().SetStatusText("");
}

void TJigsawMaker::ViewResized(int32_t viewWidth, int32_t viewHeight) {
    // Zero or negative sizes keep the last good size; an unchanged size returns early because a
    // layout would drop the shown cut.
    if (!FActive || viewWidth <= 0 || viewHeight <= 0)
        return;
    if (viewWidth == FViewWidth && viewHeight == FViewHeight)
        return;
    FViewWidth = viewWidth;
    FViewHeight = viewHeight;
    FBoard.Trays().ResetTrays(Rect(0, 0, viewWidth, viewHeight));
    // Layout clears FCutDone through TakeCutArea, so the old state is kept here. The picture is
    // then cut again with the unchanged Seed at the new size.
    const bool cut = FCutDone;
    Layout();
    if (cut)
        Cut();
}

void TJigsawMaker::RuleSize(TPictureSize rule, int32_t pw, int32_t ph, int32_t bw, int32_t bh,
                            int32_t& w, int32_t& h) {
    // Original, and any non-positive size, leaves the picture's own size. Fit keeps the aspect:
    // pw=800, ph=600 on 1000x500 gives h=750, which is too tall, so w=500*800/600=666 and h=500.
    // The 64-bit products avoid overflow, and the minimum of 1 keeps very thin pictures from
    // vanishing.
    w = pw;
    h = ph;
    if (pw <= 0 || ph <= 0 || bw <= 0 || bh <= 0)
        return;
    if (rule == TPictureSize::StretchToWindow) {
        w = bw;
        h = bh;
    } else if (rule == TPictureSize::FitToWindow) {
        w = bw;
        h = int32_t(int64_t(bw) * ph / pw);
        if (h > bh) {
            w = int32_t(int64_t(bh) * pw / ph);
            h = bh;
        }
        w = std::max(w, 1);
        h = std::max(h, 1);
    }
}

// The picture at its rule's size, centred on the board (from the top-left
// when larger than the board).
void TJigsawMaker::Layout() {
    // Without a picture, CountsChanged is not called here.
    if (!HasPicture()) {
        FShown.SetSize(0, 0);
        FShownRect = FCutRect = {};
        FCounts.clear();
        FBoard.LayoutPlayArea(FViewWidth, FViewHeight);
        return;
    }
    int32_t w = 0, h = 0;
    RuleSize(FSizeRule, FSource.Width(), FSource.Height(), FViewWidth, FViewHeight, w, h);
    // When the size is unchanged, a plain copy is used and no stretch is needed.
    if (w == FSource.Width() && h == FSource.Height()) {
        CopyPart(FShown, FSource, FSource.BoundsRect());
    } else {
        FShown.SetSize(w, h);
        FShown.StretchFrom(FShown.BoundsRect(), FSource, FSource.BoundsRect());
    }
    // A 600x400 picture in a 1000x700 view sits at (200,150). A picture larger than the view gets
    // negative halves, which are clamped to 0.
    const int32_t left = std::max(0, (FViewWidth - w) / 2);
    const int32_t top = std::max(0, (FViewHeight - h) / 2);
    FShownRect = Rect(left, top, left + w, top + h);
    // A laid-out picture has a new rectangle, so the crop frame is set to it again.
    if (FCrop)
        FBoard.Trays().SetCropping(true, FShownRect);
    TakeCutArea();
    FBoard.LayoutPlayArea(FViewWidth, FViewHeight);
}

// The crop frame, where it is on, chooses the part of the shown picture.
void TJigsawMaker::TakeCutArea() {
    FCutRect = FShownRect;
    // The frame counts only while CropState is positive. An empty overlap with the picture falls
    // back to the whole shown picture.
    if (FCrop && FBoard.Trays().CropState > 0) {
        const TRect inside = IntersectRect(FBoard.Trays().CropFrame.BoundsRect(), FShownRect);
        if (!inside.IsEmpty())
            FCutRect = inside;
    }
    // This is FCutRect in FShown's own coordinates: shown at (200,150) with cut (250,200,450,350)
    // gives part (50,50,250,200).
    const TRect part = Rect(FCutRect.Left - FShownRect.Left, FCutRect.Top - FShownRect.Top,
                            FCutRect.Right - FShownRect.Left, FCutRect.Bottom - FShownRect.Top);
    CopyPart(FCut, FShown, part);
    FCounts = TCutter::AchievableCounts(FCut.Width(), FCut.Height());
    // The old preview no longer matches FCut. CountsChanged lets the dialog re-range its count
    // slider.
    FPreview.SetSize(0, 0);
    FCutDone = false;
    if (CountsChanged)
        CountsChanged();
}

void TJigsawMaker::SetCropping(bool on) {
    FCrop = on;
    if (!FActive)
        return;
    // The frame starts as the whole shown picture, and the cut area follows it at once.
    FBoard.Trays().SetCropping(on, FShownRect);
    TakeCutArea();
    Redraw();
}

void TJigsawMaker::RotatePicture() {
    if (!HasPicture())
        return;
    TurnClockwise(FSource);
    if (FActive)
        Layout();
}

void TJigsawMaker::SetSizeRule(TPictureSize rule) {
    FSizeRule = rule;
    if (FActive)
        Layout();
}

// ---- Cutting ----------------------------------------------------------------

void TJigsawMaker::NewSeed() {
    Seed = Random(2147483647);
}

int TJigsawMaker::NearestCountIndex(int n) const {
    // A strict < keeps the earlier index on ties, which is the smaller count since the counts
    // increase. Counts {4,9,16} with n=12 give index 1. Empty counts give 0, so callers check for
    // emptiness first.
    int best = 0;
    for (int i = 1; i < int(FCounts.size()); ++i)
        if (std::abs(FCounts[i] - n) < std::abs(FCounts[best] - n))
            best = i;
    return best;
}

bool TJigsawMaker::Cut() {
    FError.clear();
    if (!HasPicture()) {
        FError = "There is no picture to cut.";
        return false;
    }
    // Empty counts mean the cut area cannot give even 4 pieces.
    if (FCounts.empty()) {
        FError = "A picture of " + std::to_string(FCut.Width()) + "x" +
                 std::to_string(FCut.Height()) +
                 " pixels is too small to be cut into at least 4 pieces.";
        return false;
    }
    // The clamped value is written back so the dialog shows the count actually used.
    Count = std::clamp(Count, 4, FCounts.back());
    TMakeSettings settings;
    settings.Pieces = Count;
    settings.Oddness = std::clamp(Oddness, 0, 10);
    settings.FunPieces = std::clamp(FunPieces, 0, 10);
    settings.Style = std::clamp(Style, 1, 6);
    settings.Seed = Seed;
    FError = CheckMakeSettings(settings, FCut.Width(), FCut.Height());
    if (!FError.empty())
        return false;

    TJigsawHeader& header = FBoard.Pieces().Header();
    // SetUpNewJigsaw writes the settings' texts into the header. Copying the header's own texts
    // into the settings first keeps them.
    const std::string title = header.Title, creator = header.Creator, notes = header.Notes;
    settings.Title = title;
    settings.Creator = creator;
    settings.Notes = notes;
    SetUpNewJigsaw(header, FCut.Width(), FCut.Height(), settings, Today());
    // Rng is seeded from Seed right before the cutter is built, so a re-cut with the same Seed
    // starts from the same generator state.
    Rng::SetSeed(static_cast<uint32_t>(Seed));
    TCutter cutter(header, FTemplates);
    TBoardHost& host = FBoard.Host();
    // host outlives the local cutter, so capturing it by reference lasts as long as the hook can
    // run.
    cutter.Hooks.Caption = [&host](const std::string& text) { host.SetStatusText(text); };
    if (!cutter.BuildPreviewMap(settings.Style, false)) {
        FError = cutter.Error();
        return false;
    }
    // The preview is a copy of FCut with the outline pixels drawn over it, so both have the same
    // size.
    CopyPart(FPreview, FCut, FCut.BoundsRect());
    DrawPreviewLines(cutter.PreviewMap().data(), FPreview.Width(), FPreview.Height(),
                     FPreview.Bits(), FPreview.Stride());
    FCutDone = true;
    if (FBoard.Settings().DeveloperMode) {
        char text[64];
        // In developer mode, the status line shows the count, oddness and seed in hex.
        std::snprintf(text, sizeof text, "%d %d $%x ", Count, settings.Oddness,
                      static_cast<uint32_t>(Seed));
        host.SetStatusText(text);
    }
    Redraw();
    return true;
}

// ---- Drawing ----------------------------------------------------------------

void TJigsawMaker::Draw(TMyBitmap& image, const TRect& r) {
    // Layers, bottom up: the shown picture, then the preview over the cut rectangle, then the
    // trays with the crop frame. Each source rectangle is the clipped area moved into the bitmap's
    // own coordinates.
    if (FShown.Width() > 0) {
        const TRect at = IntersectRect(r, FShownRect);
        if (!at.IsEmpty())
            image.Blit(at, FShown,
                       Rect(at.Left - FShownRect.Left, at.Top - FShownRect.Top,
                            at.Right - FShownRect.Left, at.Bottom - FShownRect.Top),
                       TBlitMode::Copy);
    }
    if (FPreview.Width() > 0) {
        const TRect at = IntersectRect(r, FCutRect);
        if (!at.IsEmpty())
            image.Blit(at, FPreview,
                       Rect(at.Left - FCutRect.Left, at.Top - FCutRect.Top,
                            at.Right - FCutRect.Left, at.Bottom - FCutRect.Top),
                       TBlitMode::Copy);
    }
    FBoard.Trays().DrawTrays(image, r);
}

void TJigsawMaker::Redraw() {
    if (!FActive)
        return;
    TBoardDrawing& drawing = FBoard.Trays().Drawing();
    // The whole board image is redrawn, since the picture, the preview and the frame may all have
    // moved.
    drawing.RedrawRect(drawing.BoardImage().BoundsRect());
}

// ---- The crop frame's mouse -------------------------------------------------

void TJigsawMaker::MouseDown(TMouseButton button, const TShiftState&, int32_t x, int32_t y) {
    if (button == TMouseButton::Left && FCrop)
        FBoard.Trays().CropMouseDown(x, y);
}

void TJigsawMaker::MouseMove(const TShiftState&, int32_t x, int32_t y) {
    if (FCrop)
        FBoard.Trays().CropMouseMove(x, y, FShownRect);
}

// A crop moved or resized is cut again at once.
void TJigsawMaker::MouseUp(TMouseButton button, const TShiftState&, int32_t, int32_t) {
    // Only a left-button release that CropMouseUp reports as ending a drag takes a new cut area.
    if (button != TMouseButton::Left || !FCrop || !FBoard.Trays().CropMouseUp())
        return;
    // TakeCutArea clears FCutDone. When a cut was already shown, a new one is made for the new
    // area; otherwise the area is only redrawn.
    const bool cut = FCutDone;
    TakeCutArea();
    if (cut)
        Cut();
    else
        Redraw();
}

// ---- Saving -----------------------------------------------------------------

TColor TJigsawMaker::BackgroundColour(const TNewJigsawInfo& info) const {
    switch (info.Background) {
    case TBackgroundChoice::Matching:
        // Matching and Contrasting both average FCut's colours; the second argument selects the
        // contrasting result.
        return AverageColour(FCut.ToImage(), false, 0);
    case TBackgroundChoice::Contrasting:
        return AverageColour(FCut.ToImage(), true, 0);
    case TBackgroundChoice::Other:
        // Only the low 24 bits (the RGB part) of the chosen colour are kept.
        return info.OtherColour & 0xFFFFFF;
    case TBackgroundChoice::Current:
    default:
        return FBoard.Trays().Mural().BoardColour();
    }
}

TFileResult TJigsawMaker::Save(const std::string& path, const TNewJigsawInfo& info) const {
    if (!FCutDone)
        return TFileResult::WriteFailure(path, "The picture has not been cut yet.");
    TMakeSettings settings;
    settings.Pieces = Count;
    settings.Oddness = Oddness;
    settings.FunPieces = FunPieces;
    settings.Style = Style;
    settings.Seed = Seed;
    // The texts are shortened to the header's room at a UTF-8 boundary before the check, so
    // overlong input is trimmed rather than refused.
    settings.Title = CutText(info.Title, 64);
    settings.Creator = CutText(info.Creator, 64);
    settings.Notes = CutText(info.Notes, 1023);
    const std::string problem = CheckMakeSettings(settings, FCut.Width(), FCut.Height());
    if (!problem.empty())
        return TFileResult::WriteFailure(path, problem);
    // A single now serves both the header date and the write request.
    const double now = Today();
    TJigsawHeader header;
    SetUpNewJigsaw(header, FCut.Width(), FCut.Height(), settings, now);
    TBoardInfo boardInfo;
    boardInfo.BoardColour = BackgroundColour(info);
    // The pieces are built from this fresh header rather than the board's, so the saved file takes
    // its texts from info.
    TPieces pieces(header);
    pieces.CreatePieces();
    TWriteRequest request;
    // Filters outside 1..4 are clamped to the nearest end.
    request.SaveFilter = std::clamp(info.SaveFilter, 1, 4);
    request.Now = now;
    return WritePiecesFile(path, pieces, boardInfo, {}, FTemplates, FCut, request);
}
