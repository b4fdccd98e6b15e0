#pragma once

#include "game/sound/OpenAL.h"

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The game's sound effects: six events, each assigned a built-in sound, a
// wave file or nothing, played through the one player.
class TSounds {
  public:
    static constexpr int EventCount = 6;
    static constexpr int BuiltInCount = 12;
    // The events as the options list them, event k at k-1.
    static const std::array<const char*, EventCount> EventNames;
    // "<none>" and the built-in sounds, sound n at n.
    static const std::array<const char*, BuiltInCount + 1> SoundNames;

    // Opens the named sound device, or the default one.
    explicit TSounds(const char* deviceName = nullptr);

    // Event k's assignment at k-1: "1".."12" a built-in sound, "0" none,
    // anything else a wave file's path.
    std::vector<std::string> Assignments;
    // A sound device was opened.
    bool Available() const { return available_; }
    TOpenAL& Player() { return player_; }
    // The player's "Sound" setting; sounds play only while it says yes.
    std::function<bool()> SoundOn;

    void ResetDefaults();
    // A missing file keeps what is there; one without exactly six lines
    // gives the defaults.
    void LoadAssignments(const std::string& path);
    bool SaveAssignments(const std::string& path, std::string& error) const;

    // Plays event 1..6. Without interrupt a sound still playing wins and the
    // event is dropped; with it that sound stops for the new one.
    void PlayEvent(int event, bool interrupt);
    // The same by the event's name; the events that end something (the
    // finished jigsaw, the timer) interrupt. Unknown names play nothing.
    void PlayEvent(const std::string& name);
    // The event number of a name, 0 for none.
    static int EventNumber(const std::string& name);
    static bool Interrupts(int event);

  private:
    TOpenAL player_;
    bool available_ = false;
    // Assigned files found broken, told once each: a join is no time for a
    // message box every time.
    std::set<std::string> reported_;
};

// The number an assignment names: its decimal value, -1 when it is none.
int AssignmentNumber(const std::string& text);
