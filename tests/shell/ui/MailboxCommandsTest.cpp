/*
 * Checks the mailbox commands of the main window: the check item when no server is set, and the
 * notice button fed by a scripted server's jigsaw list. Modal dialogs are answered by handlers
 * registered with WhenModal before the call that opens them, so nothing blocks the test.
 */
#include "game/shell/ui/MailboxCommands.h"
#include "game/online/MailBox.h"
#include "game/online/ui/LoginMailboxDlg.h"
#include "game/shell/ui/JigPanel.h"
#include "game/widgets/ui/MyButton.h"
#include "tests/online/ScriptedServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/WidgetTestSupport.h"

#include <QLineEdit>
#include <QMessageBox>

using MailboxCommandsTest = MainWindowFixture;

TEST_F(MailboxCommandsTest, WithoutServerOrMailboxTheItemSaysSoAndOffersTheLogin) {
    auto form = Show();
    ASSERT_NE(form->Mailbox(), nullptr);
    QString told;
    bool loginShown = false;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        told = box.text();
        // Registered while the message box is still open, so that the handler is ready when the
        // login dialog opens after the box is accepted.
        WhenModal<TLoginMailboxDlg>([&](TLoginMailboxDlg& login) {
            loginShown = true;
            EXPECT_EQ(login.PassEdit->echoMode(), QLineEdit::Password);
            login.reject();
        });
        box.accept();
    });
    form->Mailbox()->ChkMailboxClick();
    EXPECT_EQ(told.toStdString(), TMailBox::NoServer);
    EXPECT_TRUE(loginShown);
}

TEST_F(MailboxCommandsTest, NoticeShowsTheButtonWithTheWaitingCount) {
    auto form = Show();
    TJigPanel* panel = form->JigPanel();
    ASSERT_NE(panel, nullptr);
    int waiting = 2;
    // The answer is "0," and the count, then one "emailid:" line per waiting jigsaw joined with
    // CRLF; for 2 that gives 0,2 followed by emailid:0 and emailid:1.
    TScriptedServer server([&](const TScriptedServer::TRequest&) {
        std::string answer = "0," + std::to_string(waiting);
        for (int i = 0; i < waiting; ++i)
            answer += "\r\nemailid:" + std::to_string(i);
        return answer;
    });
    TMailBox& box = form->Mailbox()->MailBox();
    box.SetServer(server.Url());
    const std::pair<int, const char*> cases[] = {
        {2, "You have 2 jigsaws in your jigsaw mailbox"},
        {1, "You have 1 jigsaw in your jigsaw mailbox"},
        {0, nullptr},
    };
    // Each count is listed again before the notice is shown. Counts 2 and 1 must show the button
    // with plural and singular tooltips, and 0 must hide it.
    for (const auto& [count, hint] : cases) {
        waiting = count;
        ASSERT_TRUE(box.ListJigsaws(true).Ok);
        form->Mailbox()->ShowNotice();
        EXPECT_EQ(!panel->JigMsgBtn->isHidden(), hint != nullptr) << count;
        if (hint) {
            EXPECT_EQ(panel->JigMsgBtn->toolTip().toStdString(), hint);
        }
    }
}
