#pragma once

#include "game/platform/Messages.h"

#include <cstdint>
#include <string>

class TMyBitmap;

// What an installation asks of its window. The installers run on the
// window's thread and call back here for everything the player sees.
class TInstallView {
  public:
    virtual ~TInstallView() = default;

    // A modal box: errors with the error icon, the closing words plain.
    virtual void ShowMessage(TMsgKind kind, const std::string& text) = 0;
    // The picture being installed (nullptr: none any more).
    virtual void ShowPicture(const TMyBitmap* picture) = 0;
    virtual void ShowProgress(const std::string& status, int percent, const std::string& count) = 0;
    // Lets pending window messages run (repaints, the Cancel button).
    virtual void ProcessMessages() = 0;
    // Waits until the steady clock (InstallClockMs) reaches deadlineMs;
    // with handleMessages the window stays responsive meanwhile.
    virtual void WaitUntil(int64_t deadlineMs, bool handleMessages) = 0;
    // The player asked to stop (read before each jigsaw).
    virtual bool CancelRequested() = 0;
    // "Don't pause" is ticked.
    virtual bool DontPause() = 0;
    virtual void SetDontPause(bool on) = 0;
    // New folders appeared under the jigsaws folder.
    virtual void FolderCreated() {}
};

// The steady clock in milliseconds.
int64_t InstallClockMs();
