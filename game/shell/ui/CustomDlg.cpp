#include "game/shell/ui/CustomDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCustomDlg::TCustomDlg(QWidget* parent) : TSkinDialog(parent, 3100) {
    setObjectName("CustomDlg");
    setWindowTitle("Custom difficulty setting");
    CustomEdit = new QLineEdit(this);
    CustomEdit->setObjectName("CustomEdit");
    CustomEdit->setMaxLength(5);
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
    layout->addWidget(new QLabel("Choose number of pieces:", this));
    layout->addWidget(CustomEdit);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TCustomDlg::SetNumber(int number) {
    CustomEdit->setText(QString::number(number));
    CustomEdit->selectAll();
    CustomEdit->setFocus();
}

int TCustomDlg::ParseNumber(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return 0;
    return value > 65534 ? 65535 : int(value);
}

int TCustomDlg::Number() const {
    return ParseNumber(CustomEdit->text());
}

bool TCustomDlg::Execute(int& number) {
    SetNumber(number);
    if (exec() != QDialog::Accepted)
        return false;
    number = Number();
    return true;
}
