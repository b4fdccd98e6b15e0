#include "game/board/Boxes.h"

TBoxes::TBoxes(TJigsawHeader& header, TBoardInfo& info, const TPlaySettings& settings,
               TBoardHost& host)
    : TPieces(header), FInfo(info), FSettings(settings), FHost(host), FDrawing(FMural) {
    FTrays.push_back(std::make_unique<TBox>());
    FDrawing.DrawContents = [this](TMyBitmap& image, const TRect& r) { DrawTrays(image, r); };
    FDrawing.InvalidateView = [this](const TRect& r) { FHost.InvalidateBoard(r); };
    FDrawing.UpdateView = [this] { FHost.UpdateBoard(); };
}

TBoxes::~TBoxes() = default;

TBox* TBoxes::FindTray(int32_t number) {
    for (auto& t : FTrays)
        if (t->Number == number)
            return t.get();
    return nullptr;
}

void TBoxes::ResetTrays(const TRect& board) {
    FTrays.resize(1);
    Board().SetBounds(board);
}
void TBoxes::CollectTrayPieces() {
    for (auto& t : FTrays)
        t->Pieces.clear();
    for (TFormPiece& p : Records()) {
        TBox* tray = FindTray(p.Tray);
        if (!tray) {
            p.Tray = 0;
            tray = &Board();
        }
        tray->Pieces.push_back(&p);
    }
    for (auto& t : FTrays)
        SortTray(*t);
}
void TBoxes::SortTray(TBox& tray) {
    SortPieces(tray.Pieces, SortByChunk);
}
void TBoxes::RestoreTrays(const std::vector<TTrayRecord>&) {}
std::vector<TTrayRecord> TBoxes::StoreTrays() {
    return {};
}
void TBoxes::CreateInitialTrays() {}
void TBoxes::ResizeBoardArea(int32_t, int32_t) {}
void TBoxes::MovePiecesToTray(const TPieceList& list, TBox& target) {
    for (TFormPiece* p : list) {
        TBox* from = FindTray(p->Tray);
        if (from != &target) {
            if (from) {
                auto& v = from->Pieces;
                v.erase(std::remove(v.begin(), v.end(), p), v.end());
            }
            target.Pieces.push_back(p);
        }
        p->Tray = target.Number;
        p->AtHome = false;
        p->Hidden = false;
    }
    SortTray(target);
    if (!list.empty())
        FHost.TraysChanged();
}
void TBoxes::UpdateAtHome() {}
void TBoxes::UpdateAtHome(TFormPiece&) {}
TPieceList TBoxes::PiecesOfKind(TBox&, int) {
    return {};
}
TBox* TBoxes::NewTray(bool) {
    return nullptr;
}
void TBoxes::ToggleTray(TBox&) {}
bool TBoxes::DeleteTray(TBox&, bool, bool*) {
    return false;
}
void TBoxes::SendToBack(TBox&) {}
void TBoxes::TrayGroup(int) {}
void TBoxes::DropAllPieces(TBox&) {}
void TBoxes::GetPieces(TBox&, int) {}
void TBoxes::RenameTray(TBox&, const std::string&) {}
void TBoxes::SetTrayColour(TBox&, int) {}
void TBoxes::ArrangeGrid(TBox&) {}
void TBoxes::ArrangeEdge(TBox&) {}
void TBoxes::MoveTray(TBox&, int32_t, int32_t) {}
void TBoxes::KeepTrayOnBoard(TBox&) {}
TBox& TBoxes::TrayAt(int32_t x, int32_t y) {
    for (auto it = FTrays.rbegin(); it != FTrays.rend(); ++it) {
        TBox& t = **it;
        if (!t.IsBoard() && t.Open && !t.DraggedAway && t.Contains(x, y))
            return t;
    }
    return Board();
}
bool TBoxes::OnCloseButton(const TBox&, int32_t, int32_t) const {
    return false;
}
int TBoxes::TrayPress(TBox&, int32_t, int32_t) {
    return 0;
}
int TBoxes::TrayMouseMove(int action, int32_t, int32_t) {
    return action;
}
int TBoxes::TrayRelease(int, int32_t, int32_t) {
    return 0;
}
void TBoxes::LayoutTrayBar(int, int) {}
bool TBoxes::CanScrollTrayBar(int) const {
    return false;
}
void TBoxes::ScrollTrayBar(int) {}
void TBoxes::ExplodeAnimation(const TRect&, const TRect&) {}
void TBoxes::SetCropping(bool, const TRect&) {}
void TBoxes::CropMouseDown(int32_t, int32_t) {}
void TBoxes::CropMouseMove(int32_t, int32_t, const TRect&) {}
bool TBoxes::CropMouseUp() {
    return false;
}
void TBoxes::KeepCropInside(const TRect&) {}
void TBoxes::DrawTrays(TMyBitmap& image, const TRect& r) {
    for (auto& t : FTrays)
        DrawTray(*t, image, r);
}
void TBoxes::RecordUndo(const std::string& kind) {
    if (Undo)
        Undo->RecordUndo(kind);
}
void TBoxes::SortTrayList() {
    std::stable_sort(FTrays.begin() + 1, FTrays.end(),
                     [](const auto& a, const auto& b) { return a->Order < b->Order; });
}
void TBoxes::DrawTray(TBox& tray, TMyBitmap& image, const TRect& r) {
    TPieceImages* images = FDrawing.Images;
    if (tray.IsBoard()) {
        if (images)
            images->DrawPieces(tray.Pieces, image, r);
        return;
    }
    if (!tray.Open || tray.DraggedAway)
        return;
    const TRect body = IntersectRect(r, tray.BoundsRect());
    const uint32_t pixel = 0xFF000000u | ((tray.Colour & 0xFF) << 16) | (tray.Colour & 0xFF00) |
                           ((tray.Colour >> 16) & 0xFF);
    for (int32_t y = body.Top; y < body.Bottom; ++y)
        for (int32_t x = body.Left; x < body.Right; ++x)
            image.SetPixel(x, y, pixel);
    const TRect inner = IntersectRect(r, tray.InnerRect());
    if (images && !inner.IsEmpty())
        images->DrawPieces(tray.Pieces, image, inner);
}
