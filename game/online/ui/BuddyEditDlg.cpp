/*
 * Builds the add-or-edit form for one buddy and commits it to the shared TBuddies list. The
 * constructor picks the mode from oldUser: empty means add, otherwise the stored old user and name
 * identify the entry to replace. AddBtnClick is the only path that changes the list, and it
 * accepts the dialog only after a change was made; Cancel rejects without touching the list.
 */
#include "game/online/ui/BuddyEditDlg.h"

#include "game/online/Buddies.h"
#include "game/online/ui/MailUi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace MailUi;

TBuddyEditDlg::TBuddyEditDlg(TBuddies& buddies, const std::string& oldUser,
                             const std::string& oldName, QWidget* parent)
    : TSkinDialog(parent, 4407), FBuddies(buddies), FOldUser(oldUser), FOldName(oldName) {
    setObjectName("BuddyEditDlg");
    // An empty oldUser selects add mode. The title, prompt and button text all follow from this
    // one flag, and AddBtnClick tests FOldUser the same way.
    const bool adding = oldUser.empty();
    setWindowTitle(adding ? "Add a new jigsaw buddy" : "Edit a jigsaw buddy");
    Prompt = new QLabel(adding ? "Add a new person to your list of jigsaw buddies:"
                               : "Edit the details of your jigsaw buddy:",
                        this);
    UserEdit = Edit(this, "UserEdit", 50);
    UserEdit->setText(Q(oldUser));
    NameEdit = Edit(this, "NameEdit", 50);
    NameEdit->setText(Q(oldName));
    AddBtn = new QPushButton(adding ? "&Add" : "Apply", this);
    AddBtn->setObjectName("AddBtn");
    AddBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");
    auto* form = new QFormLayout;
    form->addRow("UserName:", UserEdit);
    form->addRow("Full name:", NameEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TBuddyEditDlg::AddBtnClick() {
    // Both fields are trimmed and then passed through TBuddies::Clean. Only the cleaned user name
    // is tested for empty, so a user name that Clean reduces to nothing is refused, while the full
    // name may stay empty.
    const std::string user = TBuddies::Clean(S(UserEdit->text().trimmed()));
    const std::string name = TBuddies::Clean(S(NameEdit->text().trimmed()));
    if (user.empty()) {
        Inform(this, "Please enter a username.");
        return;
    }
    if (FOldUser.empty()) {
        // AddIfMissing returning false means the user name is already listed; the dialog stays
        // open so the player can change it.
        if (!FBuddies.AddIfMissing(user, name)) {
            Inform(this, "That username is already in the list.");
            return;
        }
    } else {
        FBuddies.Edit(FOldUser, FOldName, user, name);
    }
    accept();
}
