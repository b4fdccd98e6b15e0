#pragma once

#include "game/board/Gift.h"
#include "game/format/FileResult.h"
#include "game/format/JigsawHeader.h"
#include "game/pieces/PieceTemplate.h"

#include <string>

// One of the two messages of a gift with its looks.
struct TGiftMessage {
    std::string Text; // UTF-8
    TGiftFont Font;
    std::string Colour = "clWindow";
    int32_t Alignment = 2; // 0 left, 1 right, 2 centred
};

// Everything a gift is made of, gathered by the dialog or the command line.
struct TGiftRequest {
    std::string JigsawPath;
    TJigsawHeader Header; // the open jigsaw's header, as last read or written
    uint32_t BoardColour = 0;
    std::string PlayerPath; // the program the gift starts with
    std::string OutputPath;
    TGiftMessage Intro, Ending;
    std::string MusicPath; // empty: no music
    std::string SkinPath;  // empty: no skin
    bool Mystery = false;
    int Outlines = 0;
    bool Rotation = false;
    bool ScreenSaver = false;  // a screen saver keeps the board black
    TPieceTemplates Templates; // the installed templates
    double Now = 0;            // local time, days since 30 December 1899
};

// Writes the gift: the player, the picture as JPEG, the music, the skin as
// JPEG, the templates of the jigsaw's cut and the trailer. The file is made
// under a temporary name and renamed over OutputPath only when complete, so
// a failure leaves any earlier file as it was; the new file is executable.
TFileResult WriteGiftFile(const TGiftRequest& request);

// The gift's file name for a jigsaw: its name cut before the first "."
// ("Sunset.old.jsm" gives "Sunset"); no ".exe", as the gift runs here.
std::string GiftFileName(const std::string& jigsawPath);

// "Jigsaw Gift file %s could not be created."
std::string GiftNotCreatedText(const std::string& path);
// "Jigsaw Gift file successfully saved as %s"
std::string GiftSavedText(const std::string& path);
