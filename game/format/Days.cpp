#include "game/format/Days.h"

#include <QDateTime>

double DaysNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 localMs = now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000;
    // 25569 days lie between 30 December 1899 and 1 January 1970.
    return 25569.0 + double(localMs) / 86400000.0;
}
