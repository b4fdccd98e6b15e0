// Undo snapshots of the board: the header and board record, every piece's
// state and the trays, in the order of a saved game's blocks.

#include "game/board/Jigsaw.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"
#include "game/platform/Messages.h"

#include <cassert>
#include <vector>

// Pieces and open trays as they lie, so that a restore redraws only the
// places that changed (a whole redraw of a large board takes far longer
// than the rest of an undo).
struct TPiecePlace {
    TRect Bounds;
    int32_t Tray = 0;
    uint8_t Rotation = 0;
    bool operator==(const TPiecePlace&) const = default;
};
struct TLayoutShot {
    std::vector<TPiecePlace> Pieces;
    std::vector<TRect> Trays;
};

namespace {

constexpr const char* GraphicsError =
    "Insufficient graphics resources to set such a large piece size - reducing the number of "
    "Windows desktop colors may help. Setting scale factor back to 100%...";

// The parts of the header and board record that describe the file, not the
// game: a snapshot never moves them.
void KeepFileOffsets(const TJigsawHeader& now, TJigsawHeader& h, const TBoardInfo& nowInfo,
                     TBoardInfo& info) {
    h.PictureOffset = now.PictureOffset;
    h.PiecesOffset = now.PiecesOffset;
    h.ProgressOffset = now.ProgressOffset;
    h.MaskOffset = now.MaskOffset;
    h.MaskSize = now.MaskSize;
    h.JpegOffset = now.JpegOffset;
    info.TraysOffset = nowInfo.TraysOffset;
    info.TrayOfPieceOffset = nowInfo.TrayOfPieceOffset;
}

// Time played and help used stay as they are: undoing a step does not take
// them back, nor bring back a time limit that has run out.
void KeepCounters(const TJigsawHeader& now, TJigsawHeader& h, const TBoardInfo& nowInfo,
                  TBoardInfo& info) {
    h.PlaySeconds = now.PlaySeconds;
    h.CheatCount = now.CheatCount;
    h.AutoSolved = now.AutoSolved;
    info.TimeUp = nowInfo.TimeUp;
}

// Room for the shadow drawn beside a piece or tray.
constexpr int ShadowRoom = 12;

TRect Grown(const TRect& r) {
    return Rect(r.Left - ShadowRoom, r.Top - ShadowRoom, r.Right + ShadowRoom,
                r.Bottom + ShadowRoom);
}

// Beyond this many changed places one redraw of their union is quicker.
constexpr size_t MostSeparateRedraws = 32;

bool CutDiffers(const TUndoEvent& e, const TJigsawHeader& h) {
    return e.Scale != h.Scale || e.Oddness != h.Oddness || e.Style != h.Style ||
           e.FunPieces != h.FunPieces;
}

} // namespace

void TJigsawUndoState::SaveUndoState(TUndoEvent& event) {
    FBoard.SaveUndoState(event);
}

void TJigsawUndoState::RestoreUndoState(const TUndoEvent& event) {
    FBoard.RestoreUndoState(event);
}

void TJigsaw::SaveUndoState(TUndoEvent& event) {
    TJigsawHeader h = FPieces.Header();
    h.GhostCentreX = FTrays.Mural().GhostCentreX();
    h.GhostCentreY = FTrays.Mural().GhostCentreY();
    TBoardInfo info = Info();
    info.TrayCount = static_cast<uint16_t>(FTrays.TrayListCount());
    info.BoardColour = FTrays.Mural().BoardColour();
    // Also stores every piece's scale-free position against its tray as the
    // record holds it, which is where a restore places it back.
    const std::vector<TTrayRecord> trays = FTrays.StoreTrays();

    TByteWriter out(event.State);
    EncodeJigsawHeader(h, out);
    EncodeBoardInfo(info, out);
    FPieces.SavePieceStates(out);
    for (const TTrayRecord& tray : trays)
        EncodeTrayRecord(tray, out);
    event.RotationOn = FPieces.RotationOption;
    event.Scale = h.Scale;
    event.Oddness = h.Oddness;
    event.Style = h.Style;
    event.FunPieces = h.FunPieces;
}

