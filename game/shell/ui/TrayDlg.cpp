#include "game/shell/ui/TrayDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTrayDlg::TTrayDlg(QWidget* parent) : TSkinDialog(parent, 3500) {
    setObjectName("TrayDlg");
    setWindowTitle("Tray Description");
    Descrip = new QLineEdit(this);
    Descrip->setObjectName("Descrip");
    Descrip->setMaxLength(MaxLength);
    Descrip->setMinimumWidth(300);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter a name or short description for this tray:", this));
    layout->addWidget(Descrip);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

bool TTrayDlg::Execute(QString& text) {
    Descrip->setText(text);
    Descrip->selectAll();
    Descrip->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    text = Descrip->text();
    return true;
}
