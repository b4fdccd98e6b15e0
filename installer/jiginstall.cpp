// jiginstall: the stand-alone jigsaw pack installer. Placed in a pack folder
// beside its list and pictures, it installs them into the game's jigsaws
// folder. Arguments (all optional): build mode 1..6, format version, list
// name, "silent".
#include "game/install/ConsoleInstallView.h"
#include "game/platform/Folders.h"
#include "installer/JigInstallForm.h"

#include <QApplication>
#include <QCoreApplication>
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

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    const TJigInstallArgs args = TJigInstallArgs::Parse(words);
    if (args.Silent)
        return RunSilently(argc, argv, args);
    QApplication app(argc, argv);
    TJigInstallForm form(args, Folders::ProgramFolder(), Folders::DataFolder());
    form.show();
    app.exec();
    // Scripts that run packs learn from the exit code whether the run stopped.
    return form.Succeeded() ? 0 : 1;
}
