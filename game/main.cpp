#include "game/platform/Product.h"
#include "game/shell/CommandLine.h"
#include "game/shell/InstanceServer.h"
#include "game/shell/SignalWatcher.h"
#include "game/shell/Startup.h"
#include "game/shell/ui/Application.h"
#include "game/shell/ui/MainForm.h"

#include <QDir>
#include <QIcon>

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.setApplicationName(Product::Name);
    // Desktops match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(Product::DesktopId);
    QGuiApplication::setWindowIcon(QIcon::fromTheme(Product::DesktopId));
    // First, so that an early SIGTERM waits for the normal close path.
    TSignalWatcher signalWatcher;
    TStartup startup;
    // A file opened while the game runs goes to the running game.
    const std::string socketPath = TInstanceServer::SocketPath(startup.LockPath());
    const std::string file =
        CommandLineFile(application.arguments(), QDir::currentPath().toStdString());
    if (!file.empty() && startup.OtherInstanceRuns() && TInstanceServer::HandOver(socketPath, file))
        return 0;
    TInstanceServer instanceServer;
    TMainForm mainForm;
    QObject::connect(&instanceServer, &TInstanceServer::FileReceived, &mainForm,
                     [&mainForm](const QString& path) { mainForm.OpenFile(path.toStdString()); });
    // The dialogs that live for the whole run are created here, after the
    // main window, once they exist.
    QObject::connect(&signalWatcher, &TSignalWatcher::Terminate, &mainForm, &TMainForm::CloseGame);
    // Before the first showing, whose messages run event loops of their own:
    // the window holds a request back until it has read its settings.
    signalWatcher.Watch();
    mainForm.show();
    // Ended while the first showing waited for a message.
    if (mainForm.Closed())
        return 0;
    // Once the window has read its settings, files handed over are played at once.
    if (startup.Holds())
        instanceServer.Listen(socketPath);
    return application.exec();
}
