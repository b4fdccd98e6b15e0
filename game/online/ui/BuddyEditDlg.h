#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TBuddies;

// Adds a buddy, or edits the one chosen in the buddy list.
class TBuddyEditDlg : public TSkinDialog {
  public:
    // Add mode when oldUser is empty.
    TBuddyEditDlg(TBuddies& buddies, const std::string& oldUser, const std::string& oldName,
                  QWidget* parent);

    QLabel* Prompt = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void AddBtnClick();

  private:
    TBuddies& FBuddies;
    std::string FOldUser, FOldName;
};
