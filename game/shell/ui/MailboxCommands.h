#pragma once

#include <QObject>
#include <memory>
#include <string>

class QAction;
class TIniFile;
class TMailBox;
class TMainForm;

// The jigsaw mailbox in the main window: the Internet menu's mailbox item,
// the control panel's mailbox button and its notice, sending the selected
// jigsaw, and fetching into the "In box" folder of the opening screen. Owns
// the mailbox and its background worker.
class TMailboxCommands : public QObject {
  public:
    // Reads the mailbox settings from config and claims the menu items.
    TMailboxCommands(TMainForm& window, const TIniFile& config);
    // Ends the worker first: no notice arrives after this.
    ~TMailboxCommands() override;

    TMailBox& MailBox() { return *FMailBox; }
    void Start();
    // The player came back to the opening screen: check again when due.
    void Wake();
    // Settings into config, the buddy list into "Buddies.ini".
    void Save(TIniFile& config);
    void Stop();

    void ChkMailboxClick();
    void NodeSendItemClick();
    // The mailbox button: shown while jigsaws wait, with their count as hint.
    void ShowNotice();

  private:
    void Fetch();
    void SelectFetched(const std::string& path);
    TMainForm& FWindow;
    std::unique_ptr<TMailBox> FMailBox;
};
