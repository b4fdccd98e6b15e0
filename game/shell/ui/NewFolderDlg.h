#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <QString>
#include <string>

class QLineEdit;
class QPushButton;

// "Choose a new folder name": the name of a new folder of the jigsaw tree,
// or a folder's new name. OK is refused, with a message, until the name will
// do; Cancel always closes.
class TNewFolderDlg : public TSkinDialog {
  public:
    explicit TNewFolderDlg(QWidget* parent = nullptr);

    // path: the folder to rename or the proposed new one; the edit starts
    // with its last name, all selected. True on OK, with the typed name
    // (trimmed) in name.
    bool Execute(const std::string& path, QString& name);
    // The edit's name, trimmed of blanks.
    QString Name() const;

    QLineEdit* Edit1 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void OkBtnClick();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::string FPath;
};
