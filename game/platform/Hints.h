#pragma once

#include <QString>

// Hints are written "short|long": the short part is the tooltip, the long part
// goes to the status line. A hint without a bar is both.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
