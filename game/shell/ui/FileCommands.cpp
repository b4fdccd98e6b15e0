/*
 * Builds the File menu and carries out its commands and its recent-files list. Each item posts its
 * work with a zero-delay timer so that it runs after the menu has closed, then calls the
 * std::function hooks the owner sets (Back, Print, PrinterSetup, Exit, Tree, Rescan, Play).
 * UpdateHistoryMenu copies the history into a fixed set of MRU actions after each change.
 * PlayRecent and ReselectLastPlayed find a file in the folder tree through Locate, which may
 * rescan, and Select then opens its folder and selects it.
 */
#include "game/shell/ui/FileCommands.h"

#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/ui/MainMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <filesystem>

TFileCommands::TFileCommands(QWidget* owner, THistory& history)
    : owner_(owner), history_(history) {}

void TFileCommands::AddMenu(QMenu* menu) {
    FileMenu = menu;
    OpenItem = FileMenu->addAction("Open...");
    OpenItem->setObjectName("OpenItem");
    // Queued, so that it runs after the menu has closed.
    QObject::connect(OpenItem, &QAction::triggered, owner_, [this] {
        QTimer::singleShot(0, owner_, [this] {
            // "Open..." only goes back through the Back hook; no file dialog is opened here.
            if (Back)
                Back();
        });
    });
    AddPendingItem(FileMenu, "FileSaveGiftItem", "Save As &Gift...");
    FileSaveSaverItem = AddPendingItem(FileMenu, "FileSaveSaverItem", "Save As Screensaver");
    // The item stays hidden until ShowDeveloperItems(true).
    FileSaveSaverItem->setVisible(false);
    FileMenu->addSeparator();
    FilePrintItem = AddItem("FilePrintItem", "&Print", Print);
    FilePrintItem->setShortcut(QKeySequence::Print);
    FilePrintSetupItem = AddItem("FilePrintSetupItem", "P&rinter Setup...", PrinterSetup);
    FileMenu->addSeparator();
    FileExitItem = AddItem("FileExitItem", "E&xit", Exit);
    FileExitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    MRUBreak = FileMenu->addSeparator();
    MRUBreak->setObjectName("MRUBreak");
    // Entries 1 to Count map to MRU[0] to MRU[Count-1]. k is captured by value, so each item plays
    // its own entry.
    for (int k = 1; k <= THistory::Count; ++k) {
        QAction* item = FileMenu->addAction(QString());
        item->setObjectName(QString("MRU%1").arg(k));
        // Queued, so that it runs after the menu has closed.
        QObject::connect(item, &QAction::triggered, owner_, [this, k] {
            QTimer::singleShot(0, owner_, [this, k] { PlayRecent(k); });
        });
        MRU[k - 1] = item;
    }
    // The captions are filled straight away from the history already loaded.
    UpdateHistoryMenu();
}

QAction* TFileCommands::AddItem(const char* name, const QString& caption,
                                std::function<void()>& command) {
    QAction* item = FileMenu->addAction(caption);
    item->setObjectName(name);
    // Queued, so that it runs after the menu has closed.
    QObject::connect(item, &QAction::triggered, owner_, [this, &command] {
        QTimer::singleShot(0, owner_, [&command] {
            if (command)
                command();
        });
    });
    return item;
}

void TFileCommands::ShowDeveloperItems(bool developer) {
    if (FileSaveSaverItem)
        FileSaveSaverItem->setVisible(developer);
}

void TFileCommands::UpdateHistoryMenu() {
    // Before AddMenu the MRU actions do not exist, and history changes update no menu.
    if (!MRUBreak)
        return;
    for (int k = 1; k <= THistory::Count; ++k) {
        const THistoryEntry& entry = history_.Entry(k);
        QAction* item = MRU[k - 1];
        item->setText(QString::fromStdString(entry.Caption));
        item->setStatusTip(QString::fromStdString(entry.File));
        item->setToolTip(QString::fromStdString(entry.File));
        item->setVisible(entry.Visible);
    }
    // The separator above the list shows or hides as the history decides.
    MRUBreak->setVisible(history_.BreakVisible());
}

void TFileCommands::AddToHistory(const std::string& file, const std::string& title) {
    history_.Add(file, title, Folders::JigsawsFolder());
    UpdateHistoryMenu();
}

void TFileCommands::RemoveFromHistory(const std::string& file) {
    history_.Remove(file);
    UpdateHistoryMenu();
}

bool TFileCommands::Locate(const std::string& file, TJigFolder*& folder, TJigNode*& node,
                           bool rescan) {
    TJigFolders* tree = Tree ? Tree() : nullptr;
    if (!tree)
        return false;
    // locate sets both outputs on every call, so the second call after a rescan replaces the first
    // result.
    const auto locate = [&] {
        folder = tree->FolderOfPath(file);
        // The node is searched only when a folder was found; otherwise it becomes null.
        node = folder ? tree->FindNodeOfPath(file) : nullptr;
        // The listing may be older than a deletion behind the game's back.
        if (node && !std::filesystem::exists(file))
            node = nullptr;
    };
    locate();
    // A jigsaw or folder that arrived after the tree was read needs a new scan.
    if (!node && rescan && std::filesystem::exists(file) && Rescan) {
        Rescan();
        locate();
    }
    // Success needs both a folder and a node.
    return folder && node;
}

// The jigsaw's folder opens in front and the jigsaw is selected alone.
void TFileCommands::Select(TJigFolders& tree, TJigFolder& folder, TJigNode& node) {
    // The root folder is never opened or brought to the front; it is only made current.
    if (!folder.IsRoot()) {
        tree.OpenFolder(folder, true);
        tree.BringToFront(folder);
    }
    tree.SetCurrentFolder(&folder);
    tree.SelectNode(node, true);
}

void TFileCommands::ReselectLastPlayed() {
    const std::string file = history_.Entry(1).File;
    TJigFolders* tree = Tree ? Tree() : nullptr;
    std::error_code error;
    // The last played jigsaw is entry 1. No file, no tree or a path that is not a regular file
    // returns silently; the error_code overload keeps the check from throwing.
    if (file.empty() || !tree || !std::filesystem::is_regular_file(file, error))
        return;
    TJigFolder* folder = nullptr;
    TJigNode* node = nullptr;
    // The tree has just been read: no new scan.
    if (Locate(file, folder, node, false))
        Select(*tree, *folder, *node);
}

void TFileCommands::PlayRecent(int entry) {
    const std::string file = history_.Entry(entry).File;
    TJigFolders* tree = Tree ? Tree() : nullptr;
    if (file.empty() || !tree)
        return;
    TJigFolder* folder = nullptr;
    TJigNode* node = nullptr;
    // The result is not used directly. Folder and node are checked one at a time to pick the
    // message: no folder gives the folder message, a folder without a node gives the file message.
    Locate(file, folder, node, true);
    if (!folder) {
        Messages::Show(TMsgKind::Information,
                       "Couldn't find folder " + file + ". Folders need to be in the path " +
                           Folders::JigsawsFolder() + " for the game to find them.");
        return;
    }
    if (!node) {
        Messages::Show(TMsgKind::Information, "File " + file + " could not be found.");
        return;
    }
    // The current game is left through Back first; only then is the jigsaw selected and handed to
    // Play.
    if (Back)
        Back();
    Select(*tree, *folder, *node);
    if (Play)
        Play(*node);
}
