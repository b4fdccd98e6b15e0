/*
 * Wraps a TSounds player, opened on the given device, and ties it to the shared sound setting, the
 * "&Sound" menu item and an optional toolbar button. The item and the button both lead to
 * SoundClick, and ShowSetting checks both from the setting. Start should follow AddMenuItems: it
 * turns the setting off when no device exists, then reads the tunes and "Sounds.ini". Playing a
 * sound starts a repeating timer that keeps calling the player's Refill until Refill returns
 * false.
 */
#include "game/shell/ui/SoundCommands.h"

#include "game/board/PlaySettings.h"
#include "game/platform/Messages.h"
#include "game/sound/TuneList.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <cstdio>

namespace {

const char* const NoDeviceText =
    "No sound device was detected on your computer. The sound option has been disabled.";

} // namespace

TSoundCommands::TSoundCommands(QObject* parent, TPlaySettings& settings, const char* deviceName)
    : QObject(parent), settings_(settings), sounds_(std::make_unique<TSounds>(deviceName)) {
    // The player reads the setting through this lambda each time it asks, so it always sees the
    // current value; settings_ is a reference and must outlive this object.
    sounds_->SoundOn = [this] { return settings_.Config.Sound; };
    refill_ = new QTimer(this);
    refill_->setObjectName("SoundRefill");
    refill_->setInterval(RefillMilliseconds);
    connect(refill_, &QTimer::timeout, this, [this] { Step(); });
}

TSoundCommands::~TSoundCommands() = default;

void TSoundCommands::AddMenuItems(QMenu* menu) {
    musicItem_ = menu->addAction("Music");
    musicItem_->setObjectName("Music");
    musicItem_->setCheckable(true);
    // No music is played: the command stays out of sight.
    musicItem_->setVisible(false);
    soundItem_ = menu->addAction("&Sound");
    soundItem_->setObjectName("Sound");
    soundItem_->setCheckable(true);
    connect(soundItem_, &QAction::triggered, this, [this](bool on) { SoundClick(on); });
    // Checks the new item to match the setting at once; SetButton, Start and SoundClick do the
    // same.
    ShowSetting();
}

void TSoundCommands::SetButton(QAbstractButton* button) {
    button_ = button;
    button_->setCheckable(true);
    connect(button_, &QAbstractButton::clicked, this, [this](bool on) { SoundClick(on); });
    ShowSetting();
}

void TSoundCommands::ShowSetting() {
    if (soundItem_)
        soundItem_->setChecked(settings_.Config.Sound);
    if (button_)
        button_->setChecked(settings_.Config.Sound);
}

void TSoundCommands::Start(const std::string& dataFolder, bool music) {
    // Only a setting that is on gets switched off and announced; with sound already off nothing is
    // shown.
    if (!sounds_->Available() && settings_.Config.Sound) {
        settings_.Config.Sound = false;
        Messages::Show(TMsgKind::Information, NoDeviceText);
    }
    ShowSetting();
    // Before AddMenuItems, musicItem_ is null, so Music() reports false and TuneList::Load
    // receives false.
    if (musicItem_) {
        musicItem_->setEnabled(sounds_->Available());
        musicItem_->setChecked(music && sounds_->Available());
    }
    // Music() is read after the item was checked just above, so Load sees the music state given to
    // Start.
    tunes_ = TuneList::Load(dataFolder + "Tunes.ini", Music());
    sounds_->LoadAssignments(dataFolder + "Sounds.ini");
}

bool TSoundCommands::Music() const {
    return musicItem_ && musicItem_->isChecked();
}

void TSoundCommands::Save(const std::string& dataFolder) const {
    std::string error;
    // The tune list is written only while music is on; "Sounds.ini" is written in every case.
    if (Music() && !TuneList::Save(dataFolder + "Tunes.ini", tunes_, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    // Closing goes on; there is no one left to tell but the console.
    if (!sounds_->SaveAssignments(dataFolder + "Sounds.ini", error))
        std::fprintf(stderr, "%s\n", error.c_str());
}

void TSoundCommands::PlayEvent(const std::string& event) {
    sounds_->PlayEvent(event);
    // A started sound makes the player busy, so the refill timer is started right after it.
    KeepFilling();
}

void TSoundCommands::Step() {
    // When Refill returns false the timer stops; the next KeepFilling starts it again.
    if (!sounds_->Player().Refill())
        refill_->stop();
}

void TSoundCommands::KeepFilling() {
    // The isActive test keeps a running timer from being restarted and its interval counted again.
    if (sounds_->Player().Busy() && !refill_->isActive())
        refill_->start();
}

void TSoundCommands::SoundClick(bool on) {
    // Asking for sound with no device shows the message and forces the value to false, so
    // ShowSetting unchecks the item and button again.
    if (on && !sounds_->Available()) {
        Messages::Show(TMsgKind::Information, NoDeviceText);
        on = false;
    }
    settings_.Config.Sound = on;
    ShowSetting();
    if (on) {
        // A sample plays to confirm, and since it makes the player busy the refill timer is
        // started too.
        sounds_->PlayEvent(1, false);
        KeepFilling();
    }
}
