#pragma once

#include <QString>

class QWidget;

// Gives a widget a hint written "short|long": the short part becomes its
// tooltip, the long part what the status line shows while the mouse is on it.
void SetHint(QWidget* widget, const QString& hint);
