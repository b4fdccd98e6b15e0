/*
 * Exercises the new-folder name dialog against a temporary folder that holds Animals and Boats.
 * Execute is given a folder path, and the edit starts with that path's last name. OK must refuse a
 * bad name with exactly one logged message and leave the dialog open. The cases run from a
 * zero-delay timer so that they act inside the modal loop, and name is expected to change only
 * when OK is accepted.
 */
#include "game/shell/ui/NewFolderDlg.h"
#include "tests/support/MessageLog.h"
#include "tests/support/ShellTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class NewFolderDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(PathOf(temp, "Animals"));
        fs::create_directories(PathOf(temp, "Boats"));
    }
    QTemporaryDir temp;
    TMessageLog log;
};

TEST_F(NewFolderDlgTest, OkIsRefusedWithAMessageUntilTheNameWillDo) {
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"Sea:side", "That name contains invalid characters.\nPlease choose a name without the "
                     "following characters: /:\\*?\"<>|"},
        {"", "Please enter a new folder name or press Cancel."},
        {"   ", "Please enter a new folder name or press Cancel."},
        {"Animals", "A folder with that name already exists, please choose another name."},
    };
    // Thirty-two characters, the most the edit is expected to keep.
    const QString longest(32, 'x');
    TNewFolderDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Choose a new folder name");
    QString name;
    QTimer::singleShot(0, &dialog, [&] {
        // The edit starts with the passed folder's name, all selected.
        EXPECT_EQ(dialog.Edit1->text(), "New Folder");
        EXPECT_EQ(dialog.Edit1->selectedText(), "New Folder");
        for (const auto& c : refused) {
            log.Clear();
            dialog.Edit1->setText(c.typed);
            dialog.OkBtn->click();
            // A refused name keeps the dialog open and logs exactly one message.
            EXPECT_TRUE(dialog.isVisible()) << c.typed;
            ASSERT_EQ(log.Texts.size(), 1u) << c.typed;
            EXPECT_EQ(log.Texts[0], c.message);
        }
        // Enter in the edit does not close the dialog either.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog.Edit1, &enter);
        EXPECT_TRUE(dialog.isVisible());
        // Thirty-three characters are typed; the edit is expected to keep 32 of them, which OK
        // then accepts without a message.
        dialog.Edit1->setText(longest + "y"); // at most 32 characters go in
        log.Clear();
        dialog.OkBtn->click();
        EXPECT_TRUE(log.Texts.empty());
    });
    ASSERT_TRUE(dialog.Execute(PathOf(temp, "New Folder"), name));
    EXPECT_EQ(name, longest);
}

TEST_F(NewFolderDlgTest, AFolderKeepingItsOwnNameIsNoClashAndCancelAlwaysCloses) {
    TNewFolderDlg dialog;
    QString name = "unchanged";
    QTimer::singleShot(0, &dialog, [&] {
        // An invalid name followed by Cancel must still close the dialog and leave name untouched.
        dialog.Edit1->setText("Boats:");
        dialog.CancelBtn->click();
    });
    EXPECT_FALSE(dialog.Execute(PathOf(temp, "Boats"), name));
    EXPECT_EQ(name, "unchanged");

    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.Edit1->text(), "Boats");
        dialog.OkBtn->click();
    });
    // The trailing slash still yields Boats, and a folder that keeps its own name is not treated
    // as an existing-name clash.
    ASSERT_TRUE(dialog.Execute(PathOf(temp, "Boats/"), name));
    EXPECT_EQ(name, "Boats");
    EXPECT_TRUE(log.Texts.empty());
}

} // namespace
