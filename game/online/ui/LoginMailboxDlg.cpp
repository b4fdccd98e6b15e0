/*
 * Offers two ways to obtain a mailbox identity: creating one through a nested TNewMailBoxDlg, or
 * logging in with email and password. It also offers a request to mail forgotten login details.
 * Each action first copies the server box into the TMailBox through TakeServer, so the mailbox
 * holds the address shown when the request is made. The dialog accepts only after a successful
 * create or login; Cancel rejects.
 */
#include "game/online/ui/LoginMailboxDlg.h"

#include "game/online/MailBox.h"
#include "game/online/ui/MailUi.h"
#include "game/online/ui/NewMailBoxDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace MailUi;

TLoginMailboxDlg::TLoginMailboxDlg(TMailBox& mailBox, QWidget* parent)
    : TSkinDialog(parent, 4400), FMailBox(mailBox) {
    setObjectName("LoginMailboxDlg");
    setWindowTitle("Create new mailbox or login");
    ServerEdit = Edit(this, "ServerEdit", 200);
    ServerEdit->setText(Q(mailBox.Server()));
    ServerEdit->setPlaceholderText("https://...");
    CreateBtn = new QPushButton("Create a new jigsaw mailbox...", this);
    CreateBtn->setObjectName("CreateBtn");
    EmailEdit = Edit(this, "EmailEdit", 50);
    PassEdit = Edit(this, "PassEdit", 50, true);
    LoginBtn = new QPushButton("Login", this);
    LoginBtn->setObjectName("LoginBtn");
    LoginBtn->setDefault(true);
    // The href text is not used; any activation of the link runs ForgotLabClick.
    ForgotLab = new QLabel("<a href=\"forgot\">I forgot my password, send me a new one!</a>", this);
    ForgotLab->setObjectName("ForgotLab");
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");

    auto* server = new QFormLayout;
    server->addRow("Mailbox server:", ServerEdit);
    auto* group = new QGroupBox("I already have one, log me in", this);
    auto* form = new QFormLayout(group);
    form->addRow("Email:", EmailEdit);
    form->addRow("Password:", PassEdit);
    form->addRow(ForgotLab, LoginBtn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(CreateBtn);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtnClick(); });
    connect(LoginBtn, &QPushButton::clicked, this, [this] { LoginBtnClick(); });
    connect(ForgotLab, &QLabel::linkActivated, this, [this] { ForgotLabClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TLoginMailboxDlg::TakeServer() {
    FMailBox.SetServer(S(ServerEdit->text().trimmed()));
}

void TLoginMailboxDlg::CreateBtnClick() {
    TakeServer();
    TNewMailBoxDlg create(FMailBox, this);
    // Acceptance of the nested create dialog is passed on, so the opener sees one accepted result
    // whichever path succeeded.
    if (create.exec() == QDialog::Accepted)
        accept();
}

void TLoginMailboxDlg::LoginBtnClick() {
    TakeServer();
    const TMailReply reply = FMailBox.Login(S(EmailEdit->text()), S(PassEdit->text()));
    // The reply is shown whether or not the login succeeded; a failed login keeps the dialog open
    // with the typed values.
    ShowReply(this, reply);
    if (reply.Ok)
        accept();
}

void TLoginMailboxDlg::ForgotLabClick() {
    TakeServer();
    // The email box must not be empty. The text is checked untrimmed, and the player confirms
    // before the request is sent.
    if (EmailEdit->text().isEmpty()) {
        Inform(this, "Please enter your e-mail address and try again.");
        return;
    }
    if (QMessageBox::question(
            this, "Confirm",
            QString("Press yes to send login details for your jigsaw mailbox to %1")
                .arg(EmailEdit->text()),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        ShowReply(this, FMailBox.Forgot(S(EmailEdit->text())));
}
