/*
 * Collects the user name, password, email and full name for a new mailbox and sends them to
 * TMailBox::Register when Create is pressed. The asterisks only mark fields: no field is checked
 * before the request, and the reply decides whether the dialog closes.
 */
#include "game/online/ui/NewMailBoxDlg.h"

#include "game/online/MailBox.h"
#include "game/online/ui/MailUi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace MailUi;

TNewMailBoxDlg::TNewMailBoxDlg(TMailBox& mailBox, QWidget* parent)
    : TSkinDialog(parent, 4401), FMailBox(mailBox) {
    setObjectName("NewMailBoxDlg");
    setWindowTitle("Create a jigsaw mailbox");
    UserEdit = Edit(this, "UserEdit", 50);
    PassEdit = Edit(this, "PassEdit", 50, true);
    EmailEdit = Edit(this, "EmailEdit", 50);
    NameEdit = Edit(this, "NameEdit", 50);
    // Create is the default button, so Enter in any field submits the form.
    CreateBtn = new QPushButton("&Create", this);
    CreateBtn->setObjectName("CreateBtn");
    CreateBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");

    auto* form = new QFormLayout;
    form->addRow("UserName: *", UserEdit);
    form->addRow("Password: *", PassEdit);
    form->addRow("Email: *", EmailEdit);
    form->addRow("Full name:", NameEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CreateBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Fields marked with a * are required.", this));
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtnClick(); });
    // Cancel rejects, which leaves the opening login dialog open.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TNewMailBoxDlg::CreateBtnClick() {
    // The values are sent as typed, without trimming; the braces build the identity argument that
    // Register takes.
    const TMailReply reply = FMailBox.Register(
        {S(UserEdit->text()), S(NameEdit->text()), S(EmailEdit->text()), S(PassEdit->text())});
    ShowReply(this, reply);
    // A rejected request keeps the dialog, so the player can correct it.
    if (reply.Ok)
        accept();
}
