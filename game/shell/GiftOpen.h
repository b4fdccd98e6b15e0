#pragma once

#include "game/board/Gift.h"
#include "game/format/FileResult.h"

#include <string>

// A gift opened in the game: its jigsaw is cut again from the gift (the same
// pieces as the jigsaw it was made from) into folder, under the gift's own
// name with ".jsm", and played from there like any other jigsaw.
struct TGiftOpen {
    TGift Gift;
    std::string JigsawPath;
};

// folder is where gift jigsaws go (the data folder's "Gifts").
TFileResult OpenGiftAsJigsaw(const std::string& giftPath, const std::string& folder,
                             TGiftOpen& opened);

// The data folder's "Gifts" folder, created when missing.
std::string GiftJigsawsFolder();
