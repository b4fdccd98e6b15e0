// The mailbox client against the real mailbox server, run on 127.0.0.1:
// two players in two data folders, through the client code and through
// "jigtool mail".
#include "game/format/JigsawReader.h"
#include "game/online/HttpClient.h"
#include "game/online/InBoxNames.h"
#include "game/online/MailBox.h"
#include "game/online/ui/LoginMailboxDlg.h"
#include "game/online/ui/MailBoxDlg.h"
#include "game/online/ui/NewMailBoxDlg.h"
#include "game/online/ui/SendJigsawDlg.h"
#include "game/online/ui/TransferDlg.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/WidgetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A transfer watch that never stops a transfer, because Moved always returns true, and that
// records each fetched path in Saved so a test can check where files landed.
class NullWatch : public TTransferWatch {
  public:
    void FileStarted(const std::string&) override {}
    bool Moved(uint64_t, uint64_t) override { return true; }
    void Fetched(const std::string& path) override { Saved.push_back(path); }
    std::vector<std::string> Saved;
};

// Each test starts its own server process on a data folder inside a fresh temporary folder and
// makes the sample jigsaw owl.jsm there. Players are mailboxes on subfolders of the same temporary
// folder, all pointed at that server.
class MailServerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        server = std::make_unique<TServerProcess>(
            std::vector<std::string>{"--data", dir / "data", "--cheap-hashes"});
        // A port of zero or less means the server did not come up, and its output is shown to
        // explain why.
        ASSERT_GT(server->Port(), 0) << server->Output();
        url = "http://127.0.0.1:" + std::to_string(server->Port());
        // The sample jigsaw titled Owl is what the send tests upload, and its size is later
        // compared with the listed file size.
        ASSERT_TRUE(Samples::MakeJigsaw(dir / "owl.jsm", Samples::Cut(12, 5, "Owl")).Ok());
    }
    // A player of their own data folder.
    std::unique_ptr<TMailBox> Player(const std::string& name) {
        // The player's folder is created before the box, because later tests build fresh boxes on
        // the same folder and read the saved identity back from it.
        fs::create_directories(dir / name);
        auto box = std::make_unique<TMailBox>(dir / name, false);
        box->SetServer(url);
        return box;
    }
    // The newest activation link mailed to address, opened.
    void Activate(const std::string& address) {
        // The server writes outgoing mail as files in data/outbox. Every file is scanned, and the
        // last match found in iteration order sets link.
        std::string link;
        for (const auto& entry : fs::directory_iterator(dir.Path() / "data" / "outbox")) {
            std::stringstream mail;
            mail << std::ifstream(entry.path()).rdbuf();
            const std::string text = mail.str();
            const size_t at = text.find("/jigmail/activate?token=");
            // The recipient line and the link must be in the same mail, and the link runs from its
            // path to the first CR or LF.
            if (text.find("To: " + address) != std::string::npos && at != std::string::npos)
                link = text.substr(at, text.find_first_of("\r\n", at) - at);
        }
        ASSERT_FALSE(link.empty()) << "no activation mail to " << address;
        THttpClient client;
        // The link is a path, so it is appended to the server URL, and a 200 answer is taken as
        // the mailbox being active.
        const THttpResult result = client.Get(url + link);
        ASSERT_TRUE(result.Done) << result.Error;
        ASSERT_EQ(result.Status, 200) << result.Body;
    }
    void MakePlayer(TMailBox& box, const std::string& user) {
        const TMailReply reply =
            box.Register({user, "Full " + user, user + "@example.org", "pw-" + user});
        ASSERT_TRUE(reply.Ok) << reply.Message;
        Activate(user + "@example.org");
        // Others may send to this mailbox.
        const TMailReply update = box.Update(box.Identity(), true);
        ASSERT_TRUE(update.Ok) << update.Message;
    }
    // Two active mailboxes that take jigsaws from others.
    void MakeAnnAndBob() {
        ann = Player("ann");
        bob = Player("bob");
        // A void helper cannot end its caller, so ASSERT_NO_FATAL_FAILURE stops the test when a
        // helper's own assertion failed.
        ASSERT_NO_FATAL_FAILURE(MakePlayer(*ann, "ann"));
        ASSERT_NO_FATAL_FAILURE(MakePlayer(*bob, "bob"));
    }
    // Members are destroyed in reverse order, so the server and the boxes go before dir and never
    // outlive the folders they use.
    TTempDir dir;
    std::unique_ptr<TMailBox> ann, bob;
    std::unique_ptr<TServerProcess> server;
    std::string url;
};

} // namespace

