/*
 * Splits a hint at its first bar only, so the long part may itself hold bars.
 */
#include "game/platform/Hints.h"

QString ShortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf('|');
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf('|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}
