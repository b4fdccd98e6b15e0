#pragma once

#include "game/install/ListWalk.h"
#include "game/install/PackJigsaw.h"

#include <functional>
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
    static constexpr int PauseMs = TListWalk::PauseMs;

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
    bool HasSubFolder() const { return FWalk.HasSubFolder(); }

  private:
    TInstallOutcome InstallPass();
    bool InstallRecord(const TPackRecord& record, const std::string& source,
                       const std::string& target, int done, int count);
    bool EnsureFolder(const std::string& folder);
    void Fail(const std::string& path, const std::string& reason);

    TInstallView& FView;
    std::string FJigsawsFolder;
    TListWalk FWalk;
    TPackJigsaw FJigsaw;
    std::string FLastFolder;
    int FInstalled = 0;
};
