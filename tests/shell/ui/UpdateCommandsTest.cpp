// The news check from end to end: the real server on 127.0.0.1 serves the
// version file, the worker of the main window fetches it, the news button
// appears and the update item's dialog lists the unread messages.
#include "game/shell/ui/UpdateCommands.h"
#include "game/base/Random.h"
#include "game/online/WebUpdate.h"
#include "game/online/ui/UpdateDlg.h"
#include "game/platform/IniFile.h"
#include "game/shell/ui/JigPanel.h"
#include "game/widgets/ui/MyButton.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/WidgetTestSupport.h"

#include <QElapsedTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class UpdateCommandsTest : public MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        fs::create_directories(site.Path() / "site");
        server = std::make_unique<TServerProcess>(
            std::vector<std::string>{"--data", site / "data", "--site", site / "site"});
        ASSERT_GT(server->Port(), 0) << server->Output();
        fs::create_directories(DataFile(""));
        TIniFile config(DataFile("Config.ini"));
        config.WriteString("Options", "Mailbox server",
                           "http://127.0.0.1:" + std::to_string(server->Port()));
        config.UpdateFile();
    }
    void Serve(const std::string& text) { std::ofstream(site / "site/version.txt") << text; }
    // Lets the window run until the news button shows as wanted.
    static bool NewsButtonShown(TJigPanel& panel, bool shown) {
        QElapsedTimer clock;
        clock.start();
        while (panel.MsgBtn->isHidden() == shown && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return panel.MsgBtn->isHidden() != shown;
    }

    TTempDir site;
    std::unique_ptr<TServerProcess> server;
};

} // namespace

TEST_F(UpdateCommandsTest, UnreadNewsShowsTheButtonAndTheItemListsThem) {
    Serve("Latest=1.0\nLast1=1.0\n"
          "MsgId:1,45000;MsgChk:1,1;Title:New pack;Body:Thirty jigsaws\n"
          "MsgId:2,45001;MsgChk:112,2;Title:For this version;Body:Hello\n"
          "MsgId:3,45001;MsgChk:96,4;Title:For another version;Body:-\n");
    auto form = Show();
    TUpdateCommands* update = form->Update();
    ASSERT_NE(update, nullptr);
    TJigPanel* panel = form->JigPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(NewsButtonShown(*panel, true));
    EXPECT_EQ(panel->MsgBtn->toolTip(), "You have 2 unread messages");

    // Back from a game, the worker counts again and the button comes back.
    const int rounds = update->WebUpdate().Rounds();
    const std::string path = PathOf(temp, "play.jsm");
    ASSERT_TRUE(Samples::MakeJigsaw(path, Samples::Cut(12, 4242, "Harbour")).Ok());
    Rng::SetSeed(99);
    ASSERT_TRUE(form->PlayJigsaw(path));
    form->BackBtnClick();
    EXPECT_TRUE(panel->MsgBtn->isHidden());
    ASSERT_TRUE(NewsButtonShown(*panel, true));
    EXPECT_GT(update->WebUpdate().Rounds(), rounds);

    // The button opens the news; reading one of the two leaves one.
    std::vector<QString> listed;
    WhenModal<TUpdateDlg>([&](TUpdateDlg& dialog) {
        for (int i = 0; i < dialog.MsgListView->topLevelItemCount(); ++i)
            listed.push_back(dialog.MsgListView->topLevelItem(i)->text(2));
        dialog.MsgListView->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dialog.accept();
    });
    panel->MsgBtn->click();
    EXPECT_EQ(listed, (std::vector<QString>{"New pack", "For this version"}));
    EXPECT_EQ(panel->MsgBtn->toolTip(), "You have 1 unread message");
    EXPECT_FALSE(panel->MsgBtn->isHidden());

    // The menu item does the same; with everything read the button goes.
    WhenModal<TUpdateDlg>([&](TUpdateDlg& dialog) {
        dialog.MsgListView->topLevelItem(1)->setCheckState(0, Qt::Checked);
        dialog.accept();
    });
    FindItem(form->findChild<QMenu*>("Online"), "ChkUpdate")->trigger();
    EXPECT_TRUE(panel->MsgBtn->isHidden());

    // What was read is kept for the next start.
    form->close();
    const TIniFile config(DataFile("Config.ini"));
    EXPECT_EQ(config.ReadString("History", "IdsRead", ""), "1,2");
    EXPECT_GT(config.ReadInteger("History", "LastChk", 0), 0);
}
