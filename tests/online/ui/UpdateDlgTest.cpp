/*
 * Checks the news dialog built over a TWebUpdate whose version file and settings are first written
 * to a temporary folder. The fixture swaps the desktop URL opener for one that records each URL,
 * so link clicks can be checked without opening anything, and clears it again in TearDown. The
 * tests cover the version lines, which messages are listed and ticked, read marks written back on
 * close, what the text view may load and open, the schedule controls, the empty state, and Check
 * now against a live server.
 */
#include "game/online/ui/UpdateDlg.h"

#include "game/online/InBoxNames.h"
#include "game/online/WebUpdate.h"
#include "game/platform/Desktop.h"
#include "game/platform/IniFile.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/WidgetTestSupport.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The third message is expected not to apply to v7.35, so it never shows; the first body holds
// markup and a link.
constexpr const char* News =
    "Latest=7.4\n"
    "Last7=7.40\n"
    "MsgId:1,45000;MsgChk:1,1;Title:New pack;Body:<img src=\"file:///etc/hosts\"> See "
    "http://example.org/pack today\n"
    "MsgId:2,45001;MsgChk:1,1;Title:Old news;Body:Read already\n"
    "MsgId:3,0;MsgChk:64,128;Title:Not for us;Body:-\n";

class UpdateDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Desktop::SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        });
    }
    void TearDown() override { Desktop::SetUrlOpener({}); }
    // The check over a saved version file, with these ids read.
    std::unique_ptr<TWebUpdate> Update(const char* saved, const std::string& read = "") {
        if (saved)
            std::ofstream(dir / "Version.txt") << saved;
        TIniFile ini(dir / "Config.ini");
        ini.WriteString("History", "IdsRead", read);
        ini.WriteString("Options", "Mailbox server", "https://site.example");
        auto update = std::make_unique<TWebUpdate>(dir.Path().string(), "v7.35");
        update->LoadSettings(ini);
        return update;
    }
    // Column 2 holds the title, column 0 the read mark and column 1 the date.
    static std::vector<std::string> Titles(const TUpdateDlg& dialog) {
        std::vector<std::string> titles;
        for (int i = 0; i < dialog.MsgListView->topLevelItemCount(); ++i)
            titles.push_back(dialog.MsgListView->topLevelItem(i)->text(2).toStdString());
        return titles;
    }

    TTempDir dir;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(UpdateDlgTest, ShowsTheVersionsAndTheMessagesForThisProgramWithTheirReadMarks) {
    auto update = Update(News, "2");
    int notices = 0;
    TUpdateDlg dialog(
        *update, [&] { ++notices; }, false, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "News about Tesserama");
    // The version shown is the Last7 value 7.40, not the shorter Latest value 7.4.
    EXPECT_EQ(dialog.VerLab->text(),
              "The latest version is 7.40. You are currently running version 7.35");
    EXPECT_EQ(dialog.UpdLab->text(), "You can upgrade for free to version 7.40 ");
    EXPECT_FALSE(dialog.HereLab->isHidden());
    ASSERT_EQ(Titles(dialog), (std::vector<std::string>{"New pack", "Old news"}));
    const QTreeWidgetItem* first = dialog.MsgListView->topLevelItem(0);
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    // The date column counts the message's day number from 30 December 1899 and shows it in ISO
    // form.
    EXPECT_EQ(first->text(1), QDate(1899, 12, 30).addDays(45000).toString(Qt::ISODate));
    EXPECT_EQ(dialog.MsgListView->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_FALSE(dialog.ChkHide->isHidden());
    EXPECT_TRUE(dialog.NoNewsPanel->isHidden());
    // The first row is selected and its text shown; markup in it is text.
    EXPECT_EQ(dialog.MsgListView->currentItem(), first);
    // Tags stay literal text, and the link is shown without its scheme.
    EXPECT_EQ(dialog.Body->toPlainText().toStdString(),
              "<img src=\"file:///etc/hosts\"> See example.org/pack today");

    // Hiding read messages drops Old news, which the read id 2 marked.
    dialog.ChkHide->click();
    EXPECT_EQ(Titles(dialog), (std::vector<std::string>{"New pack"}));
    dialog.MsgListView->topLevelItem(0)->setCheckState(0, Qt::Checked);
    dialog.accept();
    // Accepting writes the ticks back: 1 follows the already read 2, nothing is unread, and the
    // notice callback has run.
    EXPECT_EQ(update->ReadList(), "2,1");
    EXPECT_EQ(update->UnreadCount(), 0);
    EXPECT_GT(notices, 0);

    // Closed again with the same message read: its id stays once.
    TUpdateDlg again(*update, {}, false, nullptr);
    again.show();
    again.reject();
    EXPECT_EQ(update->ReadList(), "2,1");
}

// Neither a local file nor a remote image is loaded into the text view. Of the links, only link:0
// and the here label open anything: link:0 opens the first link of the message as https, and the
// here label opens download.htm on the configured site. Neither link:7, which has no link behind
// it, nor a raw file URL opens anything.
TEST_F(UpdateDlgTest, LinksAreOursAndNothingElseLoads) {
    auto update = Update(News);
    TUpdateDlg dialog(*update, {}, false, nullptr);
    dialog.show();
    EXPECT_FALSE(dialog.Body->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hosts"))
                     .isValid());
    EXPECT_FALSE(
        dialog.Body
            ->loadResource(QTextDocument::ImageResource, QUrl("https://tracker.example/pixel.png"))
            .isValid());
    emit dialog.Body->anchorClicked(QUrl("link:0"));
    emit dialog.Body->anchorClicked(QUrl("link:7"));
    emit dialog.Body->anchorClicked(QUrl("file:///etc/hosts"));
    emit dialog.HereLab->linkActivated("download");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/pack",
                                                "https://site.example/download.htm"}));
}

