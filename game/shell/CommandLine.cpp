#include "game/shell/CommandLine.h"

#include "game/platform/Product.h"

std::string CommandLineMessage(const QStringList& arguments) {
    if (arguments.size() != 3 || arguments[1].isEmpty() || arguments[1] == "-d")
        return {};
    // The program and the first three parameters; the third is always empty.
    const QString shown =
        QString("%1 %2 %3 %4 ").arg(arguments[0], arguments[1], arguments[2], QString());
    return shown.toStdString() +
           "Opening a jigsaw from a command prompt or a folder is unimplemented. Please ask " +
           Product::SupportContact + " to add this feature to the game.";
}
