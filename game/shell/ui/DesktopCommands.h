#pragma once

#include <functional>
#include <string>

class QAction;
class QWidget;
class TBoardMenus;
class TJigsaw;

// The Tools menu's desktop commands: the played jigsaw's picture as the
// desktop wallpaper, and the desktop's own screen-saver settings.
class TDesktopCommands {
  public:
    TDesktopCommands(QWidget* window, std::function<TJigsaw*()> board);

    // Claims "&Wallpaper..." (a play command) and "&Screensaver...".
    void ClaimItems(TBoardMenus& menus);

    // A Yes/No question; true for Yes.
    std::function<bool(const std::string& text)> Ask;

    void WallpaperClick();
    void ScreensaverClick();

    static constexpr const char* WallpaperQuestion =
        "Press 'Yes' to make this jigsaw image your current desktop wallpaper.";
    static constexpr const char* NoScreensaverSettings =
        "No screen saver settings were found on this desktop.";

  private:
    QWidget* window_;
    std::function<TJigsaw*()> board_;
    // The portal may keep the wallpaper call waiting; a second press then is
    // ignored.
    bool settingWallpaper_ = false;
};