void TJigsaw::RestoreUndoState(const TUndoEvent& event) {
    if (FMode != ModePlaying || FPieces.Count() == 0)
        return;
    StopAssist();
    TByteReader in(event.State.data(), event.State.size());
    TJigsawHeader h = DecodeJigsawHeader(in);
    TBoardInfo info = DecodeBoardInfo(in);
    // The spare bytes hold the templates the cut uses.
    const bool cutChanged =
        CutDiffers(event, FPieces.Header()) || h.Reserved1200 != FPieces.Header().Reserved1200;
    const bool colourChanged = info.BoardColour != FTrays.Mural().BoardColour();
    KeepFileOffsets(FPieces.Header(), h, Info(), info);
    KeepCounters(FPieces.Header(), h, Info(), info);

    FPointer.ResetPointer();
    const TLayoutShot before = ShootLayout();
    const bool piecesRead = FPieces.LoadPieceStates(in);
    assert(piecesRead && "a snapshot holds every piece of the game it was taken of");
    if (!piecesRead)
        return;
    std::vector<TTrayRecord> trays;
    for (int i = 1; i < info.TrayCount && in.Ok(); ++i)
        trays.push_back(DecodeTrayRecord(in));
    FPieces.Header() = h;
    Info() = info;
    FTrays.Mural().SetGhostCentre(h.GhostCentreX, h.GhostCentreY);
    FTrays.Mural().SetBoardColour(info.BoardColour);

    FTrays.RestoreTrays(trays);
    for (TFormPiece& piece : FPieces.Records()) {
        TBox* tray = FTrays.FindTray(piece.Tray);
        FPieces.PlaceFromScaleFree(piece, tray ? tray->InnerRect() : FTrays.Board().InnerRect());
    }
    FPieces.UpdateJoinedSides();

    FPieces.RotationOption = event.RotationOn;
    if (SetRotationOption)
        SetRotationOption(event.RotationOn);
    FPointer.LastTurned = -1;
    TPieceList turning;
    for (TFormPiece& piece : FPieces.Records())
        if (piece.PendingTurn != 0)
            turning.push_back(&piece);
    FPieces.ApplyPendingTurns(turning, 0, true);

    for (int i = 0; i < FTrays.TrayListCount(); ++i)
        FTrays.SortTray(FTrays.TrayAtIndex(i));
    UpdateAtHomeByChunk();
    FTrays.SetModified(true);
    if (cutChanged) {
        // The pieces are cut again at the snapshot's scale, and laid out anew.
        if (!Rescale(event.Scale)) {
            Messages::Show(TMsgKind::Error, GraphicsError);
            Rescale(100);
        }
    } else if (colourChanged) {
        FTrays.Drawing().RenderBackground();
        FTrays.RedrawRect(FTrays.Drawing().BoardImage().BoundsRect());
    } else {
        RedrawChanges(before, ShootLayout());
    }
}

TLayoutShot TJigsaw::ShootLayout() {
    TLayoutShot shot;
    shot.Pieces.reserve(FPieces.Records().size());
    for (const TFormPiece& p : FPieces.Records())
        shot.Pieces.push_back(
            {Rect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height), p.Tray, p.Rotation});
    for (int i = 1; i < FTrays.TrayListCount(); ++i)
        if (FTrays.TrayAtIndex(i).Open)
            shot.Trays.push_back(FTrays.TrayAtIndex(i).BoundsRect());
    return shot;
}

void TJigsaw::RedrawChanges(const TLayoutShot& before, const TLayoutShot& after) {
    std::vector<TRect> places;
    for (size_t i = 0; i < before.Pieces.size() && i < after.Pieces.size(); ++i)
        if (!(before.Pieces[i] == after.Pieces[i])) {
            places.push_back(Grown(before.Pieces[i].Bounds));
            places.push_back(Grown(after.Pieces[i].Bounds));
        }
    if (before.Trays != after.Trays) {
        for (const TRect& r : before.Trays)
            places.push_back(Grown(r));
        for (const TRect& r : after.Trays)
            places.push_back(Grown(r));
    }
    if (places.size() <= MostSeparateRedraws) {
        for (const TRect& r : places)
            FTrays.RedrawRect(r);
        return;
    }
    TRect all = places.front();
    for (const TRect& r : places)
        all = UnionRect(all, r);
    FTrays.RedrawRect(all);
}
