#include "player/SaverMain.h"

#include "game/board/Gift.h"
#include "game/platform/Product.h"
#include "game/shell/SaverLaunch.h"
#include "game/shell/ui/Application.h"
#include "game/shell/ui/SaverWindow.h"
#include "player/ForeignWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using TTarget = TSaverLaunch::TTarget;

// A screen saver reports to stderr (xscreensaver shows it there); it never
// opens a box.
int SaverFailure(const std::string& text, int code = 1) {
    std::cerr << "tesserama-gift: " << text << "\n";
    return code;
}

std::string GiftPath(const TSaverLaunch& launch) {
    if (!launch.Gift.empty())
        return launch.Gift;
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

int RunSaver(int& argc, char** argv, const TSaverLaunch& launch, const std::string& gift) {
    const bool own = launch.Target == TTarget::None || launch.Target == TTarget::OwnWindow;
    // xscreensaver's windows are X windows, also in a Wayland session.
    if (!own && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    TApplication application(argc, argv);
    application.setApplicationName(Product::Name);
    TForeignWindow host; // outlives the window it holds
    TSaverWindow window(own);
    const TFileResult opened = window.OpenGift(gift);
    if (!opened.Ok())
        return SaverFailure(opened.Message);
    if (own) {
        // Covers the screen also where no window manager acts on full screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->geometry());
        window.showFullScreen();
    } else {
        std::string error;
        const uint64_t id = launch.Target == TTarget::RootWindow ? 0 : launch.WindowId;
        if (!host.Embed(window, id, error))
            return SaverFailure(error);
    }
    return application.exec();
}

} // namespace

std::optional<int> RunAsSaver(int& argc, char** argv) {
    const TSaverLaunch launch = ParseSaverLaunch(std::vector<std::string>(argv + 1, argv + argc),
                                                 std::getenv("XSCREENSAVER_WINDOW"));
    if (!launch.Error.empty())
        return SaverFailure(launch.Error, 2);
    const std::string gift = GiftPath(launch);
    TGift read;
    std::string error;
    const bool isGift = ReadGift(gift, read, error);
    // Without saver options a file that is no gift is the gift player's to tell.
    if (!RunsAsSaver(launch, isGift ? read.Trailer.BoardColour : ~SaverBoardColour))
        return std::nullopt;
    if (!isGift)
        return SaverFailure(error);
    return RunSaver(argc, argv, launch, gift);
}
