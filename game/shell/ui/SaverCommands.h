#pragma once

#include <functional>
#include <string>

class QWidget;
class TBoardMenus;
class TGiftDlg;
class TJigsaw;
struct TPieceTemplate;

#include <vector>

// File → "Save As Screensaver" (developer mode): the open jigsaw written as
// a screen saver, "Somnilux" in the data folder. It is a gift whose board
// colour is 0, which makes the gift player run it as a screen saver; the
// texts, music, skin and mystery choice are the gift dialog's as they stand.
class TSaverCommands {
  public:
    static constexpr const char* SaverName = "Somnilux";

    TSaverCommands(QWidget* window, std::function<TJigsaw*()> board, const TGiftDlg& dialog,
                   const std::vector<TPieceTemplate>& templates);

    // Claims "Save As Screensaver" as a play command.
    void ClaimItems(TBoardMenus& menus);
    // Writes the screen saver of the open jigsaw into folder (the data
    // folder when empty); the output path, or empty after an error box.
    std::string ExportScreenSaver(const std::string& folder = {});

    // The program the screen saver starts with (the gift player beside the game).
    std::string PlayerPath;

  private:
    QWidget* window_;
    std::function<TJigsaw*()> board_;
    const TGiftDlg& dialog_;
    const std::vector<TPieceTemplate>& templates_;
};
