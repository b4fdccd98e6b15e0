/*
 * Asks for a custom number of pieces in a single line edit. Execute seeds the edit with the
 * current number, runs the dialog modally and, on OK only, writes back the number parsed from the
 * text.
 */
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
    // Five characters allow at most 99999, so the clamp in ParseNumber still matters.
    CustomEdit->setMaxLength(5);
    QBoxLayout* buttons = OkCancelHelpRow(OKBtn, CancelBtn, HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Choose number of pieces:", this));
    layout->addWidget(CustomEdit);
    layout->addLayout(buttons);
}

void TCustomDlg::SetNumber(int number) {
    CustomEdit->setText(QString::number(number));
    CustomEdit->selectAll();
    CustomEdit->setFocus();
}

int TCustomDlg::ParseNumber(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Empty, non-numeric or negative text gives 0; for example "-3" gives 0 and " 12 " gives 12
    // after trimming.
    if (!ok || value < 0)
        return 0;
    // For example 70000 gives 65535, while 65534 passes through unchanged.
    return value > 65534 ? 65535 : int(value);
}

int TCustomDlg::Number() const {
    return ParseNumber(CustomEdit->text());
}

bool TCustomDlg::Execute(int& number) {
    SetNumber(number);
    // On Cancel the caller's number is left as it was.
    if (exec() != QDialog::Accepted)
        return false;
    number = Number();
    return true;
}
