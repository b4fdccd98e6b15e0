// Tools → Import jigsaws... in the real main window, its dialogs and boxes
// answered as they come.
#include "game/board/Jigsaw.h"
#include "game/install/ui/ImportDialogs.h"
#include "game/shell/JigFolders.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/SampleJigsaw.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class ImportCommandTest : public MainWindowFixture {
  protected:
    // The import dialog searches the typed folder, the copy dialog starts,
    // and every box is noted and answered. Buttons are pressed from the
    // event loop: a dialog they open runs a loop of its own, in which this
    // timer must fire again.
    void AnswerAll(const std::string& folder) {
        QObject::connect(&answer, &QTimer::timeout, [this, folder] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
                boxes.push_back(box->text().toStdString());
                box->accept();
            } else if (auto* copy = dynamic_cast<TCopyJigsawsDlg*>(modal)) {
                if (copy->StartBtn->isEnabled())
                    Press(copy->StartBtn);
            } else if (auto* search = dynamic_cast<TImportJigsawsDlg*>(modal);
                       search && search->OKBtn->isEnabled()) {
                search->ImportEdit->setText(QString::fromStdString(folder));
                search->CheckBox2->setChecked(true);
                Press(search->OKBtn);
            }
        });
        answer.start(20);
    }
    static void Press(QPushButton* button) {
        button->setEnabled(false); // pressed once
        QTimer::singleShot(0, button, [button] {
            button->setEnabled(true);
            button->click();
        });
    }
    void Import(TMainForm& form) { form.findChild<QAction*>("Import")->trigger(); }

    QTimer answer;
    std::vector<std::string> boxes;
};

TEST_F(ImportCommandTest, ImportedJigsawsAppearOnTheOpeningScreen) {
    const std::string old = PathOf(temp, "old");
    ASSERT_TRUE(Samples::MakeJigsaw(old + "/owl.jsm", Samples::Cut(12, 1, "Owl")).Ok());
    ASSERT_TRUE(
        Samples::MakeJigsaw(old + "/Animals_03c/tree.jsm", Samples::Cut(12, 2, "Tree")).Ok());
    auto form = Show();
    QApplication::processEvents();
    AnswerAll(old);
    Import(*form);

    EXPECT_EQ(boxes, std::vector<std::string>{"Import operation completed."});
    const std::string jigsaws = DataFile("Jigsaws/");
    const std::string owl = jigsaws + "Imported jigsaws/owl.jsm";
    EXPECT_TRUE(fs::exists(owl));
    // The opening screen was built again and shows them.
    EXPECT_NE(form->JigFolders()->FindNodeOfPath(owl), nullptr);
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(jigsaws))
        if (entry.path().filename() == "Animals_03c_tree.jsm") {
            ++found;
            EXPECT_NE(form->JigFolders()->FindNodeOfPath(entry.path().string()), nullptr);
        }
    EXPECT_EQ(found, 1);
    form->close();
}

TEST_F(ImportCommandTest, WhilePlayingItAsksForTheOpeningScreen) {
    const std::string jigsaw = PathOf(temp, "Owl.jsm");
    ASSERT_TRUE(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 1, "Owl")).Ok());
    auto form = ShowForPlay();
    form->OpenFile(jigsaw);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    AnswerAll(PathOf(temp, "nowhere"));
    Import(*form);
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "You need to be in the opening screen to perform this function. Please "
                         "return to that screen and try again."});
    EXPECT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    form->close();
}

} // namespace
