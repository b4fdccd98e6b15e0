#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class TJigsaw;
class TMainHost;

// The folder demonstration: the board solves the folder's jigsaws one after
// another as new games, round and round, until "Stop!" or the way back to
// the opening screen. Nothing of it is saved. A timer watches the board, so
// the window stays fully responsive.
class TDemonstration {
  public:
    static constexpr int WatchMs = 100;
    static constexpr int PauseMs = 1500; // the solved picture stays a moment

    TDemonstration(TMainHost& host, std::function<TJigsaw*()> board);

    // Opens a jigsaw for a new game; false when it could not be played.
    std::function<bool(const std::string& path)> Open;
    // Back to the opening screen.
    std::function<void()> Back;

    // Runs over the jigsaws (in order); nothing when there are none.
    void Start(std::vector<std::string> jigsaws);
    void Stop();
    bool Running() const { return running_; }

  private:
    void Watch();
    bool PlayNext();
    void End();

    TMainHost& host_;
    std::function<TJigsaw*()> board_;
    std::vector<std::string> jigsaws_;
    size_t next_ = 0;
    bool running_ = false;
    bool stopped_ = false;
    int pausedMs_ = 0;
    QTimer timer_;
};
