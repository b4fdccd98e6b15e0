#pragma once

#include "game/board/GiftWriter.h"

#include <optional>
#include <string>
#include <vector>

class TJigsaw;
struct TPieceTemplate;

// The steps a gift and a screen saver share.
namespace GiftExport {

// A request for the open jigsaw: its header from the file (the picture's
// place), the cut as the open game has it (seed, grid, style, templates),
// its outlines and rotation. None after an error box when the file cannot
// be read.
std::optional<TGiftRequest> RequestOf(TJigsaw& board, const std::vector<TPieceTemplate>& templates);

// Writes the file with the busy cursor and tells the player: an error box,
// or the saved message once the file is complete and closed. The output
// path, or empty after an error.
std::string WriteAndTell(const TGiftRequest& request);

} // namespace GiftExport
