/*
 * Wires the jigsaw mailbox into the main window. The constructor loads the mailbox settings, sends
 * the worker's notice onto this object's thread, and hooks up the mailbox item, the send item and
 * the control panel's message button. The mailbox item opens a login dialog while no identity is
 * set, and otherwise the mailbox dialog, whose fetch callback runs Fetch. Fetch makes sure the
 * in-box folder exists, runs the transfer, rebuilds the opening screen and selects each fetched
 * jigsaw. Sending checks the selected jigsaw's header before any login. Start, Wake and Stop pass
 * straight to the mailbox, and the destructor stops it.
 */
#include "game/shell/ui/MailboxCommands.h"

#include "game/format/JigsawReader.h"
#include "game/online/MailBox.h"
#include "game/online/ui/EditMailBoxDlg.h"
#include "game/online/ui/LoginMailboxDlg.h"
#include "game/online/ui/MailBoxDlg.h"
#include "game/online/ui/MailUi.h"
#include "game/online/ui/SendJigsawDlg.h"
#include "game/online/ui/TransferDlg.h"
#include "game/platform/Folders.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/ui/JigPanel.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/MainMenu.h"
#include "game/widgets/ui/MyButton.h"

#include <QAction>
#include <QMessageBox>
#include <filesystem>

using namespace MailUi;

namespace {

// A folder name under the jigsaws folder. The same name is given to NewFolder, so a folder created
// there matches the path tested before the transfer.
constexpr const char* InBoxName = "In box";

// The item laid in place for us, or (before the menu lays one) none.
QAction* Claim(QWidget* window, const char* name) {
    // There are three outcomes. With no action of that name the result is null. An action marked
    // pending is handed to ClaimItem. Any other action is enabled and returned as it is.
    QAction* item = window->findChild<QAction*>(name);
    if (!item)
        return nullptr;
    if (item->property(PendingProperty).toBool())
        return ClaimItem(window, name);
    item->setEnabled(true);
    return item;
}

} // namespace

// The base QObject takes the window as parent, so Qt deletes this object together with the window.
TMailboxCommands::TMailboxCommands(TMainForm& window, const TIniFile& config)
    : QObject(&window), FWindow(window),
      FMailBox(std::make_unique<TMailBox>(Folders::DataFolder(), true)) {
    FMailBox->LoadSettings(config);
    // The worker only queues the notice: it never waits for the window, so
    // closing the game cannot deadlock on it.
    FMailBox->SetNotice([this] {
        // The queued call has this object as its context, so it runs in the event loop on the
        // window's thread. It is dropped if this object has already been destroyed.
        QMetaObject::invokeMethod(
            this, [this] { ShowNotice(); }, Qt::QueuedConnection);
    });
    // Claim does not make the item visible, so it is shown here as well. A missing item is skipped
    // without any message.
    if (QAction* item = Claim(&window, "ChkMailbox")) {
        item->setVisible(true);
        connect(item, &QAction::triggered, this, [this] { ChkMailboxClick(); });
    }
    if (QAction* item = Claim(&window, "NodeSendItem")) {
        item->setVisible(true);
        connect(item, &QAction::triggered, this, [this] { NodeSendItemClick(); });
    }
    // The control panel's message button runs the same command as the menu item.
    if (TJigPanel* panel = window.JigPanel())
        panel->OnJigMsg = [this] { ChkMailboxClick(); };
}

TMailboxCommands::~TMailboxCommands() {
    Stop();
}

void TMailboxCommands::Start() {
    FMailBox->Start();
}

void TMailboxCommands::Wake() {
    FMailBox->Wake();
}

void TMailboxCommands::Stop() {
    FMailBox->Stop();
}

void TMailboxCommands::Save(TIniFile& config) {
    // The settings go into config first, whatever happens to the buddy list. A failed buddy save
    // is only reported on the console.
    FMailBox->SaveSettings(config);
    std::string error;
    if (!FMailBox->SaveBuddies(error))
        std::fprintf(stderr, "%s\n", error.c_str());
}

