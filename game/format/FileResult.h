#pragma once

#include <string>

// What came of reading or writing a jigsaw file. A failure carries the user
// message (path filled in) and the bare reason, for callers with their own
// wording (the installers).
enum class TFileStatus { Ok, Missing, ReadError, LoadError, WriteError };

struct [[nodiscard]] TFileResult {
    TFileStatus Status = TFileStatus::Ok;
    std::string Reason;
    std::string Message;

    bool Ok() const { return Status == TFileStatus::Ok; }

    static TFileResult Success() { return {}; }
    // Input/output failures and files that end too early.
    static TFileResult ReadFailure(const std::string& path, const std::string& reason);
    // Bad contents: wrong picture data, impossible layout, unknown format.
    static TFileResult LoadFailure(const std::string& path, const std::string& reason);
    static TFileResult WriteFailure(const std::string& path, const std::string& reason);
    // The file does not exist and the caller asked to be told quietly.
    static TFileResult MissingFile(const std::string& path);
};
