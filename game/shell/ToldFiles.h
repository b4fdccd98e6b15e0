#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The damaged files the player has been told about, kept in a small file in
// the data folder so that a file is told about once, not at every start. A
// file is known by its path, size and modification time: a file replaced by
// another damaged one is told about again.
class TToldFiles {
  public:
    explicit TToldFiles(std::string storePath);

    // True the first time the file is met as it is now; it is remembered
    // (and the store written) at once.
    bool FirstTime(const std::string& path);

  private:
    struct TEntry {
        std::string Path;
        int64_t Size = 0;
        int64_t Time = 0; // nanoseconds since 1970
    };
    static bool Stamp(const std::string& path, TEntry& entry);
    void Load();
    void Save();

    std::string FStorePath;
    std::vector<TEntry> FEntries;
    bool FLoaded = false;
};
