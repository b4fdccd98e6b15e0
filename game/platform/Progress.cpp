/*
 * Throttles progress reports to steps of five percent and forwards them to one process-wide sink.
 * It remembers the last reported percent across calls, so each step is sent once.
 */
#include "game/platform/Progress.h"

namespace {

TProgressSink*& Sink() {
    static TProgressSink* sink = nullptr;
    return sink;
}

int& LastPercent() {
    static int percent = -1;
    return percent;
}

} // namespace

void SetProgressSink(TProgressSink* sink) {
    Sink() = sink;
}

void Progress(long long done, long long total, const std::string& caption) {
    if (total <= 0)
        return;
    // Integer division: done 37 of 200 gives 18, which is skipped. Done 40 gives 20, sent as
    // ProgressChanged(20).
    const long long percent = done * 100 / total;
    if (percent == LastPercent() || percent % 5 != 0 || percent < 0 || percent > 100)
        return;
    // Recorded even without a sink, so a sink installed mid-operation picks up at the next new
    // step.
    LastPercent() = static_cast<int>(percent);
    TProgressSink* sink = Sink();
    if (!sink)
        return;
    if (percent == 0)
        sink->ProgressStarted(caption);
    else if (percent == 100)
        sink->ProgressHidden();
    else
        sink->ProgressChanged(static_cast<int>(percent));
}

void EndProgress() {
    // A last percent from 0 to 95 means the bar is still shown; at 100 it was already hidden.
    const bool barLeft = LastPercent() >= 0 && LastPercent() < 100;
    LastPercent() = -1;
    TProgressSink* sink = Sink();
    if (!sink)
        return;
    if (barLeft)
        sink->ProgressHidden();
    sink->ProgressCaptionCleared();
}