TEST_F(UpdateDlgTest, ClosingKeepsTheScheduleChosen) {
    struct TCase {
        const char* Days;
        int Mode;
        int ExpectedDays;
    };
    // Each case must store its days and mode on reject: 3 in mode 2 is kept, abc in mode 1 ends as
    // 10, and 0 in mode 0 ends as 1.
    for (const TCase& c : {TCase{"3", 2, 3}, TCase{"abc", 1, 10}, TCase{"0", 0, 1}}) {
        auto update = Update(nullptr);
        TUpdateDlg dialog(*update, {}, false, nullptr);
        dialog.show();
        EXPECT_TRUE(dialog.DaysEdit->isEnabled()); // "Every" is the default
        QRadioButton* radios[] = {dialog.NeverRadio, dialog.StartRadio, dialog.EveryRadio};
        radios[c.Mode]->setChecked(true);
        EXPECT_EQ(dialog.DaysEdit->isEnabled(), c.Mode == 2);
        dialog.DaysEdit->setText(c.Days);
        // Rejecting the dialog still saves the schedule.
        dialog.reject();
        EXPECT_EQ(update->Schedule().IntervalDays, c.ExpectedDays) << c.Days;
        EXPECT_EQ(update->Schedule().Mode, c.Mode) << c.Days;
    }
}

TEST_F(UpdateDlgTest, WithoutSiteOrDataTheDialogSaysSo) {
    auto update = Update(nullptr);
    update->SetSite("");
    // The true third argument adds the day number to the title.
    TUpdateDlg dialog(*update, {}, true, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString("News about Tesserama - Day:%1").arg(TodayDayNumber()));
    EXPECT_EQ(dialog.UpdLab->text(), TWebUpdate::NoSite);
    EXPECT_TRUE(dialog.HereLab->isHidden());
    EXPECT_TRUE(dialog.ChkHide->isHidden());
    EXPECT_FALSE(dialog.NoNewsPanel->isHidden());

    update->SetSite("https://site.example");
    // Refresh reads the site again; with one set but nothing fetched yet, the dialog asks for
    // Check now.
    dialog.Refresh();
    EXPECT_EQ(dialog.UpdLab->text(),
              "Online version data not read yet, please press the 'Check now' button.");
}

TEST_F(UpdateDlgTest, CheckNowFetchesFromTheSiteAndShowsWhatCame) {
    fs::create_directories(dir.Path() / "site");
    std::ofstream(dir / "site/version.txt") << News;
    TServerProcess server({"--data", dir / "data", "--site", dir / "site"});
    ASSERT_GT(server.Port(), 0) << server.Output();
    auto update = Update(nullptr);
    update->SetSite("http://127.0.0.1:" + std::to_string(server.Port()));
    TUpdateDlg dialog(*update, {}, false, nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.NoNewsPanel->isVisible());
    dialog.CheckBtn->click();
    // The check runs within the click. By the time it returns, the status label shows, the button
    // is enabled again and the list holds the fetched messages.
    EXPECT_TRUE(dialog.CheckLab->isVisible());
    EXPECT_TRUE(dialog.CheckBtn->isEnabled());
    EXPECT_EQ(Titles(dialog), (std::vector<std::string>{"New pack", "Old news"}));
    EXPECT_EQ(update->UnreadCount(), 2);

    // The site gone: the fetch message, and what was fetched stays.
    server.Stop();
    QString told;
    // Armed before the click, since the fetch failure is told in a modal box.
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        told = box.text();
        box.accept();
    });
    dialog.CheckBtn->click();
    EXPECT_EQ(told, TWebUpdate::NoConnection);
    // The failed check hides the status label and keeps the messages from the earlier fetch.
    EXPECT_FALSE(dialog.CheckLab->isVisible());
    EXPECT_EQ(Titles(dialog).size(), 2u);
}
