/*
 * Sends one jigsaw file to a chosen buddy. The player picks or types a recipient, a subject and
 * Mystery Mode, and SendBtnClick checks these with the mailbox before running the transfer dialog.
 * The recipient combo is filled from the buddy list and refilled after the buddy dialog may have
 * changed it. The last recipient is restored on open and saved by done on every close.
 */
#include "game/online/ui/SendJigsawDlg.h"

#include "game/online/MailBox.h"
#include "game/online/ui/BuddyDlg.h"
#include "game/online/ui/EditMailBoxDlg.h"
#include "game/online/ui/MailUi.h"
#include "game/online/ui/TransferDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace MailUi;

TSendJigsawDlg::TSendJigsawDlg(TMailBox& mailBox, const std::string& path, const std::string& title,
                               QWidget* parent)
    : TSkinDialog(parent, 4404), FMailBox(mailBox), FPath(path) {
    setObjectName("SendJigsawDlg");
    setWindowTitle("Send " + Q(title));
    SendTo = new QComboBox(this);
    SendTo->setObjectName("SendTo");
    SendTo->setEditable(true);
    // NoInsert keeps typed names out of the drop-down, so the list shows only buddies.
    SendTo->setInsertPolicy(QComboBox::NoInsert);
    SendTo->lineEdit()->setMaxLength(50);
    FillBuddies();
    // The remembered recipient is set after the combo is filled, so it appears as the typed text.
    SendTo->setEditText(Q(mailBox.LastRecipient()));
    SubjectEdit = Edit(this, "SubjectEdit", 100);
    SubjectEdit->setText("Here's a jigsaw I made for you...");
    Mystery = new QCheckBox("Mystery Mode", this);
    Mystery->setObjectName("Mystery");
    Mystery->setToolTip("Check this to hide the completed jigsaw from view");
    BuddyBtn = new QPushButton("Buddies", this);
    BuddyBtn->setObjectName("BuddyBtn");
    ProfileBtn = new QPushButton("My profile", this);
    ProfileBtn->setObjectName("ProfileBtn");
    SendBtn = new QPushButton("&Send", this);
    SendBtn->setObjectName("SendBtn");
    SendBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");

    auto* to = new QHBoxLayout;
    to->addWidget(SendTo, 1);
    to->addWidget(BuddyBtn);
    auto* form = new QFormLayout;
    form->addRow("Send to:", to);
    form->addRow("Subject:", SubjectEdit);
    form->addRow(Mystery);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ProfileBtn);
    buttons->addStretch();
    buttons->addWidget(SendBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(SendBtn, &QPushButton::clicked, this, [this] { SendBtnClick(); });
    connect(BuddyBtn, &QPushButton::clicked, this, [this] { BuddyBtnClick(); });
    connect(ProfileBtn, &QPushButton::clicked, this, [this] { ProfileBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TSendJigsawDlg::FillBuddies() {
    // clear() empties the edit text too, so the typed recipient is saved first and put back after
    // the items are rebuilt.
    const QString typed = SendTo->currentText();
    SendTo->clear();
    for (const std::string& line : FMailBox.Buddies().Lines())
        SendTo->addItem(Q(TBuddies::UserOf(line)));
    SendTo->setEditText(typed);
    // Inline completion fills in the rest of a matching buddy name as the player types, ignoring
    // case.
    SendTo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    SendTo->completer()->setCompletionMode(QCompleter::InlineCompletion);
}

void TSendJigsawDlg::SendBtnClick() {
    const std::string to = S(SendTo->currentText().trimmed());
    const std::string subject = S(SubjectEdit->text());
    const TMailReply check = FMailBox.CheckSend(to, subject, Mystery->isChecked());
    // A failed check with code 13 does not show its message; instead it sets FWantsProfile and
    // closes rejected, leaving the next step to the opener.
    if (!check.Ok && check.Code == 13) {
        FWantsProfile = true;
        reject();
        return;
    }
    // Any other failed check shows its message and keeps the dialog open for correction.
    if (!check.Ok) {
        ShowReply(this, check);
        return;
    }
    TTransferDlg transfer(FMailBox, {FPath, to, subject, Mystery->isChecked()}, this);
    // This dialog accepts only when the transfer dialog did; a cancelled transfer leaves it open.
    if (transfer.exec() == QDialog::Accepted)
        accept();
}

void TSendJigsawDlg::BuddyBtnClick() {
    TBuddyDlg buddies(FMailBox.Buddies(), SendTo->currentText(), this);
    buddies.exec();
    const std::string chosen = buddies.Chosen();
    // The buddy dialog may have added, edited or deleted entries, so the combo is rebuilt; a
    // chosen row then replaces the typed text.
    FillBuddies();
    if (!chosen.empty())
        SendTo->setEditText(Q(chosen));
}

void TSendJigsawDlg::ProfileBtnClick() {
    TEditMailBoxDlg profile(FMailBox, this);
    profile.exec();
    if (profile.Deleted())
        reject();
}

void TSendJigsawDlg::done(int result) {
    // This runs for send, cancel and the code 13 exit alike, so the recipient is remembered
    // however the dialog closes.
    FMailBox.SetLastRecipient(S(SendTo->currentText().trimmed()));
    TSkinDialog::done(result);
}
