#pragma once

#include "game/board/Gift.h"
#include "game/format/FileResult.h"

#include <string>

// A gift opened in the game: its jigsaw is cut again from the gift (the same
// pieces as the jigsaw it was made from) into folder, under the gift's own
// name with ".jsm", and played from there like any other jigsaw. The skin and
// the music are laid beside it, where the skin and sound layers read files.
struct TGiftOpen {
    TGift Gift;
    std::string JigsawPath;
    std::string SkinPath;  // NAME.skin.jpg; empty when the gift has none
    std::string MusicPath; // NAME.music with the music's extension; likewise
};

// folder is where gift jigsaws go (the data folder's "Gifts").
TFileResult OpenGiftAsJigsaw(const std::string& giftPath, const std::string& folder,
                             TGiftOpen& opened);

// The data folder's "Gifts" folder, created when missing.
std::string GiftJigsawsFolder();

// The music's extension as a file may carry it: a dot and up to three
// letters or digits; anything else (a path, a blank) gives none.
std::string SafeMusicExtension(const std::string& extension);
