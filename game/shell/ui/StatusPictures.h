#pragma once

#include <QImage>

// The small pictures of the status line and the tray bar, drawn here rather
// than shipped: the alarm clock of the timer panel (set, or ringing once the
// time is up) and the tray icon of a tray button (empty or holding pieces).
namespace StatusPictures {

constexpr int AlarmSize = 24;
constexpr int TraySize = 16;

QImage Alarm(bool ringing);
QImage Tray(bool full);

} // namespace StatusPictures
