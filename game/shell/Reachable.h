#pragma once

#include <QList>
#include <QRect>

// Where a floating window must go to stay reachable. The window counts as
// reachable while its rectangle shrunk by 30 pixels on every side still meets
// a screen; otherwise it is moved fully onto the first (primary) screen.
// screens: the monitors' rectangles, the primary first.
QRect KeepReachable(const QRect& window, const QList<QRect>& screens);
