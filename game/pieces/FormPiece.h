#pragma once

#include <cstdint>
#include <vector>

// One piece. Coordinates are board pixels (the picture at the play scale)
// unless said otherwise.
struct TFormPiece {
    int32_t Tray = 0; // 0 = the board
    int32_t Index = 0;
    int32_t HomeLeft = 0, HomeTop = 0;
    double PosX = 0, PosY = 0; // scale-free position, stored in saved games
    int32_t Left = 0, Top = 0;
    int32_t CellLeft = 0, CellTop = 0; // cell in the piece image atlas
    int32_t Width = 0, Height = 0;     // as the piece lies now
    int32_t Chunk = 0;
    int32_t ColourKey = 0;
    uint16_t ShuffleKey = 0; // 0..65534, as the files store it
    uint8_t Rotation = 0;    // quarter turns clockwise
    uint8_t PendingTurn = 0; // quarter turns still to apply to the images
    bool Joined = false;
    bool Surrounded = false;
    bool Hidden = false;
    bool Touched = false;
    bool Banded = false;
    bool AtHome = false;
    uint8_t EdgeClass = 0;
    uint8_t JoinedSides = 0; // bit s: neighbour on side s is in the same chunk
    uint8_t ShapeKey = 0;
    int16_t TemplateKey = 0;
    // Run-length coded maps of the piece: bevel shade, rim coverage, wooden side.
    std::vector<uint8_t> OutlineRuns;
    std::vector<uint8_t> EdgeRuns;
    std::vector<uint8_t> SideRuns;
};
