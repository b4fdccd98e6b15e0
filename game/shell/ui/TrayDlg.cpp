/*
 * Edits a tray's name or short description on one line, capped at MaxLength characters, above an
 * OK, Cancel and Help row. Execute preloads and selects the current text, runs the dialog modally
 * and writes the edit back only when the dialog is accepted.
 */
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
    QBoxLayout* buttons = OkCancelHelpRow(OKBtn, CancelBtn, HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter a name or short description for this tray:", this));
    layout->addWidget(Descrip);
    layout->addLayout(buttons);
}

bool TTrayDlg::Execute(QString& text) {
    Descrip->setText(text);
    Descrip->selectAll();
    Descrip->setFocus();
    // On Cancel or a close, the caller's text is left as it was.
    if (exec() != QDialog::Accepted)
        return false;
    text = Descrip->text();
    return true;
}
