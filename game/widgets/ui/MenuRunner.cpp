/*
 * The default runner shows the menu through a blocking exec call.
 */
#include "game/widgets/ui/MenuRunner.h"

#include <QMenu>

TMenuRunner ModalMenuRunner() {
    return [](QMenu* menu, const QPoint& global) { menu->exec(global); };
}
