/*
 * Animates a box opening or closing by drawing inverted outlines placed step by step between two
 * rectangles. The host keeps processing events while each step waits out its time.
 */
#include "game/board/ExplodeAnimation.h"

#include "game/board/Band.h"

void TExplodeAnimation::Run(TMyBitmap& image, const TRect& from, const TRect& to,
                            const THRTimer& clock, TBoardHost& host,
                            const std::function<void(const TRect&)>& invalidate) {
    // With an empty image nothing is drawn and the host is not updated.
    if (image.Width() <= 0 || image.Height() <= 0)
        return;
    const auto step = [](int32_t a, int32_t b, int k) {
        // The 64-bit product keeps large coordinates from overflowing. For example, Left going
        // from 0 to 100 gives 100*5/20 = 25 at step 5, and exactly 100 at step 20.
        return a + static_cast<int32_t>(int64_t(b - a) * k / Steps);
    };
    for (int k = 1; k <= Steps; ++k) {
        const int64_t start = clock.Milliseconds();
        const TRect r = Rect(step(from.Left, to.Left, k), step(from.Top, to.Top, k),
                             step(from.Right, to.Right, k), step(from.Bottom, to.Bottom, k));
        // Inverted pixels: drawing the outline a second time takes it away.
        // The outline takes the right and bottom edge pixels too.
        const TRect covered = Rect(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
        TBand::InvertOutline(image, r);
        invalidate(covered);
        host.UpdateBoard();
        // Waits until StepMs have passed since this step began.
        clock.WaitUntil(start, StepMs, [&host] { host.ProcessEvents(); });
        TBand::InvertOutline(image, r);
        invalidate(covered);
    }
    // Shows the image as it ended, the same as before the animation.
    host.UpdateBoard();
}
