/*
 * Runs the folder demonstration as a small state machine driven by a 100 ms timer. Start takes the
 * list, keeps the host's solve window up, hooks its stop callback and lets PlayNext open and
 * auto-solve the first playable jigsaw. Watch polls the board on each tick: once solving has wound
 * down it shows 100 %, waits PauseMs, then plays the next jigsaw. Stopping, leaving play mode or
 * running out of playable jigsaws leads to End, which undoes the host hooks and goes back to the
 * opening screen.
 */
#include "game/shell/ui/Demonstration.h"

#include "game/board/Jigsaw.h"
#include "game/board/ui/SolveDlg.h"
#include "game/shell/ui/MainHost.h"

TDemonstration::TDemonstration(TMainHost& host, std::function<TJigsaw*()> board)
    : host_(host), board_(std::move(board)) {
    timer_.setInterval(WatchMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Watch(); });
}

void TDemonstration::Start(std::vector<std::string> jigsaws) {
    // A second Start while running, or an empty list, does nothing.
    if (running_ || jigsaws.empty())
        return;
    jigsaws_ = std::move(jigsaws);
    next_ = 0;
    stopped_ = false;
    running_ = true;
    host_.KeepSolveWindow = true;
    // The stop callback only raises a flag; Watch acts on it at a later tick, once solving has
    // wound down.
    host_.OnSolveStopped = [this] { stopped_ = true; };
    host_.ShowSolveWindow(true);
    if (!PlayNext()) {
        End();
        return;
    }
    timer_.start();
}

void TDemonstration::Stop() {
    stopped_ = true;
    if (TJigsaw* board = board_())
        board->Assist().StopAutoSolve();
}

// Jigsaws that cannot be played are passed over; a whole round of them
// ends the demonstration.
bool TDemonstration::PlayNext() {
    TJigsaw* board = board_();
    if (!board)
        return false;
    // Each call tries every jigsaw at most once. next_ wraps with a modulo, so with three jigsaws
    // and next_ at 2 it tries 2, 0, 1.
    for (size_t tried = 0; tried < jigsaws_.size(); ++tried) {
        const std::string& path = jigsaws_[next_];
        next_ = (next_ + 1) % jigsaws_.size();
        board->Demonstrating = true;
        if (!Open || !Open(path))
            continue;
        // The board is fetched again after Open rather than reusing the earlier pointer, and is
        // marked as demonstrating again.
        board = board_();
        board->Demonstrating = true;
        board->AutoSolve();
        // A jigsaw only counts as played when auto-solving has actually begun.
        if (board->Assist().AutoSolving())
            return true;
    }
    return false;
}

void TDemonstration::Watch() {
    TJigsaw* board = board_();
    // The player went back to the opening screen.
    if (!board || board->Mode() != TJigsaw::ModePlaying) {
        End();
        return;
    }
    // While the board is still solving or busy, nothing else happens, not even a stop.
    if (board->Assist().AutoSolving() || board->Assist().Busy())
        return;
    if (stopped_) {
        End();
        return;
    }
    if (TSolveDlg* dialog = host_.SolveWindow())
        dialog->SetPercent(100);
    // The pause is counted in ticks: 1500 / 100 gives 15 ticks with the solved picture shown
    // before the next jigsaw.
    pausedMs_ += WatchMs;
    if (pausedMs_ < PauseMs)
        return;
    pausedMs_ = 0;
    if (!PlayNext())
        End();
}

void TDemonstration::End() {
    // End is reached from several paths; the guard turns every call after the first into a no-op.
    if (!running_)
        return;
    running_ = false;
    timer_.stop();
    host_.KeepSolveWindow = false;
    host_.OnSolveStopped = nullptr;
    host_.ShowSolveWindow(false);
    TJigsaw* board = board_();
    // The way back is taken only when the board is still on the playing screen.
    if (board && board->Mode() == TJigsaw::ModePlaying && Back)
        Back(); // not saved: the board still knows it is demonstrating
    if (board)
        board->Demonstrating = false;
}
