#pragma once

#include <QObject>
#include <memory>

class TConnectionState;
class TIniFile;
class TMainForm;
class TWebUpdate;

// The update and news check in the main window: the Internet menu's update
// item, the control panel's news button and its notice. Owns the update
// check and its background worker; the web site is the mailbox server's
// address.
class TUpdateCommands : public QObject {
  public:
    // Reads the update settings from config and claims the menu item.
    TUpdateCommands(TMainForm& window, const TIniFile& config);
    // Ends the worker first: no notice arrives after this.
    ~TUpdateCommands() override;

    TWebUpdate& WebUpdate() { return *FUpdate; }
    void Start();
    // The player came back to the opening screen: the news button hides
    // until the worker has counted again.
    void Wake();
    void Save(TIniFile& config);
    void Stop();

    void ChkUpdateClick();
    // The news button: shown while messages are unread, with their count.
    void ShowNotice();

  private:
    // The site follows the mailbox server, which the player may change.
    void FollowSite();
    TMainForm& FWindow;
    std::unique_ptr<TConnectionState> FConnection;
    std::unique_ptr<TWebUpdate> FUpdate;
};
