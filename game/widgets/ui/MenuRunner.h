#pragma once

#include <QPoint>
#include <functional>

class QMenu;

// How a popup menu is shown: modally at a screen point, the chosen item
// triggered before it returns. Tests put a runner of their own in its place
// to choose an item without a modal loop.
using TMenuRunner = std::function<void(QMenu* menu, const QPoint& global)>;

TMenuRunner ModalMenuRunner();
