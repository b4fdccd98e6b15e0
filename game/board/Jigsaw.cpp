#include "game/board/Jigsaw.h"

TJigsaw::TJigsaw(TJigsawHeader& header, TBoardInfo& info, const TPlaySettings& settings,
                 TBoardHost& host, const TPieceTemplates& templates)
    : TMove(header, info, settings, host), FOpen(*this, info, templates) {}

TJigsaw::~TJigsaw() = default;

void TJigsaw::SetMode(int mode) {
    FMode = mode;
}
void TJigsaw::BoardMouseDown(TMouseButton, const TShiftState&, int32_t, int32_t) {}
void TJigsaw::BoardMouseMove(const TShiftState&, int32_t, int32_t) {}
void TJigsaw::BoardMouseUp(TMouseButton, const TShiftState&, int32_t, int32_t) {}
void TJigsaw::BoardMouseWheel(const TShiftState&, int32_t, int32_t, int) {}
void TJigsaw::BoardKeyChanged(const TShiftState&, int, bool) {}
bool TJigsaw::PlaySelected(const std::string&) {
    return false;
}
TStartChoices TJigsaw::StartupChoices(const TJigsawHeader&) const {
    return {};
}
int TJigsaw::SizeToScale(int, int32_t, int32_t, const TJigsawHeader&) {
    return 100;
}
TFileResult TJigsaw::OpenForPlay(const std::string&, const TStartChoices&) {
    return {};
}
TFileResult TJigsaw::SaveCurrent() {
    return {};
}
void TJigsaw::CloseGame() {}
void TJigsaw::LayoutPlayArea(int32_t, int32_t) {}
void TJigsaw::ClockTick() {}
void TJigsaw::EditTimer() {}
void TJigsaw::EditPieceSize() {}
bool TJigsaw::Rescale(int) {
    return false;
}
std::string TJigsaw::PiecesText() const {
    return {};
}
std::string TJigsaw::SolvedText() const {
    return {};
}
std::string TJigsaw::CheatText() const {
    return {};
}
std::string TJigsaw::FinishText() const {
    return {};
}
std::string TJigsaw::TimerText() const {
    return {};
}
std::string TJigsaw::TimerHint() const {
    return {};
}
void TJigsaw::RotatePieces(const TPieceList& list, int extraTurn, bool showProgress) {
    FOpen.Images().RotatePieces(list, extraTurn, showProgress);
}
void TJigsaw::SortColours() {}
void TJigsaw::ShowBusy(bool busy) {
    Host().ShowBusy(busy);
}
