// The "Number of pieces" choice as the piece count of a new game.
#include "game/board/PlaySettings.h"

#include <gtest/gtest.h>

TEST(PlaySettingsTest, ChosenPieceCountFollowsTheNumberOfPiecesChoice) {
    struct TCase {
        int Difficulty;
        int Expected;
    };
    // A jigsaw of 77 pieces, a custom count of 64.
    const TCase cases[] = {{0, 77}, {1, 35}, {2, 100}, {3, 250}, {4, 64}, {5, 77}, {-1, 77}};
    for (const TCase& c : cases) {
        TPlaySettings settings;
        settings.OpenDifficulty = c.Difficulty;
        settings.CustomNumber = 64;
        EXPECT_EQ(settings.ChosenPieceCount(77), c.Expected) << "choice " << c.Difficulty;
    }
}
