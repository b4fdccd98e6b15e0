/*
 * Lists the jigsaws waiting in the player's mailbox and hosts the actions on them. On first show,
 * FormShow asks the server for the list when an identity exists, runs the notice callback and
 * fills the view. FillList rebuilds the rows from TMailBox::Records whenever something may have
 * changed. Fetching is handed to the fetch callback, deleting one unfetched jigsaw goes through
 * the mailbox, and the profile and buddy buttons open their own modal dialogs.
 */
#include "game/online/ui/MailBoxDlg.h"

#include "game/online/MailBox.h"
#include "game/online/ui/BuddyDlg.h"
#include "game/online/ui/EditMailBoxDlg.h"
#include "game/online/ui/MailUi.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace MailUi;

TMailBoxDlg::TMailBoxDlg(TMailBox& mailBox, std::function<void()> fetch,
                         std::function<void()> notice, QWidget* parent)
    : TSkinDialog(parent, 4402), FMailBox(mailBox), FFetch(std::move(fetch)),
      FNotice(std::move(notice)) {
    setObjectName("MailBoxDlg");
    setWindowTitle("My jigsaw mailbox");
    MsgListView = new QTreeWidget(this);
    MsgListView->setObjectName("MsgListView");
    MsgListView->setHeaderLabels({"", "Date", "From", "Full name", "Jigsaw", "Subject"});
    // Column 0 holds the EmailId and stays hidden; DelItemClick reads it back with text(0) to name
    // the jigsaw to remove.
    MsgListView->setColumnHidden(0, true);
    MsgListView->setRootIsDecorated(false);
    MsgListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    MsgListView->setContextMenuPolicy(Qt::CustomContextMenu);
    Panel1 = new QLabel("Your jigsaw mailbox is empty", this);
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    FetchBtn = new QPushButton("Fetch jigsaws", this);
    FetchBtn->setObjectName("FetchBtn");
    FetchBtn->setToolTip("Download the jigsaws and put\nthem in my 'In box' folder");
    ProfileBtn = new QPushButton("My profile", this);
    ProfileBtn->setObjectName("ProfileBtn");
    BuddyBtn = new QPushButton("Buddies", this);
    BuddyBtn->setObjectName("BuddyBtn");
    OkBtn = new QPushButton("&Close", this);
    OkBtn->setObjectName("OkBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FetchBtn);
    buttons->addWidget(ProfileBtn);
    buttons->addWidget(BuddyBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MsgListView);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    resize(640, 360);

    connect(FetchBtn, &QPushButton::clicked, this, [this] { FetchBtnClick(); });
    connect(ProfileBtn, &QPushButton::clicked, this, [this] { ProfileBtnClick(); });
    connect(BuddyBtn, &QPushButton::clicked, this, [this] { BuddyBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(MsgListView, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu appears only when the right-click lands on a row.
        if (!MsgListView->itemAt(at))
            return;
        QMenu menu(this);
        QAction* del = menu.addAction("Delete without fetching");
        del->setObjectName("DelItem");
        if (menu.exec(MsgListView->viewport()->mapToGlobal(at)) == del)
            DelItemClick();
    });
}

void TMailBoxDlg::showEvent(QShowEvent* event) {
    TSkinDialog::showEvent(event);
    if (!FShown) {
        FShown = true;
        // The zero timer runs FormShow once, after the window is shown, so the server request does
        // not hold up its first display.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

void TMailBoxDlg::FormShow() {
    if (FMailBox.HasIdentity())
        ShowReply(this, FMailBox.ListJigsaws(false));
    if (FNotice)
        FNotice();
    FillList();
}

void TMailBoxDlg::FillList() {
    MsgListView->clear();
    for (const TMailRecord& r : FMailBox.Records()) {
        new QTreeWidgetItem(MsgListView, {Q(r.EmailId), Q(r.TimeSent), Q(r.UserName), Q(r.FullName),
                                          Q(r.Title), Q(r.Subject)});
        // Every sender with a user name is added to the buddy list if not already there, so
        // filling the view also grows the address book.
        if (!r.UserName.empty())
            FMailBox.Buddies().AddIfMissing(r.UserName, r.FullName);
    }
    const bool empty = MsgListView->topLevelItemCount() == 0;
    // The empty-mailbox label and the list swap places, so exactly one of them is visible.
    Panel1->setVisible(empty);
    MsgListView->setVisible(!empty);
}

void TMailBoxDlg::FetchBtnClick() {
    // WaitingCount is checked before the callback; with nothing waiting, the player is told and
    // the callback does not run.
    if (FMailBox.WaitingCount() == 0) {
        Inform(this, "Your jigsaw mailbox is empty, there are no jigsaws to fetch.");
        return;
    }
    if (FFetch)
        FFetch();
    FillList();
}

void TMailBoxDlg::DelItemClick() {
    const auto rows = MsgListView->selectedItems();
    // Deletion needs exactly one selected row; otherwise the menu choice does nothing.
    if (rows.size() != 1)
        return;
    if (!ConfirmWarning(this, "You have not fetched this jigsaw yet. Are you sure you wish to "
                              "delete it?"))
        return;
    ShowReply(this, FMailBox.RemoveJigsaw("DelJigsaw", S(rows[0]->text(0))));
    FillList();
}

void TMailBoxDlg::ProfileBtnClick() {
    TEditMailBoxDlg profile(FMailBox, this);
    profile.exec();
    if (profile.Deleted()) {
        FillList();
        // After the profile dialog deletes the mailbox, the list is refilled and this dialog
        // closes accepted.
        accept();
    }
}

void TMailBoxDlg::BuddyBtnClick() {
    TBuddyDlg buddies(FMailBox.Buddies(), "", this);
    buddies.exec();
}