void TMailboxCommands::ShowNotice() {
    // The waiting count sets both the tooltip and the visibility. A count of 0 hides the button,
    // and a count of 3 shows it with the notice text for 3.
    const int count = FMailBox->WaitingCount();
    if (TJigPanel* panel = FWindow.JigPanel()) {
        panel->JigMsgBtn->setToolTip(Q(TMailBox::NoticeText(count)));
        panel->SetJigMsgVisible(count > 0);
    }
}

void TMailboxCommands::ChkMailboxClick() {
    // A missing server only informs the player. The code goes on, so the login or mailbox dialog
    // still opens.
    if (FMailBox->Server().empty())
        Inform(&FWindow, TMailBox::NoServer);
    if (!FMailBox->HasIdentity()) {
        TLoginMailboxDlg login(*FMailBox, &FWindow);
        login.exec();
        return;
    }
    // Two callbacks are passed. The first fetches into the in-box, and the second lets the dialog
    // refresh the notice button.
    TMailBoxDlg dialog(
        *FMailBox, [this] { Fetch(); }, [this] { ShowNotice(); }, &FWindow);
    dialog.exec();
}

void TMailboxCommands::Fetch() {
    TJigFolders* folders = FWindow.JigFolders();
    // Without an opening-screen tree there is no folder to fetch into.
    if (!folders)
        return;
    const std::string inBox = Folders::JigsawsFolder() + InBoxName;
    // The in-box folder is created through the tree when the directory is missing. If creating it
    // fails, no transfer starts.
    if (!std::filesystem::is_directory(inBox) && !folders->NewFolder(InBoxName, 0, 0))
        return;
    std::vector<std::string> fetched;
    // The transfer reports each file it saved. The paths are collected by reference and used after
    // the dialog closes.
    TTransferDlg transfer(
        *FMailBox, inBox, [&](const std::string& path) { fetched.push_back(path); }, &FWindow);
    transfer.exec();
    if (fetched.empty())
        return;
    // The tree is rebuilt before selecting, so it has nodes for the new files.
    FWindow.RebuildOpeningScreen();
    for (const std::string& path : fetched)
        SelectFetched(path);
    ShowNotice();
}

void TMailboxCommands::SelectFetched(const std::string& path) {
    // JigFolders is not checked here. The only caller, Fetch, returns early when it is null.
    TJigFolders& folders = *FWindow.JigFolders();
    TJigNode* node = folders.FindNodeOfPath(path);
    TJigFolder* folder = folders.FolderOfPath(path);
    if (!node || !folder) {
        QMessageBox::critical(&FWindow, "Error",
                              QString("Couldn't find folder %1. Folders need to be in the path %2 "
                                      "for the game to find them.")
                                  .arg(Q(path), Q(Folders::JigsawsFolder())));
        return;
    }
    // The root is left as it is, and any other closed folder is opened before its node is
    // selected.
    if (!folder->IsRoot() && !folder->Open)
        folders.OpenFolder(*folder, true, false);
    folders.SetCurrentFolder(folder);
    folders.SelectNode(*node, true);
    FWindow.update();
}

void TMailboxCommands::NodeSendItemClick() {
    TJigFolders* folders = FWindow.JigFolders();
    TJigNode* node = folders ? folders->CurrentNode : nullptr;
    // Nothing selected: nothing to send.
    if (!node)
        return;
    const std::string path = node->FullPath();
    TJigsawHeader header;
    // The header is read from the file, so a file that cannot be read or played is reported before
    // any login is asked for.
    if (!ReadJigsawHeader(path, header).Ok() || !IsPlayable(header)) {
        QMessageBox::critical(&FWindow, "Error",
                              QString("Unable to read %1 which is not a valid jigsaw or perhaps "
                                      "has not been installed correctly.")
                                  .arg(Q(path)));
        return;
    }
    // Logging in ends the command, so sending needs a second click.
    if (!FMailBox->HasIdentity()) {
        TLoginMailboxDlg login(*FMailBox, &FWindow);
        login.exec();
        return;
    }
    TSendJigsawDlg send(*FMailBox, path, header.Title, &FWindow);
    send.exec();
    // The send dialog can ask for the profile editor, which opens after the send dialog has
    // closed.
    if (send.WantsProfile()) {
        TEditMailBoxDlg profile(*FMailBox, &FWindow);
        profile.exec();
    }
}
