#pragma once

#include "game/install/PackList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TInstallView;

// The two passes both installers make over a pack list: the count pass,
// which checks every source before anything is written, and the install
// pass. Names are read alike by both; what differs between the game's
// installer and jiginstall is in TRules.
class TListWalk {
  public:
    struct TRules {
        // The game takes any line holding "SubFolder" as the setting;
        // jiginstall only one holding "SubFolder=".
        std::string SubFolderKey;
        // The missing list or source ("%s" is its path).
        std::string NotFound;
        // A sub-folder setting that leads out of the jigsaws folder.
        std::function<std::string(const std::string& listPath, const std::string& reason)>
            BadSubFolder;
        // Whether the window stays responsive during the pause after a jigsaw.
        bool PauseHandlesMessages = true;
    };

    // What became of one record in the install pass.
    enum class TStep {
        Skipped, // nothing shown: read on at once
        Done,    // shown in the window: pause before the next one
        Stop     // the pass ends here
    };
    // relative: the record's name as a path with "/", in UTF-8.
    using TInstallRecord = std::function<TStep(const TPackRecord& record,
                                               const std::string& relative, int64_t started)>;

    // Each jigsaw stays on screen at least this long unless "Don't pause".
    static constexpr int PauseMs = 500;

    // The source folder holds the list and the pictures; it ends with a
    // separator.
    TListWalk(TInstallView& view, TRules rules, std::string sourceFolder, std::string listName);

    // False, with the not-found error shown, when the list cannot be read.
    bool LoadList();
    // Counts the records and takes the sub-folder setting. False, with the
    // error shown, when a record's source is missing or the setting is bad.
    bool CountPass();
    // Reads the list again from the start and hands each record with a
    // usable name to install.
    void InstallPass(const TInstallRecord& install);

    const std::string& ListPath() const { return FListPath; }
    int Count() const { return FCount; }
    bool HasSubFolder() const { return FSubFolder.has_value(); }
    std::string SourceFor(const std::string& relative) const;
    // Where a record goes under the jigsaws folder, without extension: with
    // a sub-folder, flat inside it; else along its own path.
    std::string TargetFor(const std::string& jigsawsFolder, const std::string& name,
                          const std::string& relative) const;

    static bool IsSubFolderLine(const std::string& line, const std::string& key);
    // The list is in the pack's 8-bit code page (CP1252) and the files on
    // disk have UTF-8 names, so a name is converted before it becomes a path.
    static bool UsableName(const std::string& name, std::string& relative, std::string& error);

  private:
    TInstallView& FView;
    TRules FRules;
    std::string FSourceFolder;
    std::string FListPath;
    TPackList FList;
    std::optional<std::string> FSubFolder; // relative, ending in "/" unless empty
    int FCount = 0;
};

// Messages of both installers that name no program.
namespace InstallText {
std::string Format(const std::string& pattern, const std::string& path);
std::string FolderNotCreated(const std::string& folder);
std::string NoHash(const std::string& source);
std::string BadName(const std::string& name, const std::string& list, const std::string& reason);
} // namespace InstallText
