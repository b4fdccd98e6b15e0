/*
 * Maps six game events to sounds and plays them through one TOpenAL player. Each event's
 * assignment is a string: a built-in number, "0", or a file path. Assignments are loaded from and
 * saved to a text file with one assignment per line. PlayEvent checks the Sound setting, the
 * device and the interrupt rule, then decides between a built-in sound, a file and nothing.
 * reported_ keeps each failing assignment's message to one showing until the defaults are reset or
 * a file is loaded.
 */
#include "game/sound/Sounds.h"

#include "game/platform/AtomicFile.h"
#include "game/platform/Messages.h"

#include <charconv>
#include <filesystem>
#include <fstream>

const std::array<const char*, TSounds::EventCount> TSounds::EventNames = {
    "Join two pieces",  "Finish a jigsaw", "Countdown timer",
    "Show/Hide a tray", "Delete a tray",   "Solve piece on ghost"};

const std::array<const char*, TSounds::BuiltInCount + 1> TSounds::SoundNames = {
    "<none>",          "Piece locking",   "Applauding",     "Timer expiring", "Tray opening",
    "Tray deleting",   "Ghost locking",   "Applauding 2",   "Tray opening 2", "Tray closing 2",
    "Piece locking 2", "Piece locking 3", "Piece locking 4"};

// The whole text must be a decimal number: "7" and "07" give 7, while "7a", "" and "Sounds/a.wav"
// give -1.
int AssignmentNumber(const std::string& text) {
    int value = -1;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty() ? value : -1;
}

TSounds::TSounds(const char* deviceName) {
    available_ = player_.Init(deviceName);
    ResetDefaults();
}

void TSounds::ResetDefaults() {
    Assignments.clear();
    // By default event k gets built-in sound k. Clearing reported_ lets messages show again.
    for (int k = 1; k <= EventCount; ++k)
        Assignments.push_back(std::to_string(k));
    reported_.clear();
}

void TSounds::LoadAssignments(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // A trailing CR is dropped so that files with CRLF line ends load the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // Any other line count, including an empty file, falls back to the defaults.
    if (lines.size() == EventCount) {
        Assignments = std::move(lines);
        reported_.clear();
    } else {
        ResetDefaults();
    }
}

bool TSounds::SaveAssignments(const std::string& path, std::string& error) const {
    std::string text;
    for (const std::string& line : Assignments)
        text += line + "\n";
    return WriteFileAtomically(path, text, error);
}

void TSounds::PlayEvent(int event, bool interrupt) {
    // An unset SoundOn counts as on.
    if (SoundOn && !SoundOn())
        return;
    if (!available_ || (!interrupt && player_.IsPlaying()))
        return;
    if (event < 1 || event > static_cast<int>(Assignments.size()))
        return;
    const std::string& assignment = Assignments[event - 1];
    const int number = AssignmentNumber(assignment);
    std::string error;
    if (number >= 1 && number <= BuiltInCount) {
        // Assignment "5" plays the resource "Wave5", that is the file Wave5.wav in ResourceFolder.
        player_.PlayWave("Wave" + std::to_string(number), true, error);
    } else if (number != -1) {
        return; // "0" and numbers out of range name no sound
    } else {
        std::error_code ec;
        // A file that has gone away plays nothing, without a word.
        if (!std::filesystem::exists(assignment, ec))
            return;
        player_.PlayWave(assignment, false, error);
    }
    // insert().second is true only the first time, so a broken assignment is reported once.
    if (!error.empty() && reported_.insert(assignment).second)
        Messages::Show(TMsgKind::Error, error);
}

void TSounds::PlayEvent(const std::string& name) {
    const int event = EventNumber(name);
    if (event != 0)
        PlayEvent(event, Interrupts(event));
}

int TSounds::EventNumber(const std::string& name) {
    for (int k = 1; k <= EventCount; ++k)
        if (name == EventNames[k - 1])
            return k;
    return 0;
}

bool TSounds::Interrupts(int event) {
    // These are "Finish a jigsaw" and "Countdown timer" in EventNames.
    return event == 2 || event == 3;
}
