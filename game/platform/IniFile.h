#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A write that failed; the message names the file and the system's reason.
class TIniFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text ini file held in memory: "[Section]" lines followed by "Key=Value"
// lines. Section and key names compare without regard to case and may hold
// blanks. Reading never fails because of content: a missing file, section,
// key or a malformed value gives the caller's default. Changes stay in memory
// until UpdateFile, which replaces the file in one step.
class TIniFile {
  public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Key names of a section, in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Decimal text; anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // Missing or empty gives the default; true when the first character is "1".
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void DeleteKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);

    // The whole file as it would be written.
    std::string Text() const;
    // Writes Text() to a temporary file beside the target and renames it over
    // the target, so a failed write leaves the old file whole. Throws
    // TIniFileError.
    void UpdateFile() const;

  private:
    struct TSection {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };

    void Parse(const std::string& text);
    const TSection* FindSection(const std::string& section) const;
    TSection* FindSection(const std::string& section);
    const std::string* FindValue(const std::string& section, const std::string& key) const;

    std::string fileName_;
    std::vector<TSection> sections_;
    // The file exists but could not be read: writing it would lose what it holds.
    std::string readError_;
};
