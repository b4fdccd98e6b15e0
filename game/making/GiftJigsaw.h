#pragma once

#include "game/board/Gift.h"
#include "game/format/FileResult.h"

#include <cstdint>
#include <string>

// Opens a gift as a jigsaw of its own: the picture of the gift is cut again
// from the gift's seed, grid, style and templates, giving the very pieces of
// the jigsaw it was made from, and written as a jigsaw file at jigsawPath.
// The gift's trailer and templates come back in gift. A maxSide above 0
// cuts from a copy of the picture scaled down to fit maxSide x maxSide
// (quicker, for a player that never shows it larger), unless the pieces
// would then be too small.
TFileResult MakeJigsawFromGift(const std::string& giftPath, const std::string& jigsawPath,
                               TGift& gift, int32_t maxSide = 0);
