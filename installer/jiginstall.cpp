// jiginstall: the stand-alone jigsaw pack installer. Placed in a pack folder
// beside its list and pictures, it installs them into the game's jigsaws
// folder. Arguments (all optional): build mode 1..6, format version, list
// name, "silent".
#include "game/install/ConsoleInstallView.h"
#include "game/install/JigInstaller.h"
#include "game/install/ui/InstallForm.h"
#include "game/platform/Folders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Silent runs serve scripts: no window, no display needed, messages on
// standard error, and the exit code says whether every jigsaw went in.
int RunSilently(int argc, char** argv, const TJigInstallArgs& args) {
    QCoreApplication app(argc, argv);
    TConsoleInstallView view(std::cerr);
    TJigInstaller installer(view, args, Folders::ProgramFolder(), Folders::DataFolder());
    const bool finished = installer.Run();
    return finished && !view.ErrorShown() ? 0 : 1;
}

int ScreenDepth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

// The game's installer window, driving this program's installer: the
// caption changes when the run starts, and the window closes, ending the
// program, when the run is over.
int RunInWindow(int argc, char** argv, const TJigInstallArgs& args) {
    QApplication app(argc, argv);
    bool succeeded = false;
    TInstallForm form("Jigsaw install", [&](TInstallForm& window) {
        window.setWindowTitle(TJigInstaller::Caption);
        TJigInstaller installer(window, args, Folders::ProgramFolder(), Folders::DataFolder(),
                                ScreenDepth());
        succeeded = installer.Run();
    });
    form.exec();
    // Scripts that run packs learn from the exit code whether the run stopped.
    return succeeded ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    const TJigInstallArgs args = TJigInstallArgs::Parse(words);
    return args.Silent ? RunSilently(argc, argv, args) : RunInWindow(argc, argv, args);
}
