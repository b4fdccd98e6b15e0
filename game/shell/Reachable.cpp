#include "game/shell/Reachable.h"

#include <QRegion>
#include <algorithm>

namespace {

constexpr int Margin = 30;

int Clamp(int position, int size, int low, int high) {
    // A window larger than the screen keeps its top-left corner on it.
    return std::max(low, std::min(position, high - size + 1));
}

} // namespace

QRect KeepReachable(const QRect& window, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return window;
    // The screens' true union: between monitors of different sizes lie
    // corners that no monitor shows.
    QRegion desktop;
    for (const QRect& screen : screens)
        desktop += screen;
    const QRect inner = window.adjusted(Margin, Margin, -Margin, -Margin);
    if (inner.isValid() && desktop.intersects(inner))
        return window;
    const QRect& primary = screens.first();
    QRect moved = window;
    moved.moveTo(Clamp(window.left(), window.width(), primary.left(), primary.right()),
                 Clamp(window.top(), window.height(), primary.top(), primary.bottom()));
    return moved;
}
