/*
 * Shows and edits the player's mailbox profile held by TMailBox: the server address, account
 * details, the contact flag and how often to check for jigsaws. The constructor fills in only the
 * schedule and server. The first show defers FormShow, which queries the server, runs the login
 * dialog when there is no usable mailbox, and lets ShowStatus copy status and identity into the
 * fields. Update and Delete send requests and report their replies, and done writes the schedule
 * and server back on every close.
 */
#include "game/online/ui/EditMailBoxDlg.h"

#include "game/online/MailBox.h"
#include "game/online/ui/LoginMailboxDlg.h"
#include "game/online/ui/MailUi.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

using namespace MailUi;

TEditMailBoxDlg::TEditMailBoxDlg(TMailBox& mailBox, QWidget* parent)
    : TSkinDialog(parent, 4403), FMailBox(mailBox) {
    setObjectName("EditMailBoxDlg");
    setWindowTitle("Edit my jigsaw mailbox profile");
    ServerEdit = Edit(this, "ServerEdit", 200);
    MBStatusLab = new QLabel(this);
    MBStatusLab->setObjectName("MBStatusLab");
    MBStatusLab->setWordWrap(true);
    UserEdit = Edit(this, "UserEdit", 50);
    PassEdit = Edit(this, "PassEdit", 50, true);
    EmailEdit = Edit(this, "EmailEdit", 50);
    NameEdit = Edit(this, "NameEdit", 50);
    ContactCheckBox = new QCheckBox("Allow other users to send me jigsaws", this);
    ContactCheckBox->setObjectName("ContactCheckBox");
    const char* modes[] = {"Never", "When program starts", "Every"};
    // The radio index is the schedule mode: 0 never, 1 when the program starts, 2 every DaysEdit
    // days. done reads the mode back by the same index.
    for (int i = 0; i < 3; ++i) {
        ChkRadio[i] = new QRadioButton(modes[i], this);
        ChkRadio[i]->setObjectName(QString("ChkRadio%1").arg(i));
    }
    DaysEdit = Edit(this, "DaysEdit", 4);
    UpdateBtn = new QPushButton("&Update", this);
    UpdateBtn->setObjectName("UpdateBtn");
    DeleteBtn = new QPushButton("Delete", this);
    DeleteBtn->setObjectName("DeleteBtn");
    CloseBtn = new QPushButton("Close", this);
    CloseBtn->setObjectName("CloseBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");

    auto* form = new QFormLayout;
    form->addRow("Mailbox server:", ServerEdit);
    form->addRow(MBStatusLab);
    form->addRow("UserName:", UserEdit);
    auto* pass = new QHBoxLayout;
    pass->addWidget(PassEdit);
    pass->addWidget(new QLabel("(Leave blank to keep password the same)", this));
    form->addRow("Password:", pass);
    form->addRow("Email:", EmailEdit);
    form->addRow("Full name:", NameEdit);
    form->addRow(ContactCheckBox);
    auto* check = new QGroupBox("Check for jigsaws", this);
    auto* checkRows = new QVBoxLayout(check);
    checkRows->addWidget(ChkRadio[0]);
    checkRows->addWidget(ChkRadio[1]);
    auto* every = new QHBoxLayout;
    every->addWidget(ChkRadio[2]);
    every->addWidget(DaysEdit);
    every->addWidget(new QLabel("days", this));
    checkRows->addLayout(every);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DeleteBtn);
    buttons->addStretch();
    buttons->addWidget(UpdateBtn);
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(check);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Any radio toggle re-evaluates DaysEdit, so the days box is enabled only while the third
    // choice is checked.
    for (QRadioButton* radio : ChkRadio)
        connect(radio, &QRadioButton::toggled, this,
                [this] { DaysEdit->setEnabled(ChkRadio[2]->isChecked()); });
    connect(UpdateBtn, &QPushButton::clicked, this, [this] { UpdateBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    const TMailSchedule schedule = FMailBox.Schedule();
    DaysEdit->setText(QString::number(schedule.IntervalDays));
    // Clamping keeps an out-of-range stored mode from indexing past the three radios; for example,
    // a stored mode of 5 checks the third radio.
    ChkRadio[std::clamp(schedule.Mode, 0, 2)]->setChecked(true);
    DaysEdit->setEnabled(schedule.Mode == 2);
    ServerEdit->setText(Q(FMailBox.Server()));
}

void TEditMailBoxDlg::showEvent(QShowEvent* event) {
    TSkinDialog::showEvent(event);
    // showEvent can arrive more than once; FShown limits FormShow to the first. The zero timer
    // runs it after showEvent returns, so the window is already up before the server query and any
    // login dialog.
    if (!FShown) {
        FShown = true;
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

void TEditMailBoxDlg::FormShow() {
    TMailReply reply = FMailBox.QueryStatus();
    // No mailbox, or one the server does not know: log in first. A technical
    // error is no reason to log in again.
    const TMailStatus status = FMailBox.Status();
    if (status == TMailStatus::NoMailbox || status == TMailStatus::BadLogin) {
        TLoginMailboxDlg login(FMailBox, this);
        login.exec();
        // The login dialog may have changed the server, identity or status, so the status is asked
        // for again and this second reply is the one shown.
        reply = FMailBox.QueryStatus();
    }
    ServerEdit->setText(Q(FMailBox.Server()));
    ShowReply(this, reply);
    ShowStatus();
}

void TEditMailBoxDlg::ShowStatus() {
    const TMailStatus status = FMailBox.Status();
    MBStatusLab->setText(QString("Mailbox status: ") + MailStatusText(status));
    // This comparison relies on TMailStatus's declaration order: the contact box is shown only for
    // Disabled and the statuses declared after it.
    ContactCheckBox->setVisible(status >= TMailStatus::Disabled);
    ContactCheckBox->setChecked(FMailBox.Contact());
    const TMailIdentity identity = FMailBox.Identity();
    UserEdit->setText(Q(identity.User));
    EmailEdit->setText(Q(identity.Email));
    NameEdit->setText(Q(identity.Name));
    // The password is never shown back; the box starts empty each time, matching the label beside
    // it.
    PassEdit->clear();
}

void TEditMailBoxDlg::UpdateBtnClick() {
    FMailBox.SetServer(S(ServerEdit->text().trimmed()));
    const TMailReply reply = FMailBox.Update(
        {S(UserEdit->text()), S(NameEdit->text()), S(EmailEdit->text()), S(PassEdit->text())},
        ContactCheckBox->isChecked());
    ShowReply(this, reply);
    // A failed update keeps the typed password so the player can correct other fields and retry.
    if (reply.Ok)
        PassEdit->clear();
}

void TEditMailBoxDlg::DeleteBtnClick() {
    if (!ConfirmWarning(this, "This operation cannot be undone. Are you really sure you wish to "
                              "delete your jigsaw mailbox?"))
        return;
    const TMailReply reply = FMailBox.DeleteBox();
    ShowReply(this, reply);
    if (reply.Ok) {
        // FDeleted is set before accept because openers read Deleted() after exec returns. accept
        // still passes through done, which saves the schedule.
        FDeleted = true;
        accept();
    }
}

void TEditMailBoxDlg::done(int result) {
    // However it closes, the schedule takes what the dialog shows.
    bool number = false;
    int days = DaysEdit->text().trimmed().toInt(&number);
    // Text that is not a number gives 2 days, and std::max below raises 0 or negatives to 1; for
    // example, "abc" saves 2 and "-3" saves 1.
    if (!number)
        days = 2;
    // The mode stays 1 when no radio is checked.
    int mode = 1;
    for (int i = 0; i < 3; ++i)
        if (ChkRadio[i]->isChecked())
            mode = i;
    FMailBox.SetSchedule(std::max(1, days), mode);
    FMailBox.SetServer(S(ServerEdit->text().trimmed()));
    TSkinDialog::done(result);
}
