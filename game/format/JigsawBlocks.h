#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TByteReader;
class TByteWriter;

// Where a piece belongs in the board-scale picture (12 bytes on disk).
struct TPieceHome {
    static constexpr int Size = 12;
    uint16_t HomeLeft = 0;
    uint16_t HomeTop = 0;
    uint16_t Width = 0; // of the piece as it lies (swapped for odd turns)
    uint16_t Height = 0;
    uint32_t ColourKey = 0;
    bool operator==(const TPieceHome&) const = default;
};

// Where a piece lies in a saved game (22 bytes on disk).
struct TPieceState {
    static constexpr int Size = 22;
    double PosX = 0; // real48 on disk, scale-free within the piece's tray
    double PosY = 0;
    int32_t Chunk = 0;
    uint16_t ShuffleKey = 0;
    uint8_t Rotation = 0;
    uint8_t Joined = 0;
    uint8_t Surrounded = 0;
    uint8_t Touched = 0;
    bool operator==(const TPieceState&) const = default;
};

// One tray other than the board (148 bytes on disk).
struct TTrayRecord {
    static constexpr int Size = 148;
    uint16_t Number = 0;
    uint16_t Left = 0;
    uint16_t Top = 0;
    uint16_t Width = 200;
    uint16_t Height = 150;
    int32_t Order = 0;
    uint32_t Colour = 0;
    uint8_t Open = 0;
    std::string Name; // string[128]
    bool operator==(const TTrayRecord&) const = default;
};

// The blocks between the board record and the first picture. The board
// supplies them for writing; reading fills what the file holds.
struct TJigsawBlocks {
    std::vector<TPieceHome> Homes;     // empty in installer-written jigsaws
    std::vector<TPieceState> States;   // saved games only
    std::vector<uint16_t> TrayOfPiece; // saved games only
    std::vector<TTrayRecord> Trays;    // trays 1..TrayCount-1, saved games only
    std::vector<uint8_t> Mask;         // the two-plane mask atlas
    bool operator==(const TJigsawBlocks&) const = default;
};

void EncodePieceHome(const TPieceHome& home, TByteWriter& out, bool zeroHeight);
TPieceHome DecodePieceHome(TByteReader& in);
void EncodePieceState(const TPieceState& state, TByteWriter& out);
TPieceState DecodePieceState(TByteReader& in);
void EncodeTrayRecord(const TTrayRecord& tray, TByteWriter& out);
TTrayRecord DecodeTrayRecord(TByteReader& in);

// A saved game stores each piece's box as it lies; the outlines are made
// for the unturned piece, so a quarter or three-quarter turn swaps back.
void RestoreUnrotatedSizes(TJigsawBlocks& blocks);
