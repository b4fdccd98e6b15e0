#pragma once

#include "game/format/ByteSource.h"
#include "game/pieces/PieceTemplate.h"

#include <cstdint>
#include <string>
#include <vector>

class TByteReader;
class TByteWriter;

// A message font as the gift player shows it.
struct TGiftFont {
    int32_t Colour = 0;   // 0x00BBGGRR or a system colour code
    int16_t Height = -13; // negative: character height in pixels
    int16_t Pitch = 0;    // 0 default, 1 variable, 2 fixed
    int32_t Style = 0;    // 1 bold, 2 italic, 4 underline, 8 strike-out
    std::string Name = "Arial";
    bool operator==(const TGiftFont&) const = default;
};

// The fixed record that ends a gift file and says where its blocks lie.
// Texts are held as the stored bytes: this program stores UTF-8, cut at a
// character boundary when a text is longer than its room.
struct TGiftTrailer {
    static constexpr int Size = 3475;
    static constexpr const char* MarkText = "$#GiftHdrStart#$";

    std::string GiftMark = MarkText; // string[16]
    int16_t TrailerSize = Size;
    int32_t PictureStart = 0;
    int32_t PictureLength = 0;
    int32_t MusicStart = 0;
    int32_t MusicLength = 0;
    std::string WriterVersion; // string[15]
    double CreatedAt = 0;      // days since 30 December 1899
    std::string Title;         // string[64]
    std::string Creator;       // string[64]
    std::string Notes;         // char[1024], zero-terminated
    uint8_t NotesEnd = 0;      // the header byte after the notes
    uint32_t BoardColour = 0;
    uint16_t PieceCount = 0;
    uint16_t Oddness = 0;
    int32_t Seed = 0;
    std::string IntroText;  // char[1025]
    std::string EndingText; // char[1025]
    TGiftFont IntroFont;
    TGiftFont EndingFont;                 // names string[31]
    std::string IntroColour = "clWindow"; // string[32]
    std::string EndingColour = "clWindow";
    int32_t IntroAlignment = 2; // 0 left, 1 right, 2 centred
    int32_t EndingAlignment = 2;
    int32_t Style = 1;
    int32_t OutlinesIndex = 0;
    int32_t Rotation = 0;       // -1 on
    std::string MusicExtension; // string[4], with its dot
    int32_t SkinStart = 0;
    int32_t SkinLength = 0;
    int32_t TemplatesStart = 0;
    int32_t TemplateCount = 0;
    int16_t FunPieces = 0;
    int16_t MysteryMode = 0; // -1 on
    bool operator==(const TGiftTrailer&) const = default;
};

// Field-by-field codecs at the trailer's offsets.
void EncodeGiftTrailer(const TGiftTrailer& trailer, TByteWriter& out);
TGiftTrailer DecodeGiftTrailer(TByteReader& in);

// A gift file as its reader found it: the checked trailer and the templates
// of its template block.
struct TGift {
    TGiftTrailer Trailer;
    TPieceTemplates Templates;
    uint64_t TrailerStart = 0;
};

// Reads the trailer that starts at offset at of source and checks its mark
// and size. False with a message naming the file otherwise.
[[nodiscard]] bool ReadGiftTrailer(TByteSource& source, uint64_t at, TGiftTrailer& trailer,
                                   std::string& error);

// Reads the trailer at the end of source and the template block, and checks
// that the blocks lie in order inside the file before the trailer. False
// with a message naming the file when it is no gift or a damaged one.
[[nodiscard]] bool ReadGift(TByteSource& source, TGift& gift, std::string& error);
[[nodiscard]] bool ReadGift(const std::string& path, TGift& gift, std::string& error);

// The bytes of one block of a gift already read by ReadGift.
[[nodiscard]] bool ReadGiftBlock(TByteSource& source, int32_t start, int32_t length,
                                 std::vector<uint8_t>& bytes, std::string& error);

// Whether the file ends in a gift trailer (a quick look for the file opener).
bool LooksLikeGift(const std::string& path);
