/*
 * Connects the main window to the web update checker. It loads the checker's settings, points it
 * at the mailbox server and sends the Internet menu's update item and the control panel's message
 * button to the update dialog. The worker's notice callback is posted to this object's thread,
 * where ShowNotice sets the message button from the unread count. Start, Wake, Stop and Save hand
 * straight on to the checker, and the destructor also calls Stop.
 */
#include "game/shell/ui/UpdateCommands.h"

#include "game/online/ConnectionState.h"
#include "game/online/MailBox.h"
#include "game/online/WebUpdate.h"
#include "game/online/ui/UpdateDlg.h"
#include "game/platform/Folders.h"
#include "game/platform/Product.h"
#include "game/shell/ui/JigPanel.h"
#include "game/shell/ui/MailboxCommands.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/MainMenu.h"
#include "game/widgets/ui/MyButton.h"

#include <QAction>

TUpdateCommands::TUpdateCommands(TMainForm& window, const TIniFile& config)
    : QObject(&window), FWindow(window), FConnection(std::make_unique<TConnectionState>()),
      FUpdate(std::make_unique<TWebUpdate>(Folders::DataFolder(), Product::Version)) {
    FUpdate->LoadSettings(config);
    FollowSite();
    // The raw pointer stays valid for the checker's whole life: FUpdate is declared after
    // FConnection, so it is destroyed first.
    TConnectionState* connection = FConnection.get();
    FUpdate->SetOnline([connection] { return connection->Online(); });
    // The worker only queues the notice: it never waits for the window, so
    // closing the game cannot deadlock on it.
    FUpdate->SetNotice([this] {
        QMetaObject::invokeMethod(
            this, [this] { ShowNotice(); }, Qt::QueuedConnection);
    });
    QAction* item = ClaimItem(&window, "ChkUpdate");
    item->setVisible(true);
    connect(item, &QAction::triggered, this, [this] { ChkUpdateClick(); });
    if (TJigPanel* panel = window.JigPanel())
        panel->OnMsg = [this] { ChkUpdateClick(); };
}

TUpdateCommands::~TUpdateCommands() {
    Stop();
}

void TUpdateCommands::FollowSite() {
    if (TMailboxCommands* mailbox = FWindow.Mailbox())
        FUpdate->SetSite(mailbox->MailBox().Server());
}

void TUpdateCommands::Start() {
    FUpdate->Start();
}

// The button stays hidden until the worker's next notice. FollowSite picks up a server the player
// changed meanwhile.
void TUpdateCommands::Wake() {
    if (TJigPanel* panel = FWindow.JigPanel())
        panel->SetMsgVisible(false);
    FollowSite();
    FUpdate->Wake();
}

void TUpdateCommands::Stop() {
    FUpdate->Stop();
}

void TUpdateCommands::Save(TIniFile& config) {
    FUpdate->SaveSettings(config);
}

void TUpdateCommands::ShowNotice() {
    // The tooltip text comes from the count, and the button shows only while count is above zero.
    const int count = FUpdate->UnreadCount();
    if (TJigPanel* panel = FWindow.JigPanel()) {
        panel->MsgBtn->setToolTip(QString::fromStdString(TWebUpdate::NoticeText(count)));
        panel->SetMsgVisible(count > 0);
    }
}

void TUpdateCommands::ChkUpdateClick() {
    // The site follows the mailbox server before a manual check too. The dialog is given
    // ShowNotice so the button can be brought up to date from the dialog.
    FollowSite();
    TUpdateDlg dialog(
        *FUpdate, [this] { ShowNotice(); }, FWindow.Settings().DeveloperMode, &FWindow);
    dialog.exec();
}
