/*
 * Checks ShortHint and LongHint. Text before the first bar is the short part and everything after
 * it is the long part, so "a|b|c" gives "a" and "b|c". A hint without a bar serves as both parts.
 */
#include "game/platform/Hints.h"

#include <gtest/gtest.h>

TEST(Hints, TheBarSplitsShortFromLong) {
    const struct {
        QString hint, shortPart, longPart;
    } cases[] = {
        {"Back|Go back to the opening screen", "Back", "Go back to the opening screen"},
        {"Number of pieces solved out of total", "Number of pieces solved out of total",
         "Number of pieces solved out of total"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortHint(c.hint), c.shortPart) << c.hint.toStdString();
        EXPECT_EQ(LongHint(c.hint), c.longPart) << c.hint.toStdString();
    }
}
