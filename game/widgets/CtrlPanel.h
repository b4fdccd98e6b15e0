#pragma once

#include "game/base/MyBitmap.h"
#include "game/widgets/GuiScrollBar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The controls the panel works on, reached through callbacks so that the
// animation runs the same with real widgets and in tests.
struct TCtrlPanelHost {
    std::function<void(bool)> SetChecked;
    std::function<void(const std::string&)> SetToggleCaption;
    std::function<int32_t()> Height;
    std::function<void(int32_t)> SetHeight;
    std::function<void()> Repaint;  // paints the panel at once
    std::function<int64_t()> NowMs; // a millisecond clock
};

// The opening screen's collapsible control panel: three work surfaces the
// size of the control and a scroll bar.
class TCtrlPanel {
  public:
    static constexpr int32_t ExpandedHeight = 365, CollapsedHeight = 165;
    static constexpr int64_t AnimationMs = 250;

    TCtrlPanel(TGui& gui, TCtrlPanelHost host);

    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool expanded, bool animate);
    // Steps taken by the last animation, for the curious (and the tests).
    int32_t LastSteps() const { return FLastSteps; }

    // Work surfaces follow the control's size.
    void Resize(int32_t width, int32_t height);
    TMyBitmap& Surface(int index) { return FSurfaces[index]; }
    TGuiScrollBar& ScrollBar() { return *FScrollBar; }

  private:
    void Animate(int32_t target);

    TCtrlPanelHost FHost;
    bool FExpanded = true;
    TMyBitmap FSurfaces[3];
    std::unique_ptr<TGuiScrollBar> FScrollBar;
    int32_t FLastSteps = 0;
};
