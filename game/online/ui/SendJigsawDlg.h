#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TMailBox;

// "Send " and the jigsaw's title: sends one jigsaw file to another player.
// When the server says the player's mailbox is not activated yet, the
// dialog closes and WantsProfile() tells the opener to show the profile.
class TSendJigsawDlg : public TSkinDialog {
  public:
    TSendJigsawDlg(TMailBox& mailBox, const std::string& path, const std::string& title,
                   QWidget* parent);

    bool WantsProfile() const { return FWantsProfile; }

    QComboBox* SendTo = nullptr;
    QLineEdit* SubjectEdit = nullptr;
    QCheckBox* Mystery = nullptr;
    QPushButton* BuddyBtn = nullptr;
    QPushButton* ProfileBtn = nullptr;
    QPushButton* SendBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void SendBtnClick();
    void BuddyBtnClick();
    void ProfileBtnClick();
    void done(int result) override;

  private:
    void FillBuddies();
    TMailBox& FMailBox;
    std::string FPath;
    bool FWantsProfile = false;
};