TEST_F(MailServerFixture, OnePlayerSendsAnotherFetches) {
    ASSERT_NO_FATAL_FAILURE(MakeAnnAndBob());
    ASSERT_TRUE(ann->QueryStatus().Ok);
    EXPECT_EQ(ann->Status(), TMailStatus::Normal);
    EXPECT_TRUE(ann->Contact());

    // A user that does not exist fails with the fixed reason prefix; rfind at position 0 tests
    // that the message starts with it.
    const TMailReply nobody = ann->CheckSend("nobody", "hi", false);
    EXPECT_FALSE(nobody.Ok);
    EXPECT_EQ(nobody.Message.rfind("I'm sorry, the send failed. Reason: ", 0), 0u)
        << nobody.Message;
    ASSERT_TRUE(ann->CheckSend("bob", "hi", true).Ok);
    NullWatch sending;
    // The true argument marks the jigsaw as a mystery, which bob's listed record then reports
    // through Mystery.
    const TMailReply sent = ann->Send(dir / "owl.jsm", "bob", "For you, bob", true, sending);
    ASSERT_TRUE(sent.Ok) << sent.Message;
    EXPECT_EQ(sent.Message, "Your jigsaw has been sent successfully.");

    ASSERT_TRUE(bob->ListJigsaws(false).Ok);
    ASSERT_EQ(bob->WaitingCount(), 1);
    const TMailRecord record = bob->Records()[0];
    EXPECT_EQ(record.UserName, "ann");
    EXPECT_EQ(record.FullName, "Full ann");
    EXPECT_EQ(record.Title, "Owl");
    EXPECT_EQ(record.Subject, "For you, bob");
    EXPECT_EQ(record.FileName, "owl.jsm");
    // The listed size must equal the uploaded file's size in bytes.
    EXPECT_EQ(record.FileSize, fs::file_size(dir / "owl.jsm"));
    EXPECT_TRUE(record.Mystery());

    // A placeholder owl.jsm is put in bob's in box first, so the fetch has to choose another name,
    // owl 1.jsm.
    const std::string inBox = dir / "bob/Jigsaws/In box";
    fs::create_directories(inBox);
    std::ofstream(inBox + "/owl.jsm") << "taken";
    NullWatch fetching;
    const TMailReply fetched = bob->Fetch(inBox, fetching);
    ASSERT_TRUE(fetched.Ok) << fetched.Message;
    ASSERT_EQ(fetching.Saved, std::vector<std::string>{inBox + "/owl 1.jsm"});
    TJigsawHeader header;
    // The fetched file must read as a jigsaw whose header keeps the title and the mystery mark.
    ASSERT_TRUE(ReadJigsawHeader(inBox + "/owl 1.jsm", header).Ok());
    EXPECT_EQ(header.Title, "Owl");
    EXPECT_EQ(header.MysteryMark, TJigsawHeader::MysteryValue);
    // Acknowledged: gone from the server.
    EXPECT_EQ(bob->WaitingCount(), 0);
    ASSERT_TRUE(bob->ListJigsaws(false).Ok);
    EXPECT_EQ(bob->WaitingCount(), 0);
}

