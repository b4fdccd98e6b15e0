/*
 * Asks for a folder name and checks it before closing. OK runs NewFolderName::Problem on the
 * stored path and the typed name; if there is a problem it shows it as a message and keeps the
 * dialog open with the edit focused. Execute fills the edit from the last part of the path, stores
 * the path for that check and runs the dialog modally.
 */
#include "game/shell/ui/NewFolderDlg.h"

#include "game/platform/Messages.h"
#include "game/shell/NewFolderName.h"
#include "game/shell/ShownText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

TNewFolderDlg::TNewFolderDlg(QWidget* parent) : TSkinDialog(parent, 0) {
    setObjectName("NewFolderDlg");
    setWindowTitle("Choose a new folder name");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(NewFolderName::MaxLength);
    OkBtn = new QPushButton("&OK", this);
    OkBtn->setObjectName("OkBtn");
    // Neither button is the default, so together with keyPressEvent, Enter presses nothing.
    OkBtn->setAutoDefault(false);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter a new folder name:", this));
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter in the edit neither closes the dialog nor presses OK.
void TNewFolderDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TSkinDialog::keyPressEvent(event);
}

QString TNewFolderDlg::Name() const {
    return Edit1->text().trimmed();
}

void TNewFolderDlg::OkBtnClick() {
    const std::string problem = NewFolderName::Problem(FPath, Name().toStdString());
    if (!problem.empty()) {
        Messages::Show(TMsgKind::Information, problem);
        Edit1->setFocus();
        return;
    }
    accept();
}

bool TNewFolderDlg::Execute(const std::string& path, QString& name) {
    FPath = path;
    std::filesystem::path folder(path);
    // A path ending in a separator has no filename, so its parent is used, and "/jigs/Animals/"
    // gives "Animals".
    if (!folder.has_filename())
        folder = folder.parent_path();
    Edit1->setText(QString::fromStdString(ShownText(folder.filename().string())));
    Edit1->selectAll();
    Edit1->setFocus();
    // A rejected dialog leaves name untouched.
    if (exec() != QDialog::Accepted)
        return false;
    name = Name();
    return true;
}
