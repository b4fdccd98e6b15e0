#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <QTextBrowser>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TWebUpdate;

// The news panel: shows pages we build and loads nothing else, neither from
// the network nor from local files, whatever a page names.
class TNewsBrowser : public QTextBrowser {
  public:
    explicit TNewsBrowser(QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;
    // Link targets ("link:N") of the page shown.
    std::vector<std::string> Links;
};

// "News about Tesserama": the newest version against the running one, the
// news messages with their read marks, the selected message's text, the
// check schedule and "Check now".
class TUpdateDlg : public TSkinDialog {
  public:
    // notice refreshes the main window's news button; developer mode adds
    // today's day number to the caption.
    TUpdateDlg(TWebUpdate& update, std::function<void()> notice, bool developerMode,
               QWidget* parent);

    QLabel* VerLab = nullptr;
    QLabel* UpdLab = nullptr;
    QLabel* HereLab = nullptr;
    QLabel* MsgLab = nullptr;
    QTreeWidget* MsgListView = nullptr;
    QLabel* NoNewsPanel = nullptr;
    QCheckBox* ChkHide = nullptr;
    TNewsBrowser* Body = nullptr;
    QRadioButton* NeverRadio = nullptr;
    QRadioButton* StartRadio = nullptr;
    QRadioButton* EveryRadio = nullptr;
    QLineEdit* DaysEdit = nullptr;
    QPushButton* CheckBtn = nullptr;
    QLabel* CheckLab = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void FormShow();
    void ChkHideClick();
    void CheckBtnClick();
    // The selected row's message text in the news panel.
    void ShowSelected();
    // The row checks become the read list; the notice follows.
    void SaveReadState();
    // Parses the saved version file and shows versions and messages;
    // returns the problem to tell, if any.
    std::string Refresh();
    void done(int result) override;

    // The least time "Check now" stays busy, so a quick answer is seen.
    static constexpr int MinBusyMs = 1500;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ShowVersions(bool valid);
    void FillList();
    void ShowWelcome();
    void OpenLink(const QUrl& target);
    void StoreSchedule();

    TWebUpdate& FUpdate;
    std::function<void()> FNotice;
    bool FShown = false;
};
