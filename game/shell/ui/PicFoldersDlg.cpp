/*
 * Edits the eight picture folders as lines of text, each with a browse button that takes the
 * folder of a chosen picture file. Execute copies the folders in, runs the dialog modally and
 * copies the trimmed texts back only on OK, so Cancel leaves the caller's array untouched.
 */
#include "game/shell/ui/PicFoldersDlg.h"

#include "game/widgets/ui/WidgetHints.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPicFoldersDlg::TPicFoldersDlg(QWidget* parent) : TSkinDialog(parent, 2020) {
    setObjectName("PicFoldersDlg");
    setWindowTitle("Places to look for pictures");
    auto* places = new QGridLayout;
    for (int k = 0; k < PlaceCount; ++k) {
        PicEdit[k] = new QLineEdit(this);
        // Object names count from 1 while the arrays count from 0.
        PicEdit[k]->setObjectName(QString("PicEdit%1").arg(k + 1));
        PicEdit[k]->setMinimumWidth(360);
        BrowseBtn[k] = new QPushButton("...", this);
        BrowseBtn[k]->setObjectName(QString("BrowseBtn%1").arg(k + 1));
        BrowseBtn[k]->setFixedWidth(32);
        BrowseBtn[k]->setAutoDefault(false);
        SetHint(BrowseBtn[k], "Browse for a folder");
        places->addWidget(PicEdit[k], k, 0);
        places->addWidget(BrowseBtn[k], k, 1);
        connect(BrowseBtn[k], &QPushButton::clicked, this, [this, k] { BrowseClick(k); });
    }
    QBoxLayout* buttons = OkCancelHelpRow(OKBtn, CancelBtn, HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Add new places to look for pictures on your computer", this));
    layout->addLayout(places);
    layout->addLayout(buttons);
}

void TPicFoldersDlg::BrowseClick(int place) {
    QString file;
    // The button does nothing when ChoosePictureFile is unset or the choice is cancelled; the
    // current text is passed as the start folder.
    if (!ChoosePictureFile || !ChoosePictureFile(PicEdit[place]->text(), file))
        return;
    PicEdit[place]->setText(QDir::toNativeSeparators(QFileInfo(file).absolutePath()) +
                            QDir::separator());
}

bool TPicFoldersDlg::Execute(TFolders& folders) {
    for (int k = 0; k < PlaceCount; ++k)
        PicEdit[k]->setText(QString::fromStdString(folders[k]));
    if (exec() != QDialog::Accepted)
        return false;
    for (int k = 0; k < PlaceCount; ++k)
        folders[k] = PicEdit[k]->text().trimmed().toStdString();
    return true;
}
