/*
 * Runs a collapsible panel that owns three bitmaps and a scroll bar. It reaches its control only
 * through the TCtrlPanelHost callbacks. Height and SetHeight are required, and NowMs falls back to
 * the steady clock. SetExpanded updates the state, the check and the caption, then sets the height
 * directly or calls Animate. Animate is a blocking loop that sets the height and repaints on every
 * step.
 */
#include "game/widgets/CtrlPanel.h"

#include <algorithm>
#include <cassert>
#include <chrono>

TCtrlPanel::TCtrlPanel(TGui& gui, TCtrlPanelHost host) : FHost(std::move(host)) {
    // A missing Height or SetHeight fails this assert.
    assert(FHost.Height && FHost.SetHeight);
    if (!FHost.NowMs)
        FHost.NowMs = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    // The callback captures this, which holds because the panel owns the scroll bar.
    FScrollBar = std::make_unique<TGuiScrollBar>(gui, [this](const TRect&) {
        if (FHost.Repaint)
            FHost.Repaint();
    });
}

void TCtrlPanel::Resize(int32_t width, int32_t height) {
    for (TMyBitmap& surface : FSurfaces)
        if (surface.Width() != width || surface.Height() != height)
            surface.SetSize(width, height);
}

void TCtrlPanel::SetExpanded(bool expanded, bool animate) {
    // Setting the same state again calls no callbacks.
    if (expanded == FExpanded)
        return;
    FExpanded = expanded;
    if (FHost.SetChecked)
        FHost.SetChecked(expanded);
    if (FHost.SetToggleCaption)
        FHost.SetToggleCaption(expanded ? "^" : "v");
    const int32_t target = expanded ? ExpandedHeight : CollapsedHeight;
    // The count is reset so that a change without animation reports 0 steps.
    FLastSteps = 0;
    if (animate)
        Animate(target);
    else
        FHost.SetHeight(target);
}

// One pixel per step at first; then each step is sized from the time the
// last one took, so that the rest fits in what is left of the 250 ms.
void TCtrlPanel::Animate(int32_t target) {
    // Example: collapsed at 165 with target 365, the first step is +1, to 166.
    int32_t height = std::clamp(FHost.Height(), CollapsedHeight, ExpandedHeight);
    int32_t step = target > height ? 1 : -1;
    int64_t remaining = AnimationMs;
    int64_t last = FHost.NowMs();
    while (height != target) {
        // A kept step never carries the panel past its target.
        height = step > 0 ? std::min(height + step, target) : std::max(height + step, target);
        FHost.SetHeight(height);
        ++FLastSteps;
        if (FHost.Repaint)
            FHost.Repaint();
        const int64_t now = FHost.NowMs(), e = now - last;
        last = now;
        // If the clock has not moved, the step is kept.
        if (e <= 0)
            continue;
        remaining -= e;
        // For instance, if the first step took 10 ms, 240 ms remain, g is 24, and (365 - 166) / 24
        // gives a step of 8. Once the time is spent, g is 1 and one step finishes the move. A
        // result of 0 keeps the old step.
        const int64_t g = std::max<int64_t>(1, remaining / e);
        const int32_t next = int32_t((target - height) / g);
        if (next != 0)
            step = next;
    }
}
