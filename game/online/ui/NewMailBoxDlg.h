#pragma once

#include "game/widgets/ui/SkinDialog.h"

class QLineEdit;
class QPushButton;
class TMailBox;

// "Create a jigsaw mailbox": registers a new mailbox; the server checks the
// fields. Ends with Create only when the server took the request.
class TNewMailBoxDlg : public TSkinDialog {
  public:
    TNewMailBoxDlg(TMailBox& mailBox, QWidget* parent);

    QLineEdit* UserEdit = nullptr;
    QLineEdit* PassEdit = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPushButton* CreateBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void CreateBtnClick();

  private:
    TMailBox& FMailBox;
};
