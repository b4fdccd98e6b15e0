#pragma once

#include "game/board/Gift.h"
#include "game/format/FileResult.h"

#include <string>

// A gift opened in the game: its jigsaw is cut again from the gift (the same
// pieces as the jigsaw it was made from) into folder, under the gift's own
// name with ".jsm", and played from there like any other jigsaw. The skin,
// the music and the trailer are laid beside it, where the skin and sound
// layers read files and a later game finds the giver's looks.
struct TGiftOpen {
    TGift Gift;
    std::string JigsawPath;
    std::string SkinPath;  // NAME.skin.jpg; empty when the gift has none
    std::string MusicPath; // NAME.music with the music's extension; likewise
};

// folder is where gift jigsaws go (the jigsaws folder's "Gifts").
TFileResult OpenGiftAsJigsaw(const std::string& giftPath, const std::string& folder,
                             TGiftOpen& opened);

// The gift a jigsaw of the "Gifts" folder was cut from, as its trailer was
// kept beside it (NAME.gift), with the skin and music laid there. False for
// any other jigsaw, or when the kept trailer is damaged.
bool GiftOfJigsaw(const std::string& jigsawPath, TGiftOpen& opened);

// The jigsaws folder's "Gifts" folder, created when missing: the gifts
// opened show on the opening screen and are played again from there or from
// the history like any jigsaw.
std::string GiftJigsawsFolder();

// The music's extension as a file may carry it: a dot and up to three
// letters or digits; anything else (a path, a blank) gives none.
std::string SafeMusicExtension(const std::string& extension);
