#pragma once

#include <string>

// What long operations report to: the main window's status line and progress
// bar. Without a sink, progress goes nowhere.
class TProgressSink {
  public:
    virtual ~TProgressSink() = default;
    // An operation starts: show the caption and the bar at 0.
    virtual void ProgressStarted(const std::string& caption) = 0;
    virtual void ProgressChanged(int percent) = 0;
    // The bar reached 100 (or the operation ended early): hide it.
    virtual void ProgressHidden() = 0;
    virtual void ProgressCaptionCleared() = 0;
};

// Installs the sink; nullptr removes it. The caller keeps ownership.
void SetProgressSink(TProgressSink* sink);

// percent := done * 100 div total; acts only when the percent has changed and
// is a multiple of 5. At 0 the caption appears with the bar, the bar follows
// the percent, and at 100 it is hidden.
void Progress(long long done, long long total, const std::string& caption);
// Clears the caption; also hides a bar left by an operation that stopped early
// and forgets the last percent, so the next operation starts afresh.
void EndProgress();
