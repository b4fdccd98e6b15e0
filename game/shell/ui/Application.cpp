/*
 * Passes each event to QApplication's delivery, wrapped in the installed error handler's Deliver
 * when there is a handler.
 */
#include "game/shell/ui/Application.h"

#include "game/shell/ui/ErrorHandler.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    TErrorHandler* handler = TErrorHandler::Installed();
    if (!handler)
        return QApplication::notify(receiver, event);
    return handler->Deliver([&] { return QApplication::notify(receiver, event); });
}
