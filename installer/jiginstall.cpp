// jiginstall: the stand-alone jigsaw pack installer. Placed in a pack folder
// beside its list and pictures, it installs them into the game's jigsaws
// folder. Arguments (all optional): build mode 1..6, format version, list
// name, "silent".
#include "game/platform/Folders.h"
#include "installer/JigInstallForm.h"

#include <QApplication>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    TJigInstallForm form(TJigInstallArgs::Parse(args), Folders::ProgramFolder(),
                         Folders::DataFolder());
    form.show();
    app.exec();
    // Scripts that run packs silently learn from the exit code whether the run stopped.
    return form.Succeeded() ? 0 : 1;
}
