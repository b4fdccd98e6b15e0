#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class TMailBox;

// "My jigsaw mailbox": the jigsaws waiting on the server, fetching them,
// deleting one unfetched, the profile and the buddies.
class TMailBoxDlg : public TSkinDialog {
  public:
    // fetch runs the transfer window in fetch mode (the opener knows where
    // the In box is and how to show what arrived); notice refreshes the
    // main window's mailbox button.
    TMailBoxDlg(TMailBox& mailBox, std::function<void()> fetch, std::function<void()> notice,
                QWidget* parent);

    QTreeWidget* MsgListView = nullptr;
    QLabel* Panel1 = nullptr;
    QPushButton* FetchBtn = nullptr;
    QPushButton* ProfileBtn = nullptr;
    QPushButton* BuddyBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void FormShow();
    void FetchBtnClick();
    void DelItemClick();
    void ProfileBtnClick();
    void BuddyBtnClick();
    // Fills the list view from the mailbox's list; senders become buddies.
    void FillList();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TMailBox& FMailBox;
    std::function<void()> FFetch, FNotice;
    bool FShown = false;
};
