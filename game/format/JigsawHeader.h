#pragma once

#include <array>
#include <cstdint>
#include <string>

class TByteReader;
class TByteWriter;

// The 4457-byte record at the start of every jigsaw and saved game. Field
// layout on disk is fixed by the file format; this is the in-memory form.
// Texts are held as the stored bytes (UTF-8 for files this program writes).
struct TJigsawHeader {
    static constexpr int Size = 4457;
    static constexpr uint32_t MysteryValue = 0x0BAFF1ED;
    static constexpr uint32_t ViewValue = 0xC0D1F1ED;
    static constexpr uint32_t JpegValue = 0x12340001;
    static constexpr int ReservedSize = 3040;

    int16_t Version = 5;
    int32_t PictureOffset = 0;
    int32_t PiecesOffset = 0;
    int32_t ProgressOffset = 0;
    int32_t MaskOffset = 0;
    int32_t MaskSize = 0;
    std::string WriterVersion; // string[15]
    double SavedAt = 0;        // days since 30 December 1899 in memory
    std::string Title;         // string[64]
    std::string Creator;       // string[64]
    std::string Notes;         // char[1024], zero-terminated on disk
    std::array<uint8_t, ReservedSize> Reserved1200{};
    uint32_t MysteryMark = 0;
    int16_t FunPieces = 0;
    uint32_t ViewMark = 0;
    int16_t ViewLayout = 2;
    uint16_t BoardAreaWidth = 0;
    uint16_t BoardAreaHeight = 0;
    float GhostCentreX = 0.5f;
    float GhostCentreY = 0.5f;
    int32_t Style = 1;
    uint32_t JpegMark = 0;
    int32_t JpegOffset = 0;
    uint16_t RequestedPieces = 0;
    uint16_t PieceCount = 0;
    uint16_t Columns = 0;
    uint16_t Rows = 0;
    int16_t ColourDepth = 32;
    uint16_t Oddness = 0;
    int32_t Seed = 0;
    int32_t NextChunk = 0;
    uint16_t PictureWidth = 0;
    uint16_t PictureHeight = 0;
    uint16_t BoardWidth = 0;
    uint16_t BoardHeight = 0;
    uint16_t CellWidth = 0;
    uint16_t CellHeight = 0;
    uint16_t MaskWidth = 0;
    uint16_t MaskHeight = 0;
    uint8_t Completed = 0;
    uint16_t JoinedCount = 0;
    int32_t PlaySeconds = 0;
    uint16_t CheatCount = 0;
    uint8_t AutoSolved = 0;
    uint8_t Reserved4322 = 1;
    std::string Reserved4323; // string[64]
    std::string Reserved4388; // string[64]
    int16_t Scale = 100;
    int16_t Difficulty = 0;
};

// The 27-byte board record that follows the header (read when Version >= 3).
struct TBoardInfo {
    static constexpr int Size = 27;

    uint32_t TraysOffset = 0;
    uint32_t TrayOfPieceOffset = 0;
    uint16_t TrayCount = 0;
    uint16_t FirstTrayShown = 1;
    uint8_t TimerOn = 0;
    uint8_t CountDown = 0;
    uint8_t TimeUp = 0;
    int32_t TimeLimit = 600;
    uint32_t BoardColour = 11180151; // the default board colour setting
    int32_t TrayOrderCounter = 0;
};

// Files count days from 1 January 0001; in memory SavedAt counts them from
// 30 December 1899, the day count used everywhere else.
inline constexpr double SavedAtOffset = 693594;
// Header and board record together: where the first block may start.
inline constexpr int RecordsSize = TJigsawHeader::Size + TBoardInfo::Size;

// Field-by-field codecs at the offsets of the file format. The header is
// written and read as it stands: SavedAt offset and reading fix-ups are the
// file operations' business.
void EncodeJigsawHeader(const TJigsawHeader& header, TByteWriter& out);
TJigsawHeader DecodeJigsawHeader(TByteReader& in);
void EncodeBoardInfo(const TBoardInfo& info, TByteWriter& out);
TBoardInfo DecodeBoardInfo(TByteReader& in);

// Applied to every header read from a file.
void ApplyReadingFixUps(TJigsawHeader& header);
// The board record of a file older than version 3, which has none to read;
// CountDown keeps what it was.
void SetOldBoardInfo(TBoardInfo& info, uint32_t boardColour);

// Whether a file of this header is offered for play.
bool IsPlayable(const TJigsawHeader& header, bool developerMode = false);
// "Created %s by version %s %s" for the opening screen; the date is written
// as yyyy-MM-dd so that it reads the same in every locale.
std::string CreatedText(const TJigsawHeader& header);
