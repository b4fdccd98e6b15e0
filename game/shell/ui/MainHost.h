#pragma once

#include "game/board/BoardHost.h"
#include "game/platform/Progress.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QMainWindow;
class QProgressBar;
class QTimer;
class QWidget;
class TJigsaw;
class TPaintBox;
class TSkin;
class TSolveDlg;
class TTrayBar;

// The board's way to the windows: the status line with its progress bar and
// play panels, message boxes and questions, the cursor, repainting, the tray
// bar and the dialogs the board opens. Long operations report their
// progress here too.
class TMainHost : public TBoardHost, public TProgressSink {
  public:
    TMainHost(QMainWindow& window, TPaintBox& view, TTrayBar& trays);
    ~TMainHost() override;
    TMainHost(const TMainHost&) = delete;
    TMainHost& operator=(const TMainHost&) = delete;

    // The status line with the progress bar and the play panels; the caller
    // places it.
    QWidget* CreateStatusLine();
    // Messages of the game as message boxes over the window.
    void InstallMessageBoxes();

    // The board, once it exists.
    std::function<TJigsaw*()> Board;
    // The window follows a new mode (bars, menus).
    std::function<void(TBoardMode mode)> OnModeChanged;
    // A board menu at board point (x, y), global on the screen.
    std::function<void(TBoardMenu menu, int32_t x, int32_t y, const QPoint& global)> OnPopupMenu;
    // Sound events go to the sound player.
    std::function<void(const std::string& event)> OnPlaySound;
    // The piece-size dialog takes the panel colour of the skin.
    const TSkin* Skin = nullptr;
    // A rectangle of the board was repainted (the lens shows it too).
    std::function<void(const TRect& r)> OnBoardInvalidated;
    // The finished picture full screen; stretched to the screen or not.
    std::function<void(bool stretch)> OnZoomPicture;
    // After the congratulation has been answered.
    std::function<void()> OnCongratulated;
    // The colour dialogs' own colours ("CustomColors": "ColorA".."ColorP"
    // with the colour in hex), shared by every colour dialog of the game:
    // given to them when the settings are read, taken back for writing.
    using TCustomColours = std::vector<std::pair<std::string, std::string>>;
    static void GiveCustomColours(const TCustomColours& list);
    static void TakeCustomColours(TCustomColours& list);
    // The auto-solve window's "Stop!" (after the board has been told).
    std::function<void()> OnSolveStopped;
    // A demonstration keeps the auto-solve window up between its jigsaws.
    bool KeepSolveWindow = false;
    // The auto-solve window, once it has been shown.
    TSolveDlg* SolveWindow() const { return solveDlg_; }
    bool Animating() const;

    // Questions of the board as message boxes; tests answer them instead.
    using TAskBox = std::function<TAnswer(const QString& text, TAskButtons buttons)>;
    void SetAskBox(TAskBox box) { askBox_ = std::move(box); }
    using TColourBox = std::function<bool(TColor& colour)>;
    void SetColourBox(TColourBox box) { colourBox_ = std::move(box); }

    // The status line shows the long part of a hint.
    void ShowHint(const QString& hint);
    QString StatusText() const;
    // The play panels show only while playing, each when its setting asks.
    void ShowPlayPanels(bool playing, bool statusLine, bool solved, bool timer);
    TAlarmState AlarmState() const { return alarm_; }
    // A long operation runs on this thread: its Stop button needs events.
    static void LetPendingEventsRun();

    void InvalidateBoard(const TRect& r) override;
    void UpdateBoard() override;
    void ProcessEvents() override;
    void SetStatusText(const std::string& text) override;
    void SetSolvedText(const std::string& text) override;
    void SetSolvedHint(const std::string& hint) override;
    void SetTimerText(const std::string& text, TAlarmState alarm) override;
    void SetTimerHint(const std::string& hint) override;
    void SetCursor(TBoardCursor cursor) override;
    void ShowBusy(bool busy) override;
    void ModeChanged(TBoardMode mode) override;
    void SetJigsawTitle(const std::string& title) override;
    void PopupMenu(TBoardMenu menu, int32_t x, int32_t y) override;
    TAnswer Ask(const std::string& text, TAskButtons buttons) override;
    void PlaySound(const std::string& event) override;
    void TraysChanged() override;
    TRect TrayButtonRect(int32_t tray) override;
    bool WindowActive() override;
    bool Minimised() override;
    bool LeftButtonDown() override;
    void ShowCongratulation(const std::string& finishText) override;
    void ShowTimeUp() override;
    bool EditTimer(TTimerValues& values, int32_t playSeconds) override;
    bool EditPieceSize() override;
    bool ChooseColour(TColor& colour) override;
    void ShowZoomedPicture(bool stretch) override;
    void RunAnimation(bool running) override;
    void ShowSolveWindow(bool shown) override;
    void SetSolveProgress(int percent) override;
    int SolveSpeed() override;

    void ProgressStarted(const std::string& caption) override;
    void ProgressChanged(int percent) override;
    void ProgressHidden() override;
    void ProgressCaptionCleared() override;

  private:
    TJigsaw* Playing() const;
    void LayOutTimerPanel();

    QMainWindow& window_;
    TPaintBox& view_;
    TTrayBar& trays_;
    TAskBox askBox_;
    TColourBox colourBox_;
    TAlarmState alarm_ = TAlarmState::None;
    int busy_ = 0;

    QLabel* statusLine_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* solvedStatus_ = nullptr;
    QLabel* timerStatus_ = nullptr;
    QFrame* alarmPanel_ = nullptr;
    QLabel* alarmPicture_ = nullptr;
    std::unique_ptr<QTimer> animationTimer_;
    TSolveDlg* solveDlg_ = nullptr;
};
