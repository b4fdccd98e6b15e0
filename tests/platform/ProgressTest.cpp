/*
 * Checks the progress functions against a recording sink. Progress reports how far an operation
 * has got, EndProgress hides the bar and clears its caption, and SetProgressSink chooses where
 * these reports go. The first call of an operation starts the bar with its caption. Later calls
 * pass on a percent only when it is a new multiple of five below 100, and reaching 100 hides the
 * bar.
 */
#include "game/platform/Progress.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Logs each sink callback as a short string, so a whole sequence can be compared at once.
class TRecordingSink : public TProgressSink {
  public:
    void ProgressStarted(const std::string& caption) override { log.push_back("start " + caption); }
    void ProgressChanged(int percent) override { log.push_back(std::to_string(percent)); }
    void ProgressHidden() override { log.push_back("hide"); }
    void ProgressCaptionCleared() override { log.push_back("clear"); }

    std::vector<std::string> log;
};

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EndProgress(); // forget whatever an earlier test left
        SetProgressSink(&sink);
    }
    void TearDown() override {
        EndProgress();
        SetProgressSink(nullptr);
    }

    TRecordingSink sink;
};

} // namespace

TEST_F(ProgressTest, ActsOnlyOnChangedMultiplesOfFive) {
    for (int done = 0; done <= 40; ++done)
        Progress(done, 40, "Drawing: ");
    EndProgress();
    // Neither 0 nor 100 is logged as a percent; the list ends with "hide" and "clear".
    std::vector<std::string> expected = {"start Drawing: "};
    for (int percent = 5; percent < 100; percent += 5)
        expected.push_back(std::to_string(percent));
    expected.push_back("hide");
    expected.push_back("clear");
    EXPECT_EQ(sink.log, expected);
}

TEST_F(ProgressTest, SkipsPercentsThatAreNotMultiplesOfFive) {
    // 7 steps: 0, 14, 28, 42, 57, 71, 85, 100 percent.
    for (int done = 0; done <= 7; ++done)
        Progress(done, 7, "Sorting colors: ");
    // Percents are truncated, so 6 of 7 gives 85 rather than 86, the only multiple of five here.
    // Reaching 100 hides the bar without any call to EndProgress.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"start Sorting colors: ", "85", "hide"}));
}

TEST_F(ProgressTest, AnOperationStoppedEarlyLeavesNoBarAndTheNextStartsAfresh) {
    Progress(0, 10, "Rotating: ");
    Progress(5, 10, "Rotating: ");
    // Ending at 50 percent still hides and clears the bar, and the next call starts again with its
    // own caption.
    EndProgress();
    Progress(0, 10, "Extracting: ");
    EXPECT_EQ(sink.log, (std::vector<std::string>{"start Rotating: ", "50", "hide", "clear",
                                                  "start Extracting: "}));
}

TEST_F(ProgressTest, ANonPositiveTotalOrOutOfRangeDoneDoesNothing) {
    // A total of zero or less, or a done value outside 0 to total, is ignored and does not even
    // start the bar.
    Progress(0, 0, "x");
    Progress(5, -1, "x");
    Progress(-10, 10, "x");
    Progress(50, 10, "x");
    EXPECT_TRUE(sink.log.empty());
}