// One player registers from one data folder and logs in from a second folder, changes the identity
// there, then deletes the mailbox. After that the first folder's identity no longer logs in.
TEST_F(MailServerFixture, LoginUpdateAndDeleteKeepTheIdentityRight) {
    ann = Player("ann");
    ASSERT_NO_FATAL_FAILURE(MakePlayer(*ann, "ann"));
    // The same player on another machine.
    auto again = Player("ann2");
    // A wrong password fails with the fixed prefix and must leave no identity behind.
    const TMailReply wrong = again->Login("ann@example.org", "not it");
    EXPECT_FALSE(wrong.Ok);
    EXPECT_EQ(wrong.Message.rfind("Unable to login. Reason: ", 0), 0u) << wrong.Message;
    EXPECT_FALSE(again->HasIdentity());
    const TMailReply login = again->Login("ann@example.org", "pw-ann");
    ASSERT_TRUE(login.Ok) << login.Message;
    EXPECT_EQ(login.Message, "Thank you, you have successfully logged in to your jigsaw mailbox.");
    // Login fills in the whole identity, including the user name and full name it was not given.
    EXPECT_EQ(again->Identity(), (TMailIdentity{"ann", "Full ann", "ann@example.org", "pw-ann"}));
    // Kept for the next run.
    EXPECT_EQ(TMailBox(dir / "ann2", false).Identity().User, "ann");

    // A new full name with a comma, and an empty password that keeps the old one.
    const TMailReply update = again->Update({"ann", "Smith, Anna", "ann@example.org", ""}, true);
    ASSERT_TRUE(update.Ok) << update.Message;
    // A fresh box read from the folder shows that the change was saved and that the password is
    // still the registered one.
    EXPECT_EQ(TMailBox(dir / "ann2", false).Identity(),
              (TMailIdentity{"ann", "Smith, Anna", "ann@example.org", "pw-ann"}));

    // Deleting clears the identity both in memory and in the saved file.
    const TMailReply deleted = again->DeleteBox();
    ASSERT_TRUE(deleted.Ok) << deleted.Message;
    EXPECT_FALSE(again->HasIdentity());
    EXPECT_FALSE(TMailBox(dir / "ann2", false).HasIdentity());
    // The first machine's identity now matches no mailbox.
    ann->QueryStatus();
    EXPECT_EQ(ann->Status(), TMailStatus::BadLogin);
}

// A box started with no identity must still notice a login made later in the session, run its
// daily check, and find the jigsaw ann sent.
TEST_F(MailServerFixture, WorkerFindsWaitingJigsawsAfterALoginDuringTheSession) {
    ASSERT_NO_FATAL_FAILURE(MakeAnnAndBob());
    NullWatch watch;
    ASSERT_TRUE(ann->Send(dir / "owl.jsm", "bob", "hi", false, watch).Ok);

    // Bob starts the game on a new machine without a mailbox, then logs in.
    auto fresh = Player("bob2");
    // The counter is atomic so the notice callback can bump it from a thread other than the
    // test's.
    std::atomic<int> notices = 0;
    fresh->SetNotice([&] { ++notices; });
    fresh->Start();
    ASSERT_TRUE(fresh->Login("bob@example.org", "pw-bob").Ok);
    // Polls every 20 ms for up to 10 seconds, until LastCheckDay leaves 0, the value it holds
    // before any check has run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fresh->Schedule().LastCheckDay == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The check must be dated today and must have found the one waiting jigsaw.
    EXPECT_EQ(fresh->Schedule().LastCheckDay, TodayDayNumber());
    EXPECT_EQ(fresh->WaitingCount(), 1);
    EXPECT_GE(notices, 1);
    // Stop ends the box's work before the fixture tears down the boxes and folders.
    fresh->Stop();
}

namespace {

// Status keeps -1 unless the tool exited normally, in which case it holds the exit code.
struct TRun {
    int Status = -1;
    std::string Out, Err;
};

// Runs the built jigtool with mail put before args. XDG_DATA_HOME is set to home so each call uses
// that player's data folder. Input is written to standard input, which is then closed, and the run
// is given up to 30 seconds.
TRun Jigtool(const std::string& home, const QStringList& args, const QByteArray& input = {}) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(home));
    tool.setProcessEnvironment(env);
    tool.start(QString(TESSERAMA_BUILD_DIR) + "/jigtool", QStringList{"mail"} + args);
    tool.write(input);
    // Closing the channel gives the tool end of input, so a prompt reads what was written and does
    // not wait for more.
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    // A crash reports -1, so it can never pass as exit code 0.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            tool.readAllStandardOutput().toStdString(), tool.readAllStandardError().toStdString()};
}

} // namespace

