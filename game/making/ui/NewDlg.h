#pragma once

#include "game/making/JigsawMaker.h"
#include "game/widgets/ui/SkinDialog.h"

#include <QString>
#include <functional>
#include <string>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Information about jigsaw": names the new jigsaw and saves it into the
// folder of the jigsaw tree that it was prefilled with. For a jigsaw whose
// information alone is edited, OK only closes with Yes.
class TNewDlg : public TSkinDialog {
  public:
    // The result of an information-only edit.
    static constexpr int Yes = 6;

    explicit TNewDlg(QWidget* parent = nullptr);

    // Title, the folder to save in (with a separator at the end), creator
    // and description; an existing file (editing a jigsaw) is offered as it
    // is.
    void Prefill(const std::string& title, const std::string& folder, const std::string& creator,
                 const std::string& notes, const std::string& existingFile = {});
    // The maker whose cut is saved, and its "%d pieces ..." and "Created ..."
    // lines.
    void SetMaker(const TJigsawMaker* maker, const QString& puzzleStats,
                  const QString& creationStats);
    // Information only: OK closes with Yes and the background is hidden.
    void SetInfoOnly(bool infoOnly);

    // The save dialog: the path chosen and the 1-based filter index; false
    // when cancelled. A file dialog unless replaced.
    std::function<bool(QString& path, int& filter)> ChooseFile;
    // The colour dialog of "Other..."; false when cancelled.
    std::function<bool(TColor& colour)> ChooseColour;
    // Messages (the folder message and write errors); a message box unless
    // replaced.
    std::function<void(const QString& text)> ShowMessage;

    // After a successful save: the file written and the creator typed.
    const std::string& SavedPath() const { return FSavedPath; }
    std::string Creator() const;
    std::string Title() const;
    std::string Notes() const;
    // The file name offered for a title: the trimmed title plus ".jsm".
    static QString OfferedName(const QString& title);

    QLineEdit* EditTitle = nullptr;
    QLineEdit* EditCreator = nullptr;
    QLabel* PuzzleStats = nullptr;
    QLabel* CreationStats = nullptr;
    QPlainTextEdit* NotesEdit = nullptr;
    QGroupBox* ColorRadio = nullptr;
    QButtonGroup* ColorButtons = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void OKBtnClick();
    TNewJigsawInfo Information() const;

  private:
    void MemoChanged();
    bool SaveAs(const QString& path, int filter);

    const TJigsawMaker* FMaker = nullptr;
    std::string FFolder, FExisting, FSavedPath;
    TColor FOtherColour = 0;
    bool FInfoOnly = false;
};
