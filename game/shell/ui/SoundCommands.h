#pragma once

#include "game/sound/Sounds.h"

#include <QObject>
#include <memory>
#include <string>

class QAbstractButton;
class QAction;
class QMenu;
class QTimer;
struct TPlaySettings;

// The main window's sound: the player with its assignments, the "Sound"
// option item and toolbar button, and the short timer that keeps the
// player's buffers filled while a sound plays, on any screen.
class TSoundCommands : public QObject {
  public:
    // Refill often enough that even 44.1 kHz stereo never runs dry: the
    // queue holds 80,000 bytes, under half a second of it.
    static constexpr int RefillMilliseconds = 100;

    // deviceName: the sound device to open, the default one when null.
    TSoundCommands(QObject* parent, TPlaySettings& settings, const char* deviceName = nullptr);
    ~TSoundCommands() override;

    TSounds& Sounds() { return *sounds_; }

    // The hidden "Music" item and the "&Sound" item, appended to menu.
    void AddMenuItems(QMenu* menu);
    // The toolbar's toggle; it follows the setting like the item.
    void SetButton(QAbstractButton* button);

    // After the settings were read: without a sound device the setting goes
    // off, with the message; then "Sounds.ini" and the tune list are read.
    void Start(const std::string& dataFolder, bool music);
    // At close: "Sounds.ini", and the tune list when music is on.
    void Save(const std::string& dataFolder) const;
    // The hidden music command's state, for the settings.
    bool Music() const;

    // A sound event by its name.
    void PlayEvent(const std::string& event);
    // The play clock's step: give the player its next samples.
    void Step();
    // The "&Sound" command: on plays a sample, on without a device says
    // why it stays off.
    void SoundClick(bool on);

  private:
    void ShowSetting();
    void KeepFilling();

    TPlaySettings& settings_;
    std::unique_ptr<TSounds> sounds_;
    std::vector<std::string> tunes_;
    QAction* soundItem_ = nullptr;
    QAction* musicItem_ = nullptr;
    QAbstractButton* button_ = nullptr;
    QTimer* refill_ = nullptr;
};