// Drives register, status, login, send, list, fetch and delete-box through the command line, one
// process per step, checking each step's exit code and output.
TEST_F(MailServerFixture, JigtoolMailRunsTheWholeExchange) {
    const std::string annHome = dir / "annhome", bobHome = dir / "bobhome";
    const QString server = QString::fromStdString(url);
    TRun run = Jigtool(annHome,
                       {"register", "--server", server, "--user", "ann", "--email",
                        "ann@example.org", "--name", "Ann"},
                       "pw-ann\n");
    // The password was given on standard input rather than as an argument.
    ASSERT_EQ(run.Status, 0) << run.Err;
    run = Jigtool(annHome, {"status", "--server", server});
    // Before activation, status exits with 1 and says the mailbox still has to be activated.
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Out.find("Mailbox status: Please activate it"), std::string::npos) << run.Out;
    ASSERT_NO_FATAL_FAILURE(Activate("ann@example.org"));
    run = Jigtool(annHome, {"status", "--server", server});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Mailbox status: Normal\n");
    // The password is kept private and never on the output.
    struct stat st;
    // The identity file lies under XDG_DATA_HOME, in the Tesserama folder.
    ASSERT_EQ(stat((annHome + "/Tesserama/MailboxIdentity").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Bob logs in on another machine (and sends to himself: no contact needed).
    bob = Player("bob");
    // The client code registers and activates bob's box, and his jigtool home then logs in with
    // the same password.
    ASSERT_NO_FATAL_FAILURE(MakePlayer(*bob, "bob"));
    run = Jigtool(bobHome, {"login", "--server", server, "--email", "bob@example.org", "--password",
                            "pw-bob"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    run = Jigtool(annHome, {"send", QString::fromStdString(dir / "owl.jsm"), "--server", server,
                            "--to", "bob", "--subject", "For bob", "--mystery"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    run = Jigtool(bobHome, {"list", "--server", server});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // List lines are tab-separated, and the match covers sender user, full name, title, subject
    // and file name.
    EXPECT_NE(run.Out.find("\tann\tAnn\tOwl\tFor bob\towl.jsm\t"), std::string::npos) << run.Out;
    // A single newline means exactly one jigsaw is listed.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1);
    run = Jigtool(bobHome, {"fetch", "--server", server});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // With no file in the way, the fetched jigsaw keeps its own name in the in box under the data
    // home.
    EXPECT_EQ(run.Out, bobHome + "/Tesserama/Jigsaws/In box/owl.jsm\n");
    run = Jigtool(bobHome, {"list", "--server", server});
    EXPECT_EQ(run.Out, "");

    run = Jigtool(bobHome, {"delete-box", "--server", server});
    // Without --yes the tool exits with 2, and the next call shows the mailbox still there to
    // delete.
    EXPECT_EQ(run.Status, 2) << "asks for --yes";
    run = Jigtool(bobHome, {"delete-box", "--server", server, "--yes"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Your jigsaw mailbox has been deleted.\n");
    run = Jigtool(bobHome, {"list", "--server", server});
    // After deletion no identity is left, so list fails with 1 and an error saying there is no
    // mailbox.
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("jigtool: You have not created a jigsaw mailbox yet.\n"),
              std::string::npos)
        << run.Err;
    // Leaving out --server gives status 2.
    run = Jigtool(bobHome, {"list"});
    EXPECT_EQ(run.Status, 2);
}

// Creating a mailbox from the create dialog opened by the login dialog must close the login dialog
// as accepted.
TEST_F(MailServerFixture, CreatingAMailboxFromTheLoginDialogClosesBoth) {
    ann = Player("ann");
    TLoginMailboxDlg login(*ann, nullptr);
    QString told;
    // fill runs inside the create dialog's modal loop. It checks that the password is masked,
    // fills the fields, arms an answer for the confirmation box, and then clicks Create.
    const auto fill = [&](TNewMailBoxDlg& create) {
        EXPECT_EQ(create.PassEdit->echoMode(), QLineEdit::Password);
        create.UserEdit->setText("ann");
        create.PassEdit->setText("pw-ann");
        create.EmailEdit->setText("ann@example.org");
        create.NameEdit->setText("Ann");
        // The answer is armed before the click because the message box blocks inside the click
        // until it is answered.
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            told = box.text();
            box.accept();
        });
        create.CreateBtn->click();
    };
    // The zero-delay timer fires once login.exec has started its event loop, so the create dialog
    // opens over a shown login dialog.
    QTimer::singleShot(0, &login, [&] {
        WhenModal<TNewMailBoxDlg>(fill);
        login.CreateBtn->click();
    });
    EXPECT_EQ(login.exec(), QDialog::Accepted);
    EXPECT_TRUE(told.startsWith("Thank you, a confirmation e-mail has been sent to you."));
    EXPECT_EQ(ann->Identity().User, "ann");

    // The same user name again is refused, and the dialog stays for a correction.
    auto other = Player("other");
    // This second dialog is driven without exec, so its result stays Rejected unless a create
    // succeeds and accepts it.
    TNewMailBoxDlg again(*other, nullptr);
    again.UserEdit->setText("ann");
    again.PassEdit->setText("pw-other");
    again.EmailEdit->setText("other@example.org");
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        told = box.text();
        box.accept();
    });
    again.CreateBtnClick();
    EXPECT_EQ(told, "I'm sorry, the create jigsaw mailbox request failed. Reason: User name "
                    "already taken");
    // The refused create leaves the result Rejected, so the dialog is not accepted and stays open
    // for a correction.
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(other->HasIdentity());
}

namespace {

// Answers every message box that comes up while it lives, nested in other
// windows or not, with its Yes (or OK) button, and keeps their texts.
class TMessageAnswerer {
  public:
    // Polling from a 10 ms timer works because every modal exec runs its own event loop, and that
    // loop still fires this timer.
    TMessageAnswerer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box that is hidden, such as one already closing after the click, is skipped, so
            // its text is not recorded again.
            if (!box || !box->isVisible())
                return;
            Told.push_back(box->text());
            // Yes is pressed where a box has it, so questions are confirmed; any other box is
            // accepted.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        });
        timer_.start();
    }
    QStringList Told;

  private:
    // The timer stops when the answerer is destroyed, and answering ends with it.
    QTimer timer_;
};

} // namespace

// The send window must report a wrong recipient and stay open, then send with the typed options
// once the name is corrected.
TEST_F(MailServerFixture, SendWindowSendsThroughTheTransferWindow) {
    ASSERT_NO_FATAL_FAILURE(MakeAnnAndBob());
    TMessageAnswerer answers;
    TSendJigsawDlg send(*ann, dir / "owl.jsm", "Owl", nullptr);
    EXPECT_EQ(send.windowTitle(), "Send Owl");

    // A wrong name is told and the window stays for a correction.
    send.SendTo->setEditText("nobody");
    // SendBtnClick is called directly, and the answerer closes the error box it raises.
    send.SendBtnClick();
    ASSERT_EQ(answers.Told.size(), 1);
    EXPECT_TRUE(answers.Told[0].startsWith("I'm sorry, the send failed. Reason: "))
        << answers.Told[0].toStdString();
    EXPECT_NE(send.result(), QDialog::Accepted);

    // The blanks around bob must be trimmed, since the last recipient is stored as plain bob.
    send.SendTo->setEditText(" bob ");
    send.Mystery->setChecked(true);
    send.SendBtnClick();
    ASSERT_EQ(answers.Told.size(), 2);
    EXPECT_EQ(answers.Told[1], "Your jigsaw has been sent successfully.");
    EXPECT_EQ(send.result(), QDialog::Accepted);
    EXPECT_EQ(ann->LastRecipient(), "bob");
    ASSERT_TRUE(bob->ListJigsaws(false).Ok);
    ASSERT_EQ(bob->WaitingCount(), 1);
    // No subject was typed, so the window's default subject is what was sent.
    EXPECT_EQ(bob->Records()[0].Subject, "Here's a jigsaw I made for you...");
    EXPECT_TRUE(bob->Records()[0].Mystery());
}

// The mailbox window must list two jigsaws, add their sender as a buddy, delete one after asking,
// fetch the other, and then report an empty mailbox.
TEST_F(MailServerFixture, MailboxWindowListsDeletesAndFetches) {
    ASSERT_NO_FATAL_FAILURE(MakeAnnAndBob());
    for (const char* subject : {"first", "second"}) {
        NullWatch sending;
        ASSERT_TRUE(ann->Send(dir / "owl.jsm", "bob", subject, false, sending).Ok);
    }
    const std::string inBox = dir / "bob/Jigsaws/In box";
    fs::create_directories(inBox);
    TMessageAnswerer answers;
    int notices = 0;
    std::vector<std::string> arrived;
    std::unique_ptr<TMailBoxDlg> window;
    // window is captured by reference, so window.get() is read when fetch runs, after the window
    // exists, and the transfer dialog gets it as parent.
    const auto fetch = [&] {
        TTransferDlg transfer(
            *bob, inBox, [&](const std::string& path) { arrived.push_back(path); }, window.get());
        EXPECT_EQ(transfer.exec(), QDialog::Accepted);
    };
    window = std::make_unique<TMailBoxDlg>(
        *bob, fetch, [&] { ++notices; }, nullptr);
    // Showing the window lists the waiting jigsaws and calls the notice callback once.
    window->FormShow();
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(window->MsgListView->topLevelItemCount(), 2);
    // Column 2 holds the sender and column 4 the title; column 5 tells the two entries apart
    // below.
    EXPECT_EQ(window->MsgListView->topLevelItem(0)->text(2), "ann");
    EXPECT_EQ(window->MsgListView->topLevelItem(0)->text(4), "Owl");
    // Panel1 stays hidden while jigsaws are listed and shows once the list is empty, as checked
    // after the fetch.
    EXPECT_TRUE(window->Panel1->isHidden());
    // Senders become buddies.
    ASSERT_EQ(bob->Buddies().Lines().size(), 1u);
    EXPECT_EQ(TBuddies::UserOf(bob->Buddies().Lines()[0]), "ann");

    // Deleting one unfetched asks first, then it is gone from the server.
    const QString deleted = window->MsgListView->topLevelItem(0)->text(5);
    window->MsgListView->topLevelItem(0)->setSelected(true);
    window->DelItemClick();
    // The row left must be the other entry, and the server's count agrees.
    ASSERT_EQ(window->MsgListView->topLevelItemCount(), 1);
    EXPECT_NE(window->MsgListView->topLevelItem(0)->text(5), deleted);
    ASSERT_TRUE(bob->ListJigsaws(false).Ok);
    EXPECT_EQ(bob->WaitingCount(), 1);

    // Only the jigsaw left is fetched, into the in box under its own name.
    window->FetchBtnClick();
    ASSERT_EQ(arrived, std::vector<std::string>{inBox + "/owl.jsm"});
    EXPECT_TRUE(fs::exists(arrived[0]));
    EXPECT_EQ(window->MsgListView->topLevelItemCount(), 0);
    EXPECT_FALSE(window->Panel1->isHidden());
    // Old texts are cleared so the check sees only the message from fetching an empty mailbox.
    answers.Told.clear();
    window->FetchBtnClick();
    EXPECT_EQ(answers.Told,
              QStringList{"Your jigsaw mailbox is empty, there are no jigsaws to fetch."});
}

TEST_F(MailServerFixture, StoppedTransfersLeaveNothingBehind) {
    ASSERT_NO_FATAL_FAILURE(MakeAnnAndBob());
    TMessageAnswerer answers;
    // A send stopped before exec starts must still end Rejected with a failed reply, and nothing
    // may reach bob.
    TTransferDlg send(*ann, {dir / "owl.jsm", "bob", "stopped", false}, nullptr);
    send.StopBtnClick();
    EXPECT_EQ(send.exec(), QDialog::Rejected);
    EXPECT_FALSE(send.Reply().Ok);
    ASSERT_TRUE(bob->ListJigsaws(false).Ok);
    EXPECT_EQ(bob->WaitingCount(), 0);

    NullWatch sending;
    ASSERT_TRUE(ann->Send(dir / "owl.jsm", "bob", "kept", false, sending).Ok);
    ASSERT_TRUE(bob->ListJigsaws(false).Ok);
    const std::string inBox = dir / "bob/Jigsaws/In box";
    fs::create_directories(inBox);
    // A fetch stopped the same way must leave the in box empty.
    TTransferDlg fetch(*bob, inBox, nullptr, nullptr);
    fetch.StopBtnClick();
    EXPECT_EQ(fetch.exec(), QDialog::Rejected);
    EXPECT_TRUE(fs::is_empty(inBox));
    // Not acknowledged: still waiting on the server.
    ASSERT_TRUE(bob->ListJigsaws(false).Ok);
    EXPECT_EQ(bob->WaitingCount(), 1);
}
