#pragma once

#include "game/widgets/ui/MenuRunner.h"
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QWidget;
class TJigFolder;
class TJigFolders;
class TJigNode;
class TOpeningScreen;

// The opening screen's popup menus: a jigsaw's, a folder's and the empty
// screen's. Their commands act on the tree through TJigFolders.
class TOpeningMenus {
  public:
    // The new-folder dialog: the folder to rename or the proposed new one
    // in, the name typed out; false when cancelled.
    using TFolderNameBox = std::function<bool(const std::string& path, QString& name)>;

    TOpeningMenus(QWidget* owner, TJigFolders& folders, TOpeningScreen& screen);

    // Plays a jigsaw of the tree.
    std::function<void(TJigNode&)> Play;
    // The screen changed as a whole (a folder made, deleted, tidied).
    std::function<void()> Changed;
    // The folder demonstration; null: the current folder.
    std::function<void(TJigFolder*)> Demonstrate;

    void PopupNode(const QPoint& global);
    void PopupFolder(const QPoint& global);
    void PopupChooser(const QPoint& global);

    void SetMenuRunner(TMenuRunner runner) { runner_ = std::move(runner); }
    void SetInputBox(TFolderNameBox box) { inputBox_ = std::move(box); }

    QMenu* PopupNodeMenu = nullptr;
    QMenu* PopupFolderMenu = nullptr;
    QMenu* PopupChooserMenu = nullptr;

  private:
    QAction* Item(QMenu* menu, const QString& name, const QString& caption,
                  std::function<void()> act);
    TJigFolder* MenuFolder();
    void NewFolder();
    void RenameFolder();
    void DeleteFolder();

    QWidget* owner_;
    TJigFolders& folders_;
    TOpeningScreen& screen_;
    TMenuRunner runner_;
    TFolderNameBox inputBox_;
    QAction* playItem_ = nullptr;
    QAction* startOverItem_ = nullptr;
    QAction* openFolderItem_ = nullptr;
};
