#pragma once

#include "game/base/MyBitmap.h"

#include <cstdint>

// The display settings that piece drawing and moving consult, copied from
// the menus so that the board never reaches into the main window.
struct TJigConfig {
    int OutlineIndex = 2; // "OutlinesIndex": 0 None, 1 Foil, 2 Paper, 3 Card, 4 Wood
    bool AutoOutline = false;
    bool Smooth = true; // "AntiAlias"
    bool Shadows = true;
    bool Rotation = false;
    bool CheatingAllowed = true; // "AllowCheating"
    bool Sound = true;
    bool Ghost = true;
    int32_t BoardWidth = 0, BoardHeight = 0; // the board area (BoardView)

    bool Wood() const { return OutlineIndex == 4; }
};

// Every other setting the board reads while a jigsaw is open, with the
// defaults of "Config.ini". The main window keeps this up to date; tests set
// it directly.
struct TPlaySettings {
    TJigConfig Config;

    // Status bar.
    bool ShowNum = true;
    bool ShowTimer = true;
    bool TimerSeconds = true; // "Show seconds"

    // Board look.
    TColor BackgroundColor = 0xAA9877;
    bool BKGJigsaw = true; // "Changes with jigsaw"
    int BKGMethod = 0;     // 0 saved, 1 matching, 2 contrasting
    bool PriGradient = true;
    bool TexturesEnabled = true;
    int GhostValue = 5;       // 1..10, clamped on use
    bool MysteryMode = false; // "Mystery Mode"

    // Arranging.
    bool SortByShape = true;
    bool SortByColor = true;

    // Mouse.
    bool AltRight = false; // "Right button": "Alternative"
    bool LeftClickToHold = true;
    bool WheelClickToHold = true;
    bool WheelRotate = true;
    bool WheelClockwise = true;
    bool ActionKeyCtrl = true; // the action key is Ctrl, else Alt
    int SnapDistance = 2;      // 0 "Very Coarse" .. 4 "Very Fine"

    // Rubber band.
    bool BandEnclose = false;
    bool BandHighlight = true;
    bool BandInclude = true; // "Includes chunks", else "Omits chunks"

    // Trays.
    bool BoxExplode = true;
    bool BoxGradient = true;
    bool BoxMatchBG = true;
    bool BoxHidden = false;
    int BoxCreate = 1; // 0..99
    TColor TrayColor = 0xC080FF;
    bool ScaleBoard = true; // "To size of board"
    bool ScaleTray = false; // "To size of tray"

    // Finishing and saving.
    bool ZoomDone = true;
    bool ZoomStretch = true;
    bool AutoSave = true;    // "Auto save files"
    int AutoSaveMinutes = 5; // 1..99

    // The start-up choices of a new game (the choose menus).
    int OpenDifficulty = 0; // "Number of pieces"
    int OpenSize = 0;       // "Picture size"
    int OpenStyle = 0;      // "Piece style"
    int OpenFunPieces = 2;  // "Fun pieces"
    int CustomNumber = 50;
    int CustomSize = 100;
    int CustomSizeArea = 0;
    bool CustomOriginalScaling = false;

    bool DeveloperMode = false;

    // The piece count the "Number of pieces" choice gives a new game: Easy,
    // Medium and Hard are fixed counts, Custom is CustomNumber, and "Use
    // jigsaw setting" keeps the jigsaw's own count.
    int ChosenPieceCount(int jigsawCount) const {
        static constexpr int Counts[4] = {35, 100, 250};
        if (OpenDifficulty >= 1 && OpenDifficulty <= 3)
            return Counts[OpenDifficulty - 1];
        return OpenDifficulty == 4 ? CustomNumber : jigsawCount;
    }

    // Snap tolerance divisor for SnapDistance 0..4.
    int SnapDivisor() const {
        static constexpr int Divisors[5] = {2, 3, 4, 6, 10};
        return Divisors[SnapDistance < 0 ? 0 : SnapDistance > 4 ? 4 : SnapDistance];
    }
};
