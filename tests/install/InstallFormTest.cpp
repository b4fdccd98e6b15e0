// The game's installer window, offscreen, installing real pack folders; the
// main window's entry points for the marker and the preview placement.
#include "game/install/ui/InstallForm.h"
#include "game/install/InstallMarker.h"
#include "game/install/JigInstaller.h"
#include "game/install/PreviewFit.h"
#include "tests/install/PackFixture.h"
#include "tests/support/ShellTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace PackFixture;

namespace {

// Answers every message box that comes up (Yes where offered) and keeps
// its text.
class TBoxAnswerer {
  public:
    // Polls every 10 ms from construction. The timer fires in whichever event loop is running,
    // including those of form.exec and of each message box, so boxes get answered while the test
    // is blocked inside them.
    TBoxAnswerer() {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    std::function<void()> OnTick;
    std::vector<std::string> Texts;

  private:
    void Answer() {
        // OnTick runs before any box is looked at, letting a test sample the window's state on
        // each tick.
        if (OnTick)
            OnTick();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            Texts.push_back(box->text().toStdString());
            // Yes is preferred over Ok. A box with neither button has its text recorded on every
            // tick but stays open.
            QAbstractButton* button = box->button(QMessageBox::Yes);
            if (!button)
                button = box->button(QMessageBox::Ok);
            if (button)
                button->click();
        }
    }
    // Owned by the answerer, so polling stops when the answerer goes out of scope.
    QTimer FTimer;
};

class InstallFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // Pack and Jigsaws are separate folders in the temporary folder, each with a trailing
        // slash since names are appended to them.
        Pack = Dir.path().toStdString() + "/program/Jigsaws/";
        Jigsaws = Dir.path().toStdString() + "/data/Jigsaws/";
        std::vector<std::string> names;
        std::string list;
        for (int i = 1; i <= 4; ++i) {
            names.push_back("Pic" + std::to_string(i));
            // Builds four records, Pic1 to Pic4, captioned "Picture 1" to "Picture 4", each with a
            // 200 x 100 picture written below.
            list += Record(names.back(),
                           "20 3 " + std::to_string(i) + " 1 Picture " + std::to_string(i));
        }
        AddPictures(Pack, names, 200, 100);
        WriteText(Pack + "jiglist.txt", list);
    }

    QTemporaryDir Dir;
    std::string Pack, Jigsaws;
};

} // namespace

TEST_F(InstallFormTest, InstallsThePackAndCloses) {
    TInstallForm form(Pack, Jigsaws);
    EXPECT_EQ(form.windowTitle(), "Installing the jigsaws...");
    EXPECT_EQ(form.StatusLabel->text(), "Initializing...");
    // Before the run the count shows 1 with no total; after it, the count shows jigsaws done over
    // the total.
    EXPECT_EQ(form.CountLabel->text(), "Jigsaws: 1");
    EXPECT_EQ(form.DontPauseBox->text(), "Don't pause");
    EXPECT_EQ(form.DontPauseBox->toolTip(), "Don't pause between showing jigsaws");
    EXPECT_EQ(form.CancelButton->toolTip(), "Stop installing jigsaws");
    // Ticking Don't pause keeps the run from waiting between jigsaws.
    form.DontPauseBox->setChecked(true);
    int rebuilds = 0;
    std::vector<bool> states;
    TBoxAnswerer answerer;
    form.RebuildTree = [&] { ++rebuilds; };
    form.SetInstallingState = [&](bool on) { states.push_back(on); };
    // Told before the closing message, which a player may never answer.
    bool endedBeforeMessage = false;
    form.RunEnded = [&](TInstallOutcome outcome) {
        // RunEnded must fire before the closing message, so no box text has been kept yet when the
        // outcome arrives as Completed.
        endedBeforeMessage = outcome == TInstallOutcome::Completed && answerer.Texts.empty();
    };
    form.exec();
    EXPECT_TRUE(endedBeforeMessage);
    EXPECT_EQ(form.Outcome(), TInstallOutcome::Completed);
    EXPECT_EQ(form.Installed(), 4);
    EXPECT_EQ(FilesUnder(Jigsaws).size(), 4u);
    EXPECT_EQ(answerer.Texts, std::vector<std::string>{"Jigsaw installation complete. "
                                                       "Double-click a jigsaw to start playing!"});
    // The status keeps the last jigsaw's caption after the run ends.
    EXPECT_EQ(form.StatusLabel->text(), "Creating: Picture 4");
    EXPECT_EQ(form.CountLabel->text(), "Jigsaws: 4/4");
    EXPECT_EQ(form.ProgressBar->value(), 100);
    EXPECT_EQ(rebuilds, 1); // the tree after the run (the jigsaws folder itself is no new node)
    // The installing state is switched on once before the run and off once after it.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(InstallFormTest, PreviewShowsThePictureWhileInstalling) {
    TInstallForm form(Pack, Jigsaws);
    TBoxAnswerer answerer;
    QImage seen;
    answerer.OnTick = [&] {
        // The preview is grabbed once, on the first tick that shows the second jigsaw being made.
        if (seen.isNull() && form.CountLabel->text() == "Jigsaws: 2/4")
            seen = form.PreviewBox->grab().toImage();
    };
    form.exec();
    ASSERT_FALSE(seen.isNull());
    // A 2:1 picture in a 360 x 270 box: centred with margins above and below,
    // the picture itself across the whole width.
    const QColor background = form.palette().color(QPalette::Window);
    // Scaled to 360 x 180 in the 270-high box, the picture leaves 45 rows above and below. Row 5
    // is therefore background, while the centre row and column 1 fall on the picture.
    EXPECT_EQ(seen.pixelColor(180, 5), background);
    EXPECT_NE(seen.pixelColor(180, 135), background);
    EXPECT_NE(seen.pixelColor(1, 135), background);
}

