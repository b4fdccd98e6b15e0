/*
 * TEnvGuard records each variable's earlier value, or its absence, before Set or Unset changes it,
 * and puts them all back when it is destroyed. It resets the Folders cache after every change. The
 * inline functions read or write a whole file as raw bytes and build paths inside a temporary
 * folder.
 */
#pragma once

// Helpers shared by the shell tests: environment variables set for one test
// and put back afterwards, and small file helpers.

#include "game/platform/Folders.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class TEnvGuard {
  public:
    TEnvGuard() = default;
    TEnvGuard(const TEnvGuard&) = delete;
    TEnvGuard& operator=(const TEnvGuard&) = delete;
    ~TEnvGuard() {
        // Values are put back newest first. A variable changed twice therefore ends at the value
        // saved by its first change, which is the one it had before the guard.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        Folders::ResetCache();
    }

    void Set(const std::string& name, const std::string& value) {
        Remember(name);
        setenv(name.c_str(), value.c_str(), 1);
        Folders::ResetCache();
    }
    void Unset(const std::string& name) {
        Remember(name);
        unsetenv(name.c_str());
        Folders::ResetCache();
    }

  private:
    void Remember(const std::string& name) {
        const char* old = std::getenv(name.c_str());
        // An unset variable is saved as nullopt, so the destructor unsets it again instead of
        // setting it to an empty string.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string PathOf(const QTemporaryDir& dir, const std::string& name = {}) {
    // With the default empty name, the result is the folder path with a trailing slash.
    return dir.path().toStdString() + "/" + name;
}
