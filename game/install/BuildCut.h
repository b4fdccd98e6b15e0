#pragma once

#include "game/format/JigsawHeader.h"
#include "game/pieces/PieceMasks.h"

#include <string>

class TMyBitmap;

// The pieces that the stand-alone installer's build mode stores in a jigsaw
// file: the classic cut of format versions 1 to 4 (no fun pieces), whatever
// Version the file gets, with the header's oddness, drawn with the
// installer's curve rule and Mersenne Twister draws from the header's Seed.
// Fills the two-plane atlas and each piece's home rectangle and colour order
// key (picture: the board picture the header describes). False, with the
// reason, when the picture cannot be cut so.
bool CutForBuild(const TJigsawHeader& header, const TMyBitmap& picture, TFileAtlas& atlas,
                 std::string& error);
