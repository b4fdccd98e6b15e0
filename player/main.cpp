// The gift player: a copy of this program with a jigsaw appended (picture,
// music, skin, templates and the trailer at the very end). It reads itself,
// cuts the pieces again and plays them in the game's own window, or runs as
// a screen saver (player/SaverMain.h).
#include "game/board/Gift.h"
#include "game/platform/Messages.h"
#include "game/platform/Product.h"
#include "game/shell/SignalWatcher.h"
#include "game/shell/ui/Application.h"
#include "game/shell/ui/MainForm.h"
#include "player/SaverMain.h"
#include "player/SuppliedFiles.h"

#include <QMessageBox>
#include <filesystem>

int main(int argc, char** argv) {
    SuppliedFiles::UseWhenNoGameIsFound();
    if (const std::optional<int> saver = RunAsSaver(argc, argv))
        return *saver;
    TApplication application(argc, argv);
    application.setApplicationName(Product::Name);
    // The end of the session closes the window the normal way: the game
    // played so far is kept.
    TSignalWatcher signalWatcher;
    // The gift is this very file; a gift given on the command line is played
    // instead (for trying a gift out without running it).
    std::error_code ignored;
    std::string gift = argc > 1 ? std::string(argv[1])
                                : std::filesystem::read_symlink("/proc/self/exe", ignored).string();
    if (!LooksLikeGift(gift)) {
        QMessageBox::critical(
            nullptr, Product::Name,
            QString::fromStdString("File " + gift + " carries no jigsaw: it is not a gift."));
        return 1;
    }
    // The window plays the file it is given, as the game does; a gift's
    // friend gets no jigsaw packs installed.
    TMainForm mainForm({QString::fromStdString(Product::Name), QString::fromStdString(gift)});
    mainForm.FirstRunInstall = false;
    mainForm.TipsOnOpening = false;
    QObject::connect(&signalWatcher, &TSignalWatcher::Terminate, &mainForm, &TMainForm::CloseGame);
    signalWatcher.Watch();
    mainForm.show();
    if (mainForm.Closed())
        return 0;
    return application.exec();
}
