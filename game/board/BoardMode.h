#pragma once

// What the board shows: the opening screen, a jigsaw being made from a
// picture, or a game being played.
enum class TBoardMode { Opening, Making, Playing };
