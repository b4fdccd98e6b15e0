#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// "About this jigsaw": the open jigsaw's title, creator, size, making and
// progress, and its description. The description's menu edits the title,
// creator and description.
class TAboutJigDlg : public TSkinDialog {
  public:
    struct TInfo {
        QString Title, Creator, PiecesText, CreatedText, SolvedText, Notes;
    };

    explicit TAboutJigDlg(QWidget* parent = nullptr);

    // Reads what the window shows (again after an edit).
    std::function<TInfo()> Read;
    // "Edit...": the information dialog on this jigsaw.
    std::function<void()> EditInformation;

    void Fill();
    void Execute();

    QLabel* TitleName = nullptr;
    QLabel* CreatorName = nullptr;
    QLabel* PuzzleStats = nullptr;
    QLabel* CreationStats = nullptr;
    QLabel* JigStatus = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* ABoutJigPopup = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Edit1 = nullptr;
    QAction* Selectall1 = nullptr;
    QPushButton* OKBtn = nullptr;

    void Edit1Click();
    // Copy follows the memo's selection.
    void UpdatePopup();
};
