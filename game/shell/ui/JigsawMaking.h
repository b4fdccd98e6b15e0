#pragma once

#include "game/making/JigListTool.h"
#include "game/pieces/PieceTemplate.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QImage;
class QMainWindow;
class QMenu;
class TGenerateDlg;
class TJigFolders;
class TJigsaw;
class TJigsawMaker;
class TJigNode;
class TMainHost;
class TNewDlg;
class TPaintBox;
struct TConfigValues;
struct TJigsawHeader;
struct TPlaySettings;

// Making a jigsaw (board mode 1): the create menu and its commands, editing
// a jigsaw of the opening screen, and the make-a-jigsaw and information
// dialogs that cut, name and save it. Each create command ends in
// MakeJigsaw: the picture is cut on the board with the make-a-jigsaw dialog
// beside it.
class TJigsawMaking {
  public:
    TJigsawMaking(QMainWindow& window, TPaintBox& view, TMainHost& host, TConfigValues& config,
                  TPlaySettings& settings, TJigsawHeader& header);
    ~TJigsawMaking();
    TJigsawMaking(const TJigsawMaking&) = delete;
    TJigsawMaking& operator=(const TJigsawMaking&) = delete;

    // The board exists (at the first showing): the maker and its dialogs
    // are made on it.
    void Attach(TJigsaw& board, TPieceTemplates& templates);
    // The maker draws through the board: it goes first, after the dialog
    // that works it (its fields still react while they are taken down).
    void Detach();

    // What making asks of the main window.
    std::function<TJigFolders*()> JigFolders;
    // Entering making hides the control panel and disables the File menu;
    // leaving enables it again and shows the opening screen.
    std::function<void(bool making)> MakingShown;
    std::function<void()> RebuildOpeningScreen;
    std::function<void()> RedrawOpeningScreen;
    std::function<void(const std::string& file, const std::string& title)> AddToHistory;

    // The picture at path (none: the one already given to the maker) is cut
    // on the board with the make-a-jigsaw dialog beside it.
    void MakeJigsaw(const std::string& path, const std::string& title);
    void CreateCaptureItemClick();
    void CreateWallpaperClick();
    // PicItem0 (the pictures folder) .. PicItem8.
    void CreateImportItemClick(int place);
    void PicItemAddClick();
    // The opening screen's "Edit jigsaw" on the current node.
    void EditJigsawClick();
    // Title, creator and notes only, of node (none: the current node). When
    // it is the jigsaw being played, the open game takes them too, so that
    // its next save keeps them.
    void EditJigsawInformation(TJigNode* node = nullptr);
    // Every place gets "Look in " + its folder and shows when it has one.
    void UpdatePicItems();
    // "Create from current wallpaper" is offered only when the desktop's
    // wallpaper can be read; otherwise it is disabled with a hint saying so.
    void UpdateWallpaperItem();

    // Hidden for a screen capture: showing the window again sets nothing up.
    bool CaptureInProgress() const { return captureInProgress_; }
    TJigsawMaker* Maker() { return maker_.get(); }
    TGenerateDlg* GenerateDlg() { return generateDlg_; }
    TNewDlg* NewDlg() { return newDlg_; }
    TJigListTool& ListTool() { return listTool_; }

    QMenu* PopupCreate = nullptr;
    // The picture file dialog (start folder in, file out) and the screen
    // capture; tests replace them.
    std::function<bool(const QString& folder, QString& file)> ChoosePictureFile;
    std::function<bool(QImage& screen)> CaptureScreen;

  private:
    TJigFolders* Tree() const { return JigFolders ? JigFolders() : nullptr; }
    void CreatePopupCreate();
    void CreateListTool();
    void EnterMakingMode(const QString& caption);
    void MakerSave();
    void FinishMaking(const std::string& savedPath);

    QMainWindow& window_;
    TPaintBox& view_;
    TMainHost& host_;
    TConfigValues& config_;
    TPlaySettings& settings_;
    // The open jigsaw's shared header: a new jigsaw's texts go there.
    TJigsawHeader& header_;
    TJigsaw* board_ = nullptr;
    std::unique_ptr<TJigsawMaker> maker_;
    TGenerateDlg* generateDlg_ = nullptr;
    TNewDlg* newDlg_ = nullptr;
    std::array<QAction*, 9> PicItem{}; // PicItem0..PicItem8
    TJigListTool listTool_;
    std::string makingName_; // the picture file being made into a jigsaw
    bool captureInProgress_ = false;
};
