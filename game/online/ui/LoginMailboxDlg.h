#pragma once

#include "game/widgets/ui/SkinDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TMailBox;

// "Create new mailbox or login": the way in for a player without a stored
// identity. Ends accepted once a mailbox was created or a login succeeded.
class TLoginMailboxDlg : public TSkinDialog {
  public:
    TLoginMailboxDlg(TMailBox& mailBox, QWidget* parent);

    QLineEdit* ServerEdit = nullptr;
    QPushButton* CreateBtn = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLineEdit* PassEdit = nullptr;
    QPushButton* LoginBtn = nullptr;
    QLabel* ForgotLab = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void CreateBtnClick();
    void LoginBtnClick();
    void ForgotLabClick();

  private:
    void TakeServer();
    TMailBox& FMailBox;
};
