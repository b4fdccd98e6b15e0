/*
 * Writes each message to the stream as one line, with an "Error: " prefix on errors, and makes
 * waiting a plain sleep.
 */
#include "game/install/ConsoleInstallView.h"

#include <chrono>
#include <ostream>
#include <thread>

TConsoleInstallView::TConsoleInstallView(std::ostream& out) : FOut(out) {}

void TConsoleInstallView::ShowMessage(TMsgKind kind, const std::string& text) {
    if (kind == TMsgKind::Error) {
        FErrorShown = true;
        FOut << "Error: ";
    }
    FOut << text << std::endl;
}

// Sleeps only for the time left, so a deadline already past returns at once. handleMessages is
// ignored because there are no messages to handle.
void TConsoleInstallView::WaitUntil(int64_t deadlineMs, bool) {
    const int64_t left = deadlineMs - InstallClockMs();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
}
