/*
 * One hint string is split by ShortHint and LongHint into tooltip and status tip.
 */
#include "game/widgets/ui/WidgetHints.h"

#include "game/platform/Hints.h"

#include <QWidget>

void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(ShortHint(hint));
    widget->setStatusTip(LongHint(hint));
}
