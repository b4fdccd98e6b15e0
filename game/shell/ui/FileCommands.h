#pragma once

#include "game/shell/History.h"

#include <array>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QString;
class QWidget;
class TJigFolder;
class TJigFolders;
class TJigNode;

// The File menu: "Open..." back to the opening screen, printing, "Exit"
// and the eight recent jigsaws, each played through the folder tree so that
// the opening screen shows it selected in its folder afterwards.
class TFileCommands {
  public:
    TFileCommands(QWidget* owner, THistory& history);

    // Fills the File menu.
    void AddMenu(QMenu* menu);

    // The opening screen's tree (null before it exists), its rescan, the way
    // back to it, and playing one of its jigsaws.
    std::function<TJigFolders*()> Tree;
    std::function<void()> Rescan;
    std::function<void()> Back;
    std::function<void(TJigNode&)> Play;
    // "&Print", "P&rinter Setup..." and "E&xit".
    std::function<void()> Print;
    std::function<void()> PrinterSetup;
    std::function<void()> Exit;

    // "Save As Screensaver" shows in developer mode only.
    void ShowDeveloperItems(bool developer);
    // At start: the last jigsaw played is selected in its folder on the
    // opening screen (nothing is opened).
    void ReselectLastPlayed();

    void AddToHistory(const std::string& file, const std::string& title);
    void RemoveFromHistory(const std::string& file);
    // Plays history entry 1..8; says so when its folder or file is gone.
    void PlayRecent(int entry);
    void UpdateHistoryMenu();

    QMenu* FileMenu = nullptr;
    QAction* OpenItem = nullptr;
    QAction* FileSaveSaverItem = nullptr;
    QAction* FilePrintItem = nullptr;
    QAction* FilePrintSetupItem = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* MRUBreak = nullptr;
    std::array<QAction*, THistory::Count> MRU{};

  private:
    QAction* AddItem(const char* name, const QString& caption, std::function<void()>& command);
    // Finds the folder and node of a jigsaw file, scanning again (rescan)
    // when it arrived after the tree was read; false when either is missing.
    bool Locate(const std::string& file, TJigFolder*& folder, TJigNode*& node, bool rescan);
    static void Select(TJigFolders& tree, TJigFolder& folder, TJigNode& node);

    QWidget* owner_;
    THistory& history_;
};
