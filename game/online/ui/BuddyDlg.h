#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <string>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TBuddies;

// "My jigsaw buddies": the address book, with a search box that selects as
// the player types. Closing with exactly one row selected chooses it.
class TBuddyDlg : public TSkinDialog {
  public:
    TBuddyDlg(TBuddies& buddies, const QString& search, QWidget* parent);

    // The user name of the one selected row; empty when none or several.
    std::string Chosen() const;

    QTreeWidget* ListView1 = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QPushButton* AddBuddyBtn = nullptr;
    QPushButton* EditBuddyBtn = nullptr;
    QPushButton* DeleteBuddyBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void SearchEditChange();
    void AddBuddyBtnClick();
    void EditBuddyBtnClick();
    void DeleteBuddyBtnClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill();
    void SelectionChanged();
    void CloseIfOne();
    TBuddies& FBuddies;
};
