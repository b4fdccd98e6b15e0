/*
 * Wires the Wallpaper and Screensaver menu items to their handlers. WallpaperClick asks first, has
 * the played board write its picture into the data folder, then passes a file in that folder to
 * the desktop's wallpaper call, showing any failure as a message. ScreensaverClick looks for the
 * desktop's screen-saver settings program and starts it, or says that none was found.
 */
#include "game/shell/ui/DesktopCommands.h"

#include "game/board/Jigsaw.h"
#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/platform/ScreensaverSettings.h"
#include "game/platform/Wallpaper.h"
#include "game/shell/ui/BoardMenus.h"
#include "game/shell/ui/MainMenu.h"

#include <QAction>
#include <QWidget>

TDesktopCommands::TDesktopCommands(QWidget* window, std::function<TJigsaw*()> board)
    : window_(window), board_(std::move(board)) {}

void TDesktopCommands::ClaimItems(TBoardMenus& menus) {
    QAction* wallpaper = ClaimItem(window_, "Wallpaper");
    QObject::connect(wallpaper, &QAction::triggered, window_, [this] { WallpaperClick(); });
    // Only the wallpaper item is added as a play item; the screensaver item works on any screen.
    menus.AddPlayItem(wallpaper);
    QObject::connect(ClaimItem(window_, "Screensaver"), &QAction::triggered, window_,
                     [this] { ScreensaverClick(); });
}

void TDesktopCommands::WallpaperClick() {
    TJigsaw* board = board_();
    // Nothing happens off the playing screen, or while an earlier wallpaper call is still in
    // progress.
    if (!board || board->Mode() != TJigsaw::ModePlaying || settingWallpaper_)
        return;
    // With no Ask hook set, the question is skipped and the wallpaper is made straight away.
    if (Ask && !Ask(WallpaperQuestion))
        return;
    const TFileResult made = board->MakeWallpaper(Folders::DataFolder());
    // A missing file gets its own message naming the jigsaw's path; any other failure shows the
    // result's own message.
    if (made.Status == TFileStatus::Missing) {
        Messages::Show(TMsgKind::Error, "File " + board->JigsawPath() + " could not be found.");
        return;
    }
    if (!made.Ok()) {
        Messages::Show(TMsgKind::Error, made.Message);
        return;
    }
    // The flag stays raised for the whole SetWallpaper call, so a second press in the meantime
    // returns early.
    settingWallpaper_ = true;
    const Wallpaper::TSetResult set =
        Wallpaper::SetWallpaper(Folders::DataFolder() + TJigsaw::WallpaperName);
    settingWallpaper_ = false;
    // Only a Failed outcome is reported; every other outcome passes silently.
    if (set.Outcome == Wallpaper::TSetOutcome::Failed)
        Messages::Show(TMsgKind::Error, set.Error);
}

void TDesktopCommands::ScreensaverClick() {
    const std::optional<ScreensaverSettings::TProgram> program = ScreensaverSettings::Find();
    if (!program) {
        Messages::Show(TMsgKind::Information, NoScreensaverSettings);
        return;
    }
    std::string error;
    if (!ScreensaverSettings::Start(*program, error))
        Messages::Show(TMsgKind::Error, error);
}