TEST_F(InstallFormTest, CancelButtonAsksAndStops) {
    TInstallForm form(Pack, Jigsaws);
    TBoxAnswerer answerer;
    bool clicked = false;
    answerer.OnTick = [&] {
        // The click is queued only on the tick that shows the first jigsaw, so cancelling happens
        // once and mid-run.
        if (!clicked && form.CountLabel->text() == "Jigsaws: 1/4") {
            clicked = true;
            // Outside this timer's slot: a timer does not fire inside itself,
            // and the question box runs its own loop.
            QTimer::singleShot(0, form.CancelButton, &QPushButton::click);
        }
    };
    form.exec();
    EXPECT_EQ(form.Outcome(), TInstallOutcome::Cancelled);
    EXPECT_LT(form.Installed(), 4);
    // The files on disk match the installed count, so cancelling leaves no extra file behind.
    EXPECT_EQ(int(FilesUnder(Jigsaws).size()), form.Installed());
    // The answerer answers both boxes: the question first, then the notice.
    ASSERT_EQ(answerer.Texts.size(), 2u);
    EXPECT_EQ(answerer.Texts[0],
              "If you cancel now, some jigsaws will not be installed. Cancel now?");
    EXPECT_EQ(answerer.Texts[1], "Some jigsaws were not installed. Use the Tools menu if you "
                                 "wish to reinstall the jigsaws later.");
}

// jiginstall shows the same window, driving its own installer: its caption,
// its count without a total and its closing words.
TEST_F(InstallFormTest, DrivesTheStandAloneInstaller) {
    const std::string data = Dir.path().toStdString() + "/data/";
    bool succeeded = false;
    QString captionWhileRunning;
    // This constructor takes a caption and a function that is given the window. The function sets
    // its own caption, drives the stand-alone installer inside the window and stores whether it
    // succeeded.
    TInstallForm form("Jigsaw install", [&](TInstallForm& window) {
        window.setWindowTitle(TJigInstaller::Caption);
        TJigInstaller installer(window, TJigInstallArgs{}, Pack, data);
        captionWhileRunning = window.windowTitle();
        succeeded = installer.Run();
    });
    EXPECT_EQ(form.windowTitle(), "Jigsaw install");
    form.DontPauseBox->setChecked(true);
    TBoxAnswerer answerer;
    form.exec();
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(captionWhileRunning, "Jigsaw Installer v3.12");
    // Here the count ends without a total, unlike the game's own run.
    EXPECT_EQ(form.CountLabel->text(), "Jigsaws: 4");
    EXPECT_EQ(FilesUnder(data + "Jigsaws").size(), 4u);
    EXPECT_EQ(answerer.Texts, std::vector<std::string>{"Jigsaw installation complete."});
    EXPECT_FALSE(form.isVisible());
}

TEST(InstallMarkerTest, TimerRebuildsTheTreeAndDeletesTheMarker) {
    QTemporaryDir dir;
    TEnvGuard env;
    env.Set("XDG_DATA_HOME", dir.path().toStdString());
    int rebuilds = 0;
    JigsawInstallation::THooks hooks;
    hooks.RebuildTree = [&] { ++rebuilds; };
    // With no marker file, the check reports false and rebuilds nothing.
    EXPECT_FALSE(JigsawInstallation::CheckInstallMarker(true, hooks));
    WriteText(InstallMarker::Path(), "");
    // Not while a jigsaw is being played.
    EXPECT_FALSE(JigsawInstallation::CheckInstallMarker(false, hooks));
    EXPECT_TRUE(InstallMarker::Present());
    // With no jigsaw in play, the marker is acted on: the tree is rebuilt once and the marker
    // deleted.
    EXPECT_TRUE(JigsawInstallation::CheckInstallMarker(true, hooks));
    EXPECT_FALSE(InstallMarker::Present());
    EXPECT_EQ(rebuilds, 1);
    // The marker path follows XDG_DATA_HOME, which the guard sets for this test.
    EXPECT_EQ(InstallMarker::Path(), dir.path().toStdString() + "/Tesserama/InstJig.txt");
}

TEST(InstallPreviewRectTest, FitsCentresOrStretches) {
    struct TCase {
        int Pw, Ph, Bw, Bh;
        TRect Expected;
    };
    // Rect takes left, top, right and bottom, so 200 x 100 scaled to 360 x 180 gives top 45 and
    // bottom 225. For 1000 x 10 the scaled height of 3.6 comes out as 4 rows, 133 to 137, and a
    // zero width gives an empty rect.
    const TCase cases[] = {
        {200, 100, 360, 270, Rect(0, 45, 360, 225)}, // 2:1: margins of 45 above and below
        {400, 300, 360, 270, Rect(0, 0, 360, 270)},  // same shape: fills
        {100, 100, 360, 270, Rect(45, 0, 315, 270)}, // square: margins of 45 at the sides
        {340, 270, 360, 270, Rect(0, 0, 360, 270)},  // margins of 5 are stretched away
        {1000, 10, 360, 270, Rect(0, 133, 360, 137)}, {0, 10, 360, 270, TRect{}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InstallPreviewRect(c.Pw, c.Ph, c.Bw, c.Bh), c.Expected) << c.Pw << "x" << c.Ph;
}
