#pragma once

#include "game/widgets/ui/SkinDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMailBox;

// "Edit my jigsaw mailbox profile": status, details, the check schedule and
// the server address; deleting the mailbox.
class TEditMailBoxDlg : public TSkinDialog {
  public:
    TEditMailBoxDlg(TMailBox& mailBox, QWidget* parent);

    // The mailbox was deleted here.
    bool Deleted() const { return FDeleted; }

    QLineEdit* ServerEdit = nullptr;
    QLabel* MBStatusLab = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* PassEdit = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLineEdit* NameEdit = nullptr;
    QCheckBox* ContactCheckBox = nullptr;
    QRadioButton* ChkRadio[3] = {};
    QLineEdit* DaysEdit = nullptr;
    QPushButton* UpdateBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void FormShow();
    void UpdateBtnClick();
    void DeleteBtnClick();
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ShowStatus();
    TMailBox& FMailBox;
    bool FDeleted = false;
    bool FShown = false;
};
