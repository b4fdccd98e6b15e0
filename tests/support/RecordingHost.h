/*
 * Stands in for the windows behind the board: each call the board makes is recorded into a public
 * field, and each question or dialog is answered from fields the test sets beforehand. The board
 * only reads back what those fields hold, so a test arranges the answers, drives the board, then
 * inspects the records.
 */
#pragma once

#include "game/board/BoardHost.h"

#include <deque>
#include <string>
#include <vector>

// A board host that records what the board asked of the windows and answers
// questions and dialogs from queues the test fills.
class TRecordingHost : public TBoardHost {
  public:
    std::vector<TRect> Invalidated;
    int Updates = 0;
    std::string Status;
    // Keeps every status text in order, while Status holds only the latest.
    std::vector<std::string> StatusHistory;
    std::string SolvedText, SolvedHint;
    std::string TimerText, TimerHint;
    TAlarmState Alarm = TAlarmState::None;
    TBoardCursor Cursor = TBoardCursor::Normal;
    int BusyDepth = 0;
    std::vector<TBoardMode> Modes;
    std::string Title;
    struct TMenu {
        TBoardMenu Menu;
        int32_t X, Y;
    };
    std::vector<TMenu> Menus;
    std::vector<std::string> Questions;
    // Taken from the front one per Ask; once the queue is empty every question is answered Yes.
    std::deque<TAnswer> Answers; // empty: Yes
    std::vector<std::string> Sounds;
    int TraysChangedCount = 0;
    bool Active = true;
    bool IsMinimised = false;
    bool LeftDown = false;
    std::vector<std::string> Congratulations;
    int TimeUps = 0;
    // The timer dialog: accepted with these values when set.
    bool AcceptTimer = false;
    TTimerValues TimerAnswer;
    bool AcceptPieceSize = false;
    bool AcceptColour = false;
    TColor ColourAnswer = 0;
    int ZoomedPictures = 0;
    bool Animating = false;
    bool SolveWindowShown = false;
    std::vector<int> SolveProgress;
    // Returned by SolveSpeed as it stands.
    int Speed = 10;

    void InvalidateBoard(const TRect& r) override { Invalidated.push_back(r); }
    void UpdateBoard() override { ++Updates; }
    // Does nothing, so the board's calls to it never run the event loop inside a test.
    void ProcessEvents() override {}
    void SetStatusText(const std::string& text) override {
        Status = text;
        StatusHistory.push_back(text);
    }
    void SetSolvedText(const std::string& text) override { SolvedText = text; }
    void SetSolvedHint(const std::string& hint) override { SolvedHint = hint; }
    void SetTimerText(const std::string& text, TAlarmState alarm) override {
        TimerText = text;
        Alarm = alarm;
    }
    void SetTimerHint(const std::string& hint) override { TimerHint = hint; }
    void SetCursor(TBoardCursor cursor) override { Cursor = cursor; }
    // Counts up for busy and down for not busy, so a balanced sequence ends at 0 and a missing end
    // leaves it positive.
    void ShowBusy(bool busy) override { BusyDepth += busy ? 1 : -1; }
    void ModeChanged(TBoardMode mode) override { Modes.push_back(mode); }
    void SetJigsawTitle(const std::string& title) override { Title = title; }
    void PopupMenu(TBoardMenu menu, int32_t x, int32_t y) override {
        Menus.push_back({menu, x, y});
    }
    // The text is recorded even when the answer comes from the default Yes.
    TAnswer Ask(const std::string& text, TAskButtons) override {
        Questions.push_back(text);
        if (Answers.empty())
            return TAnswer::Yes;
        const TAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void PlaySound(const std::string& event) override { Sounds.push_back(event); }
    void TraysChanged() override { ++TraysChangedCount; }
    // Always an empty rectangle, whatever tray is asked for.
    TRect TrayButtonRect(int32_t) override { return {}; }
    bool WindowActive() override { return Active; }
    bool Minimised() override { return IsMinimised; }
    bool LeftButtonDown() override { return LeftDown; }
    void ShowCongratulation(const std::string& finishText) override {
        Congratulations.push_back(finishText);
    }
    void ShowTimeUp() override { ++TimeUps; }
    // values is overwritten only when accepting, so a cancelled dialog leaves the caller's values
    // as they were.
    bool EditTimer(TTimerValues& values, int32_t) override {
        if (AcceptTimer)
            values = TimerAnswer;
        return AcceptTimer;
    }
    bool EditPieceSize() override { return AcceptPieceSize; }
    // Same pattern as EditTimer: the colour changes only when AcceptColour is set.
    bool ChooseColour(TColor& colour) override {
        if (AcceptColour)
            colour = ColourAnswer;
        return AcceptColour;
    }
    void ShowZoomedPicture(bool) override { ++ZoomedPictures; }
    void RunAnimation(bool running) override { Animating = running; }
    void ShowSolveWindow(bool shown) override { SolveWindowShown = shown; }
    void SetSolveProgress(int percent) override { SolveProgress.push_back(percent); }
    int SolveSpeed() override { return Speed; }
};
