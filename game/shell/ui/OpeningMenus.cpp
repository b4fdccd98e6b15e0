/*
 * Builds and pops up the opening screen's three context menus: one for a jigsaw node, one for a
 * folder or folder icon, and one for the empty chooser. Each item acts on the shared TJigFolders
 * and then calls Changed, if it is set. Folder items find their folder from the screen's MenuItem
 * through MenuFolder. Menus show through runner_, and folder names are asked for through
 * inputBox_, both given defaults here.
 */
#include "game/shell/ui/OpeningMenus.h"

#include "game/shell/JigFolders.h"
#include "game/shell/OpeningScreen.h"
#include "game/shell/ui/NewFolderDlg.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

TOpeningMenus::TOpeningMenus(QWidget* owner, TJigFolders& folders, TOpeningScreen& screen)
    : owner_(owner), folders_(folders), screen_(screen) {
    runner_ = ModalMenuRunner();
    inputBox_ = [this](const std::string& path, QString& name) {
        TNewFolderDlg dialog(owner_);
        return dialog.Execute(path, name);
    };

    PopupNodeMenu = new QMenu(owner_);
    PopupNodeMenu->setObjectName("PopupNode");
    playItem_ = Item(PopupNodeMenu, "NodePlayItem", "Play jigsaw", [this] {
        if (folders_.CurrentNode && Play)
            Play(*folders_.CurrentNode);
    });
    // Edit stays disabled and Send stays hidden, and their actions do nothing.
    Item(PopupNodeMenu, "NodeEditItem", "Edit jigsaw", [] {})->setEnabled(false);
    Item(PopupNodeMenu, "NodeSendItem", "Send jigsaw...", [] {})->setVisible(false);
    startOverItem_ = Item(PopupNodeMenu, "NodeStartOverItem", "Start over...", [this] {
        folders_.StartOver();
        if (Changed)
            Changed();
    });
    Item(PopupNodeMenu, "NodeDeleteItem", "Delete jigsaw...", [this] {
        folders_.DeleteJigsaws();
        if (Changed)
            Changed();
    });

    PopupFolderMenu = new QMenu(owner_);
    PopupFolderMenu->setObjectName("PopupFolder");
    openFolderItem_ = Item(PopupFolderMenu, "FolderOpenItem", "Open folder", [this] {
        if (TJigFolder* folder = MenuFolder()) {
            // Toggles the folder open or shut, and a folder that has just opened comes to the
            // front.
            folders_.OpenFolder(*folder, !folder->Open);
            if (folder->Open)
                folders_.BringToFront(*folder);
            if (Changed)
                Changed();
        }
    });
    Item(PopupFolderMenu, "FolderRenameItem", "Rename folder...", [this] { RenameFolder(); });
    Item(PopupFolderMenu, "FolderDeleteItem", "Delete folder...", [this] { DeleteFolder(); });
    PopupFolderMenu->addSeparator();
    Item(PopupFolderMenu, "FolderDemoItem", "Demonstration!", [this] {
        if (Demonstrate)
            Demonstrate(MenuFolder());
    });

    PopupChooserMenu = new QMenu(owner_);
    PopupChooserMenu->setObjectName("PopupChooser");
    Item(PopupChooserMenu, "NewFolderItem", "New folder...", [this] { NewFolder(); });
    PopupChooserMenu->addSeparator();
    Item(PopupChooserMenu, "TidyPrimaryItem", "Tidy screen", [this] {
        // Lays out nodes and icons, settles them and then saves the tidied layout, in that order.
        folders_.TidyNodes();
        folders_.TidyIcons();
        folders_.Settle();
        folders_.SaveState();
        if (Changed)
            Changed();
    });
    Item(PopupChooserMenu, "ChooserDemoItem", "Demonstration!", [this] {
        if (Demonstrate)
            Demonstrate(nullptr);
    });
}

QAction* TOpeningMenus::Item(QMenu* menu, const QString& name, const QString& caption,
                             std::function<void()> act) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    // The connection uses owner_ as its context, so it ends when the owner is destroyed; the
    // action is moved into the lambda.
    QObject::connect(item, &QAction::triggered, owner_, [act = std::move(act)] { act(); });
    return item;
}

TJigFolder* TOpeningMenus::MenuFolder() {
    TJigItem* item = screen_.MenuItem;
    if (!item)
        return nullptr;
    // A folder icon stands for its folder; any other item kind, or no item at all, gives null.
    if (item->Kind == TJigItem::KindFolder)
        return static_cast<TJigFolder*>(item);
    if (item->Kind == TJigItem::KindIcon)
        return static_cast<TJigFolderIcon*>(item)->Folder;
    return nullptr;
}

void TOpeningMenus::PopupNode(const QPoint& global) {
    TJigNode* node = folders_.CurrentNode;
    if (!node)
        return;
    const bool started = node->Started();
    playItem_->setText(started ? "Resume jigsaw" : "Play jigsaw");
    // Start over is offered for a started jigsaw, or whenever the selection is not exactly one
    // node, so two selected unstarted nodes still enable it.
    startOverItem_->setEnabled(started || node->Parent->SelectedNodes().size() != 1);
    runner_(PopupNodeMenu, global);
}

void TOpeningMenus::PopupFolder(const QPoint& global) {
    TJigFolder* folder = MenuFolder();
    // No menu opens for the root folder or when there is no folder under the menu.
    if (!folder || folder->IsRoot())
        return;
    openFolderItem_->setText(folder->Open ? "Close folder" : "Open folder");
    runner_(PopupFolderMenu, global);
}

void TOpeningMenus::PopupChooser(const QPoint& global) {
    runner_(PopupChooserMenu, global);
}

void TOpeningMenus::NewFolder() {
    const std::string proposed = folders_.ProposedFolderName();
    QString name = QString::fromStdString(proposed);
    // The dialog checks the name against the root path plus the proposed name, and a cancel does
    // nothing.
    if (!inputBox_(folders_.Root().Path() + proposed, name))
        return;
    // The new folder goes where the menu was opened.
    if (folders_.NewFolder(name.trimmed().toStdString(), screen_.MenuX, screen_.MenuY) && Changed)
        Changed();
}

void TOpeningMenus::RenameFolder() {
    TJigFolder* folder = MenuFolder();
    if (!folder || folder->IsRoot())
        return;
    // The box shows the name readably; a name whose bytes are not UTF-8
    // keeps them unless the player really typed another name.
    const QString shown = QString::fromStdString(folder->ShownName());
    QString name = shown;
    std::string path = folder->Path();
    path.pop_back(); // the folder itself, not its inside
    // A cancel, or a name that trims to the one shown, leaves the folder alone.
    if (!inputBox_(path, name) || name.trimmed() == shown)
        return;
    if (folders_.RenameFolder(*folder, name.trimmed().toStdString()) && Changed)
        Changed();
}

void TOpeningMenus::DeleteFolder() {
    TJigFolder* folder = MenuFolder();
    if (!folder || folder->IsRoot())
        return;
    // The screen forgets the item before the folder is deleted, so it keeps no pointer to a folder
    // the deletion removes.
    screen_.MenuItem = nullptr;
    if (folders_.DeleteFolder(*folder) && Changed)
        Changed();
}
