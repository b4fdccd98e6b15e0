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
void TBoxes::CollectTrayPieces() {}
void TBoxes::SortTray(TBox&) {}
void TBoxes::RestoreTrays(const std::vector<TTrayRecord>&) {}
std::vector<TTrayRecord> TBoxes::StoreTrays() {
    return {};
}
void TBoxes::CreateInitialTrays() {}
void TBoxes::ResizeBoardArea(int32_t, int32_t) {}
void TBoxes::MovePiecesToTray(const TPieceList&, TBox&) {}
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
TBox& TBoxes::TrayAt(int32_t, int32_t) {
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
void TBoxes::DrawTrays(TMyBitmap&, const TRect&) {}
void TBoxes::RecordUndo(const std::string& kind) {
    if (Undo)
        Undo->RecordUndo(kind);
}
void TBoxes::SortTrayList() {}
void TBoxes::DrawTray(TBox&, TMyBitmap&, const TRect&) {}
