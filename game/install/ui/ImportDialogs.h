#pragma once

#include "game/install/Import.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Message boxes of the import dialogs; tests answer them without a window.
struct TImportPrompts {
    std::function<void(QWidget* parent, const QString& text)> Inform;
    std::function<void(QWidget* parent, const QString& text)> Warn;
    std::function<bool(QWidget* parent, const QString& text)> Ask;
    static TImportPrompts Boxes();
};

// Lists the planned copies and performs them on Start; Cancel stops before
// the next file.
class TCopyJigsawsDlg : public QDialog {
  public:
    TCopyJigsawsDlg(Import::TPlan plan, std::string jigsawsFolder, TImportPrompts prompts,
                    QWidget* parent = nullptr);

    // After the run, for the opening screen's folder tree.
    std::function<void()> RebuildTree;
    const Import::TImportResult& Result() const { return FResult; }

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* StopBtn = nullptr;

  protected:
    void reject() override;

  private:
    void StartClick();

    Import::TPlan FPlan;
    std::string FJigsawsFolder;
    TImportPrompts FPrompts;
    Import::TImportResult FResult;
    bool FRunning = false;
    bool FStop = false;
};

// Chooses where to look (the older game under Wine, a typed folder) and
// searches there.
class TImportJigsawsDlg : public QDialog {
  public:
    TImportJigsawsDlg(std::string jigsawsFolder, const std::vector<std::string>& winePrefixes,
                      TImportPrompts prompts, QWidget* parent = nullptr);

    std::function<void()> RebuildTree;
    // Shows the copy dialog of a plan; by default a modal TCopyJigsawsDlg.
    std::function<void(TCopyJigsawsDlg& dialog)> RunCopy;

    QCheckBox* CheckBox1 = nullptr;
    QLabel* GamePathLabel = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLineEdit* ImportEdit = nullptr;
    QPushButton* FolderBtn1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void SearchClick();

  private:
    void FolderClick();

    std::string FJigsawsFolder;
    std::string FGameFolder;
    TImportPrompts FPrompts;
};
