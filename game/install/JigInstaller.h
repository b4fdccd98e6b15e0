#pragma once

#include "game/install/ListWalk.h"
#include "game/install/PackJigsaw.h"

#include <string>
#include <vector>

class TInstallView;

// The command line of jiginstall: four optional positional arguments.
struct TJigInstallArgs {
    int BuildMode = 0;   // 1..6: build mode
    int16_t Version = 5; // written into Version
    std::string ListName = "jiglist.txt";
    bool Silent = false; // no pauses, no completion message

    bool Build() const { return BuildMode >= 1 && BuildMode <= 6; }
    // A text that is no number leaves the default; so does a version no
    // reader of jigsaw files takes (1..20).
    static TJigInstallArgs Parse(const std::vector<std::string>& args);
};

// One run of the stand-alone installer: the list beside the program, each
// record written as a jigsaw into the game's jigsaws folder (or, in build
// mode, as a complete jigsaw in place of its source), then the marker that
// tells a running game to look again.
class TJigInstaller {
  public:
    static constexpr const char* Caption = "Jigsaw Installer v3.12";
    static constexpr const char* WriterVersion = "v7";
    static constexpr const char* Company = "Merrowfield";
    static constexpr const char* MarkerName = "InstJig.txt";
    static constexpr int PauseMs = TListWalk::PauseMs;

    // Folders end with a separator.
    TJigInstaller(TInstallView& view, TJigInstallArgs args, std::string programFolder,
                  std::string dataFolder, int screenDepth = 24);

    // The whole run; true when it ended without being stopped.
    bool Run();

    int Installed() const { return FInstalled; }
    const std::string& JigsawsFolder() const { return FJigsawsFolder; }

    // " R H ..." for an existing file, in the order R H S V D A L.
    static std::string AttributeCodes(const std::string& path);

  private:
    void PrepareFolders();
    void InstallPass();
    // False when the pass is to end.
    bool InstallRecord(const TPackRecord& record, const std::string& relative, int done);
    std::string TargetFor(const std::string& name, const std::string& relative) const;
    void ProcessingFailed(const std::string& line, const std::string& target,
                          const std::string& reason);
    void WriteMarker();
    void Stop(const std::string& error);

    TInstallView& FView;
    TJigInstallArgs FArgs;
    std::string FProgramFolder;
    std::string FDataFolder;
    std::string FJigsawsFolder;
    int FScreenDepth;
    TListWalk FWalk;
    TPackJigsaw FJigsaw;
    int FInstalled = 0;
    bool FStopped = false;
};
