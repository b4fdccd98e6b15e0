#include "game/board/Move.h"

void TMove::MouseDown(TMouseButton, const TShiftState&, int32_t, int32_t) {}
void TMove::MouseMove(const TShiftState&, int32_t, int32_t) {}
void TMove::MouseUp(TMouseButton, const TShiftState&, int32_t, int32_t) {}
void TMove::MouseWheel(const TShiftState&, int32_t, int32_t, int) {}
void TMove::KeyChanged(const TShiftState&) {}
TFormPiece* TMove::HitTest(TBox&, int32_t, int32_t, bool) {
    return nullptr;
}
void TMove::PickPiece(TFormPiece&) {}
void TMove::DropPieces(TBox*, bool) {}
void TMove::TurnPieces(TFormPiece&, int, bool) {}
bool TMove::SnapPieces(const TPieceList&, TRect&) {
    return false;
}
bool TMove::SelectBanded(TBox&, const TRect&) {
    return false;
}
void TMove::SelectAllInTray(TBox&, int) {}
void TMove::CancelMove() {}
void TMove::ShowKeyHint(const TShiftState&) {}
TFormPiece* TMove::MenuPiece() {
    return MovingList.empty() ? nullptr : MovingList.front();
}
void TMove::FetchNeighbour(TFormPiece&, TFormPiece&) {}
void TMove::ShowNeighbour(TFormPiece&, TFormPiece&) {}
void TMove::SolveOntoGhost(TFormPiece*, int32_t, int32_t) {}
void TMove::FlashSolution(TFormPiece*) {}
void TMove::StartGhostMove(int32_t, int32_t) {}
bool TMove::ActionKeyDown(const TShiftState& shift) const {
    return Settings().ActionKeyCtrl ? shift.Ctrl : shift.Alt;
}
