#pragma once

#include "game/install/PackJigsaw.h"
#include "game/install/PackList.h"

#include <functional>
#include <optional>
#include <string>

class TInstallView;

// How a run of the game's installer ended. Completed and Cancelled runs
// clear the pending-installation setting; a failure leaves it set.
enum class TInstallOutcome { Completed, Cancelled, Failed };

// The game's installer of the supplied pack: every record of the pack
// folder's "jiglist.txt" becomes a jigsaw file in the jigsaws folder.
class TPackInstaller {
  public:
    static constexpr const char* ListName = "jiglist.txt";
    static constexpr int PauseMs = 500;

    TPackInstaller(TInstallView& view, std::string packFolder, std::string jigsawsFolder);

    TInstallOutcome InstallJigsaws();

    // The game's installing state: board mouse input is ignored while set.
    std::function<void(bool installing)> SetInstallingState;
    // Step 5, before the closing message: hide the window and rebuild the
    // opening screen's tree.
    std::function<void(TInstallOutcome outcome)> InstallEnded;

    int Installed() const { return FInstalled; }
    // The folder of the last target (with a sub-folder, the opening screen
    // opens its node).
    const std::string& LastTargetFolder() const { return FLastFolder; }
    bool HasSubFolder() const { return FSubFolder.has_value(); }

  private:
    bool CountPass(int& count);
    TInstallOutcome InstallPass(int count);
    bool InstallRecord(const TPackRecord& record, const std::string& source,
                       const std::string& target, int done, int count);
    bool EnsureFolder(const std::string& folder);
    bool NameUsable(const std::string& name, std::string& relative);
    std::string TargetFor(const std::string& name, const std::string& relative) const;
    void Fail(const std::string& path, const std::string& reason);

    TInstallView& FView;
    std::string FPackFolder;
    std::string FJigsawsFolder;
    TPackList FList;
    TPackJigsaw FJigsaw;
    std::optional<std::string> FSubFolder; // relative, ending in "/" unless empty
    std::string FLastFolder;
    int FInstalled = 0;
};

// Messages of both installers that name no program.
namespace InstallText {
std::string Format(const std::string& pattern, const std::string& path);
std::string FolderNotCreated(const std::string& folder);
std::string NoHash(const std::string& source);
std::string BadName(const std::string& name, const std::string& list, const std::string& reason);
} // namespace InstallText
