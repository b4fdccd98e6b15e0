/*
 * Drives the buddy list, buddy edit and mailbox profile dialogs through their widgets and slots,
 * and checks what they show and store. Each message box is answered by a handler armed before the
 * call that opens it. The profile tests save an identity in a temporary folder, open a TMailBox
 * over it, and point it at a TScriptedServer that gives every request one fixed reply.
 */
#include "game/online/MailBox.h"
#include "game/online/ui/BuddyDlg.h"
#include "game/online/ui/BuddyEditDlg.h"
#include "game/online/ui/EditMailBoxDlg.h"
#include "game/online/ui/LoginMailboxDlg.h"
#include "game/online/ui/NewMailBoxDlg.h"
#include "tests/online/ScriptedServer.h"
#include "tests/support/WidgetTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Answers the next message box and keeps its text.
void AnswerMessage(QString& text) {
    // Accepting the box closes it, so the call that opened it can return.
    WhenModal<QMessageBox>([&text](QMessageBox& box) {
        text = box.text();
        box.accept();
    });
}

} // namespace

// Search ignores case and looks at both user name and name: "an" matches andy and bob's Annie, and
// the later row, bob, is chosen. Then "x" matches nothing, which clears the choice and disables
// the buttons.
TEST(BuddyDlg, SearchSelectsTheLastRowThatMatches) {
    TBuddies buddies;
    buddies.AddIfMissing("andy", "");
    buddies.AddIfMissing("bob", "Annie");
    buddies.AddIfMissing("carl", "Carl");
    TBuddyDlg dialog(buddies, "", nullptr);
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 3);
    EXPECT_FALSE(dialog.EditBuddyBtn->isEnabled());
    dialog.SearchEdit->setText("an");
    EXPECT_EQ(dialog.Chosen(), "bob");
    EXPECT_TRUE(dialog.EditBuddyBtn->isEnabled());
    dialog.SearchEdit->setText("x");
    EXPECT_EQ(dialog.Chosen(), "");
    EXPECT_FALSE(dialog.DeleteBuddyBtn->isEnabled());
    // Preset from the send dialog's recipient.
    TBuddyDlg preset(buddies, "CA", nullptr);
    EXPECT_EQ(preset.Chosen(), "carl");
}

TEST(BuddyEditDlg, RefusesAnEmptyOrKnownUserName) {
    TBuddies buddies;
    buddies.AddIfMissing("andy", "Andrew");
    TBuddyEditDlg add(buddies, "", "", nullptr);
    EXPECT_EQ(add.windowTitle(), "Add a new jigsaw buddy");
    QString told;
    AnswerMessage(told);
    add.AddBtnClick();
    EXPECT_EQ(told, "Please enter a username.");
    // Differs from the stored andy only in case, and is still refused.
    add.UserEdit->setText("ANDY");
    AnswerMessage(told);
    add.AddBtnClick();
    EXPECT_EQ(told, "That username is already in the list.");
    EXPECT_EQ(add.result(), QDialog::Rejected);
    EXPECT_EQ(buddies.Lines().size(), 1u);

    TBuddyEditDlg edit(buddies, "andy", "Andrew", nullptr);
    EXPECT_EQ(edit.AddBtn->text(), "Apply");
    edit.NameEdit->setText("Andy P.");
    edit.AddBtnClick();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(TBuddies::NameOf(buddies.Lines()[0]), "Andy P.");
}

class ProfileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(TIdentityStore(dir.path().toStdString(), false)
                        .Save({"ann", "Ann", "ann@x", "pw"}, error));
        box = std::make_unique<TMailBox>(dir.path().toStdString(), false);
    }
    QTemporaryDir dir;
    std::unique_ptr<TMailBox> box;
};

TEST_F(ProfileFixture, DaysBoxStoresANumberOfAtLeastOne) {
    // The leading 0 and the contact:1 of the reply show as the Normal status and a ticked contact
    // box.
    TScriptedServer server([](const TScriptedServer::TRequest&) { return "0,OK&&contact:1"; });
    box->SetServer(server.Url());
    // Text that is not a number, empty or not, stores 2 even right after 5 was stored, so 2 is a
    // fixed value and not the previous one; 0 is raised to 1.
    const std::pair<const char*, int> cases[] = {{"abc", 2}, {"0", 1}, {"5", 5}, {"", 2}};
    for (const auto& [typed, days] : cases) {
        TEditMailBoxDlg dialog(*box, nullptr);
        dialog.FormShow();
        EXPECT_EQ(dialog.MBStatusLab->text(), "Mailbox status: Normal");
        EXPECT_TRUE(dialog.ContactCheckBox->isChecked());
        EXPECT_EQ(dialog.PassEdit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.PassEdit->text(), "") << "the password is never shown";
        dialog.ChkRadio[2]->setChecked(true);
        EXPECT_TRUE(dialog.DaysEdit->isEnabled());
        dialog.DaysEdit->setText(typed);
        // Closing by Rejected still stores the days, and the third radio gives mode 2.
        dialog.done(QDialog::Rejected);
        EXPECT_EQ(box->Schedule().IntervalDays, days) << typed;
        EXPECT_EQ(box->Schedule().Mode, 2);
    }
}

TEST_F(ProfileFixture, TechnicalErrorIsToldWithoutAskingToLogInAgain) {
    // Code 4 with a reason is shown as a technical error in a message box.
    TScriptedServer server([](const TScriptedServer::TRequest&) { return "4,database down"; });
    box->SetServer(server.Url());
    TEditMailBoxDlg dialog(*box, nullptr);
    QString told;
    // A login dialog here would fail this: the next modal must be the message.
    AnswerMessage(told);
    dialog.FormShow();
    EXPECT_EQ(told, "Unable to retrieve jigsaw mailbox status. Reason: database down");
    EXPECT_EQ(dialog.MBStatusLab->text(),
              "Mailbox status: A technical error occurred trying to query the mailbox.");
    EXPECT_TRUE(dialog.ContactCheckBox->isHidden());
    // The stored identity is kept after a technical error.
    EXPECT_TRUE(box->HasIdentity());
}
