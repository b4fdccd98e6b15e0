#pragma once

#include "game/board/BoardHost.h"

#include <string>

// A board host that shows nothing and asks nothing of anybody: questions get
// the answer it was made with. The benchmarks measure the board with it; a
// window that only shows the board overrides the few calls it needs.
class TQuietHost : public TBoardHost {
  public:
    explicit TQuietHost(TAnswer answer = TAnswer::Yes) : FAnswer(answer) {}

    void InvalidateBoard(const TRect&) override {}
    void UpdateBoard() override {}
    void ProcessEvents() override {}
    void SetStatusText(const std::string&) override {}
    void SetSolvedText(const std::string&) override {}
    void SetSolvedHint(const std::string&) override {}
    void SetTimerText(const std::string&, TAlarmState) override {}
    void SetTimerHint(const std::string&) override {}
    void SetCursor(TBoardCursor) override {}
    void ShowBusy(bool) override {}
    void ModeChanged(TBoardMode) override {}
    void SetJigsawTitle(const std::string&) override {}
    void PopupMenu(TBoardMenu, int32_t, int32_t) override {}
    TAnswer Ask(const std::string&, TAskButtons) override { return FAnswer; }
    void PlaySound(const std::string&) override {}
    void TraysChanged() override {}
    TRect TrayButtonRect(int32_t) override { return {}; }
    bool WindowActive() override { return true; }
    bool Minimised() override { return false; }
    bool LeftButtonDown() override { return false; }
    void ShowCongratulation(const std::string&) override {}
    void ShowTimeUp() override {}
    bool EditTimer(TTimerValues&, int32_t) override { return false; }
    bool EditPieceSize() override { return false; }
    bool ChooseColour(TColor&) override { return false; }
    void ShowZoomedPicture(bool) override {}
    void RunAnimation(bool) override {}
    void ShowSolveWindow(bool) override {}
    void SetSolveProgress(int) override {}
    int SolveSpeed() override { return 10; }

  private:
    TAnswer FAnswer;
};
