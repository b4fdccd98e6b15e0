#pragma once

#include "game/install/InstallView.h"

#include <iosfwd>

// The view of a silent jiginstall run: no window at all, so a script or a
// machine without a display is never left waiting on a box. Every message
// goes to the given stream (standard error) as one line; nothing can cancel.
class TConsoleInstallView : public TInstallView {
  public:
    explicit TConsoleInstallView(std::ostream& out);

    void ShowMessage(TMsgKind kind, const std::string& text) override;
    void ShowPicture(const TMyBitmap*) override {}
    void ShowProgress(const std::string&, int, const std::string&) override {}
    void ProcessMessages() override {}
    void WaitUntil(int64_t deadlineMs, bool handleMessages) override;
    bool CancelRequested() override { return false; }
    bool DontPause() override { return FDontPause; }
    void SetDontPause(bool on) override { FDontPause = on; }

    // An error was told, even one the run went on after (a skipped jigsaw).
    bool ErrorShown() const { return FErrorShown; }

  private:
    std::ostream& FOut;
    bool FDontPause = false;
    bool FErrorShown = false;
};
