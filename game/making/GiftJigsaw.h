#pragma once

#include "game/board/Gift.h"
#include "game/format/FileResult.h"

#include <string>

// Opens a gift as a jigsaw of its own: the picture of the gift is cut again
// from the gift's seed, grid, style and templates, giving the very pieces of
// the jigsaw it was made from, and written as a jigsaw file at jigsawPath.
// The gift's trailer and templates come back in gift.
TFileResult MakeJigsawFromGift(const std::string& giftPath, const std::string& jigsawPath,
                               TGift& gift);
