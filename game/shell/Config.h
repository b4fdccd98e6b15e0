#pragma once

#include "game/board/PlaySettings.h"
#include "game/shell/History.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

class TIniFile;

// The settings of "Config.ini" that the board does not read: window and bar
// states, floating window places, the workers' values, files and names.
// The window bounds themselves are the main window's business.
struct TConfigValues {
    // History section.
    bool NewUpgrade = false;
    bool NewInstallv722 = true;
    int ChkDays = 10, ChkIndex = 2, LastChk = 0;
    std::string IdsRead;
    int ChkDaysJBox = 2, ChkIndexJBox = 1, LastChkJBox = 0, NumJigsJBox = 0;

    // Options.
    bool Toolbar = true, Statusbar = true, Traybar = true;
    bool Picture = false, Loupe = false;
    bool Music = false;
    bool UseRecycleBin = true;
    bool TipBeginner = true;
    bool EmailGift = false;
    bool JigPanelDescriptionVisible = false;
    int LoupeRatio = 200; // one of 150, 200, 300, 400
    int ToolBarAlign = 1, BoxBarAlign = 2;
    int SolveX = 68, SolveY = 238, SolveSpeed = 5;
    int OverlayX = 16, OverlayY = 200, OverlayWidth = 168, OverlayHeight = 127;
    int LoupeX = 269, LoupeY = 204, LoupeWidth = 239, LoupeHeight = 203;
    int LensX = 50, LensY = 50;
    int NodeSizerPos = 5, FolderSizerPos = 6;
    int PieceStyle = 1;
    std::string CreatorName = "Anonymous";
    std::string LastSendTo;
    std::string MBoxIdent;
    int ControlPanelX = -1, ControlPanelY = -1;
    bool ChooseToolbarOn = false;
    int ChooseToolbarX = 100, ChooseToolbarY = 100;
    // Read only: developer mode when it holds the build's developer value.
    std::string BDOption;

    // "CustomColors": the colour dialog's custom list, lines "Name=Value".
    std::vector<std::pair<std::string, std::string>> CustomColors = DefaultCustomColors();

    // Advanced options not read by the board.
    bool TipDisplay = true;
    bool PrintClear = true;
    int TipNumber = 0;
    bool SkinsEnabled = true;
    std::string SkinFile, TextureFile, GiftSkinFile; // default: the supplied pictures
    bool BigMenuIcons = true, BigPopupIcons = false;
    bool UseToolbarForChoose = false;
    bool MagLens = true;

    // Picture Folders.
    std::array<std::string, 8> PicFolders;

    static std::vector<std::pair<std::string, std::string>> DefaultCustomColors();
};

// Reading and writing "Config.ini" (all sections but the window bounds).
// Reading never fails on content: a missing key or a value of the wrong kind
// gives the default.
namespace Config {

// The value of "BDOption" that turns developer mode on; a setting of the build.
const std::string& DeveloperValue();

// Supplied pictures in the program folder.
std::string DefaultSkinFile();
std::string DefaultTextureFile();
std::string DefaultGiftSkinFile();

void Read(const TIniFile& ini, THistory& history, TConfigValues& values, TPlaySettings& settings);
// The history entries that show are written as File1.., the others left
// alone; "NewUpgrade" always as false; "BDOption" never.
void Write(TIniFile& ini, const THistory& history, const TConfigValues& values,
           const TPlaySettings& settings);

} // namespace Config
