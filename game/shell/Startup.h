#pragma once

#include <string>

// The start-up object: holds the game's named lock for the life of the
// process so that other programs can tell that the game runs. Every running
// copy holds it shared, so a second copy starts without complaint; a program
// that asks whether the game runs tries to take it exclusively.
class TStartup {
  public:
    // The lock named after the application title (the executable's base name
    // when none is set) in $XDG_RUNTIME_DIR, else in the data folder.
    TStartup();
    // Given name and folder, for tests and for programs that look for the game.
    TStartup(const std::string& title, const std::string& folder);
    ~TStartup();
    TStartup(const TStartup&) = delete;
    TStartup& operator=(const TStartup&) = delete;

    // The title lower-cased followed by "Puzzler".
    static std::string LockName(const std::string& title);
    // Where the lock lives by default.
    static std::string LockFolder();
    // Whether any copy of the game holds the lock in that folder.
    static bool GameRuns(const std::string& title, const std::string& folder);

    const std::string& LockPath() const { return path_; }
    bool Holds() const { return fd_ >= 0; }
    // Whether another copy holds the lock besides this one.
    bool OtherInstanceRuns() const;

  private:
    void Open(const std::string& title, const std::string& folder);

    std::string path_;
    int fd_ = -1;
};
