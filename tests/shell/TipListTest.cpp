/*
 * Tests TTipList, which keeps tips read one per line from a file and maps any tip number into the
 * list.
 */
#include "game/shell/TipList.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TipList, NumbersWrapAroundTheList) {
    TTipList five;
    five.SetTips({"1", "2", "3", "4", "5"});
    TTipList none;
    // Wrapping is not a modulo: 5 and 7 both go back to 0, while -1 goes to the last tip, 4. An
    // empty list gives 0 for any number.
    const struct {
        const TTipList& tips;
        int number, wrapped;
    } cases[] = {{five, 0, 0},  {five, 4, 4}, {five, 5, 0},  {five, 7, 0},
                 {five, -1, 4}, {none, 0, 0}, {none, -1, 0}, {none, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.tips.Wrap(c.number), c.wrapped) << c.tips.Count() << " tips, " << c.number;
}

TEST(TipList, ReadsOneTipPerLineWhateverTheLineEnds) {
    QTemporaryDir temp;
    const std::string path = PathOf(temp, "tips.txt");
    // CRLF and LF both end lines, and empty or blank lines are dropped; a missing file leaves the
    // list empty.
    WriteWholeFile(path, "First tip\r\n\r\n  \nSecond tip\nThird tip");
    TTipList tips;
    tips.Load(path);
    ASSERT_EQ(tips.Count(), 3);
    EXPECT_EQ(tips.Tip(0), "First tip");
    EXPECT_EQ(tips.Tip(1), "Second tip");
    EXPECT_EQ(tips.Tip(2), "Third tip");

    tips.Load(PathOf(temp, "missing.txt"));
    EXPECT_TRUE(tips.Empty());
}

} // namespace
