#pragma once

#include <string>

class QWidget;
class TBoardMenus;
class TGiftDlg;
class TGiftShow;
class TJigsaw;
struct TConfigValues;
struct TPieceTemplate;

#include <functional>
#include <vector>

// File → "Save As Gift...": the gift dialog on the jigsaw being played, then
// the gift written under the documents folder's "My Gifts", which is opened
// in the file browser afterwards.
class TGiftCommands {
  public:
    TGiftCommands(QWidget* window, std::function<TJigsaw*()> board,
                  const std::vector<TPieceTemplate>& templates);
    ~TGiftCommands();
    TGiftCommands(const TGiftCommands&) = delete;
    TGiftCommands& operator=(const TGiftCommands&) = delete;

    // Claims "Save As &Gift..." as a play command.
    void ClaimItems(TBoardMenus& menus);
    void SaveAsGift();
    // Writes the gift of the open jigsaw with the dialog's choices to
    // folder; the output path, or empty after an error box.
    std::string ExportGift(const std::string& folder);

    TGiftDlg* Dialog() { return dialog_; }
    // Gift files played in this window.
    TGiftShow& Show() { return *show_; }
    // The program the gifts start with (the gift player beside the game).
    std::string PlayerPath;
    // Where the output folder is shown; the file browser by default.
    std::function<void(const std::string&)> ShowFolder;
    // The settings that keep the gift skin and the e-mail choice.
    TConfigValues* Values = nullptr;

  private:
    QWidget* window_;
    std::function<TJigsaw*()> board_;
    const std::vector<TPieceTemplate>& templates_;
    TGiftDlg* dialog_;
    TGiftShow* show_;
};
