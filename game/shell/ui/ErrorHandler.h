#pragma once

#include <QString>
#include <functional>

class QWidget;

// The application's handler of unexpected errors: an exception that reaches
// the event loop is shown with OK (carry on, all state as it was) and Abort
// (close the game through its normal close path).
class TErrorHandler {
  public:
    // Shows the text and returns true for Abort.
    using TErrorBox = std::function<bool(const QString& text)>;

    TErrorHandler();
    ~TErrorHandler();
    TErrorHandler(const TErrorHandler&) = delete;
    TErrorHandler& operator=(const TErrorHandler&) = delete;

    // The handler the application object hands its events to, if any.
    static TErrorHandler* Installed();
    void Install();

    // "%s\n\nPress OK to ignore this.\nPress Abort to close the game."
    static QString Text(const QString& message);

    // Replaces the real message box (tests answer without a modal box).
    void SetErrorBox(TErrorBox box);
    // Called on Abort; by default nothing happens beyond ending the loop.
    void SetOnAbort(std::function<void()> onAbort);

    // Runs one event delivery, catching whatever it throws.
    bool Deliver(const std::function<bool()>& deliver);
    void HandleException(const QString& message);

  private:
    bool ShowErrorBox(const QString& text) const;

    TErrorBox box_;
    std::function<void()> onAbort_;
    // An error while the box is up (a repaint under it, say) is not shown
    // again: one box at a time, not a cascade.
    bool showing_ = false;
};
