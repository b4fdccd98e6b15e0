#pragma once

#include "game/board/Gift.h"
#include "game/board/PlaySettings.h"
#include "game/board/QuietHost.h"
#include "game/format/FileResult.h"
#include "game/format/JigsawHeader.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class TJigsaw;
class TPaintBox;

// The gift player as a screen saver: the whole window is the board, which
// solves the gift's jigsaw by itself, shows the finished picture for a
// while and starts over with the pieces scattered again. Nothing is asked
// and nothing is saved. In a window of its own any key, click or mouse
// motion ends it; inside another program's window (xscreensaver's) that
// program decides when it ends.
class TSaverWindow : public QWidget, private TQuietHost {
    Q_OBJECT
  public:
    static constexpr int WatchMs = 100;
    static constexpr int PauseMs = 5000;  // the finished picture stays this long
    static constexpr int RestartMs = 300; // a new size settles before the board follows
    static constexpr int MotionSlack = 8; // pixels the mouse may drift in its own window
    // The picture is cut from a copy no larger than this: the board shows it
    // at half a screen's area.
    static constexpr int PictureSide = 2048;

    // ownWindow: input ends the saver.
    explicit TSaverWindow(bool ownWindow, QWidget* parent = nullptr);
    ~TSaverWindow() override;

    // Cuts the gift's jigsaw again (into a folder of this window's own) and
    // starts solving it once the window has a size. Fails with the reader's
    // message when the gift cannot be played.
    TFileResult OpenGift(const std::string& giftPath);

    // The board, once a round has started.
    TJigsaw* Board() { return board_.get(); }
    const TGift& Gift() const { return gift_; }
    // Rounds started, and rounds solved to the last piece.
    int Rounds() const { return rounds_; }
    int Solved() const { return solved_; }
    // Auto-solve speed 1..10.
    int Speed = 5;
    // How long the finished picture stays (tests shorten it).
    int Pause = PauseMs;
    // The board has been put on the screen this many times.
    int Frames() const { return frames_; }

  signals:
    // A round's pieces lie scattered; solving starts next.
    void RoundStarted();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StartRound();
    void Watch();
    void Quit();

    // The board's host: the view, the animation timer and nothing else.
    void InvalidateBoard(const TRect& r) override;
    void UpdateBoard() override;
    void RunAnimation(bool running) override;
    int SolveSpeed() override { return Speed; }

    bool ownWindow_;
    TPaintBox* view_;
    QTemporaryDir folder_;
    std::string jigsaw_; // the gift cut again, in folder_
    TGift gift_;
    TJigsawHeader header_;
    TBoardInfo info_;
    TPlaySettings settings_;
    std::unique_ptr<TJigsaw> board_;
    QTimer animation_, watch_, restart_;
    int pausedMs_ = 0;
    int rounds_ = 0, solved_ = 0, frames_ = 0;
    bool counted_ = false; // this round's solve has been counted
    std::optional<QPoint> mouseStart_;
};
