#pragma once

#include "game/shell/History.h"

#include <array>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TJigFolders;
class TJigNode;

// The File menu: "Open..." back to the opening screen and the eight recent
// jigsaws, each played through the folder tree so that the opening screen
// shows it selected in its folder afterwards.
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

    void AddToHistory(const std::string& file, const std::string& title);
    void RemoveFromHistory(const std::string& file);
    // Plays history entry 1..8; says so when its folder or file is gone.
    void PlayRecent(int entry);
    void UpdateHistoryMenu();

    QMenu* FileMenu = nullptr;
    QAction* OpenItem = nullptr;
    QAction* MRUBreak = nullptr;
    std::array<QAction*, THistory::Count> MRU{};

  private:
    QWidget* owner_;
    THistory& history_;
};
