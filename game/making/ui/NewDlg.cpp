/*
 * Collects the title, creator, description and background choice for a jigsaw, then has the maker
 * write it to a .jsm file. Prefill and SetMaker load the dialog before it runs. In
 * information-only mode OK closes with Yes. Otherwise it asks ChooseFile for a path, insists the
 * file stays in the prefilled folder, and calls SaveAs, which writes through the maker and accepts
 * only on success. ChooseFile, ChooseColour and ShowMessage are replaceable hooks that the
 * constructor sets to Qt dialogs.
 */
#include "game/making/ui/NewDlg.h"

#include "game/format/JigsawReader.h"
#include "game/widgets/ui/WidgetHints.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

namespace {

// Longest title and creator kept: the line edits stop typing at this length, and Title and Creator
// cut to it again when read.
constexpr int TextRoom = 64;
// Longest description kept, enforced by MemoChanged while typing and by Notes when read.
constexpr int NotesRoom = 1024;

// Save dialog filters in order; the chosen one reaches the maker as a 1-based index, so the plain
// "Jigsaws" filter is 1 and "(v1)" is 4.
const char* const SaveFilters[] = {"Jigsaws (*.jsm)", "Jigsaws (v3) (*.jsm)",
                                   "Jigsaws (v2) (*.jsm)", "Jigsaws (v1) (*.jsm)"};

const char* const FolderMessage =
    "Please do not change the folder. Jigsaws should be saved in the game's jigsaw folder so "
    "that the game can find them.\n\nPlease save again.";

// Turns a folder into a comparable form. A path ending in a separator has no file name, so its
// parent is taken: "/data/jigsaws/" becomes "/data/jigsaws", which matches the parent of
// "/data/jigsaws/a.jsm". weakly_canonical resolves links and dots for the part that exists; if it
// fails, a purely lexical normal form is used instead.
std::filesystem::path SameFolder(std::filesystem::path folder) {
    if (!folder.has_filename())
        folder = folder.parent_path();
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    return error ? folder.lexically_normal() : canonical;
}

} // namespace

TNewDlg::TNewDlg(QWidget* parent) : TSkinDialog(parent, 2100) {
    setObjectName("NewDlg");
    setWindowTitle("Information about jigsaw");
    EditTitle = new QLineEdit(this);
    EditTitle->setObjectName("EditTitle");
    EditTitle->setMaxLength(TextRoom);
    SetHint(EditTitle, "|Enter a suitable title for the jigsaw");
    EditCreator = new QLineEdit(this);
    EditCreator->setObjectName("EditCreator");
    EditCreator->setMaxLength(TextRoom);
    SetHint(EditCreator, "|Enter your name");
    PuzzleStats = new QLabel(this);
    PuzzleStats->setObjectName("PuzzleStats");
    CreationStats = new QLabel(this);
    CreationStats->setObjectName("CreationStats");
    NotesEdit = new QPlainTextEdit(this);
    NotesEdit->setObjectName("Memo1");
    // Every edit runs the length limit in MemoChanged.
    connect(NotesEdit, &QPlainTextEdit::textChanged, this, [this] { MemoChanged(); });

    ColorRadio = new QGroupBox("Background", this);
    ColorRadio->setObjectName("ColorRadio");
    ColorButtons = new QButtonGroup(this);
    auto* colours = new QVBoxLayout(ColorRadio);
    const char* const captions[] = {"Current", "Matching", "Contrasting", "Other..."};
    // Button ids are the caption indices 0 to 3, which Information and the click handler cast to
    // and from TBackgroundChoice.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(captions[i], ColorRadio);
        radio->setObjectName(QString("ColorRadio%1").arg(i));
        ColorButtons->addButton(radio, i);
        colours->addWidget(radio);
    }
    // Contrasting is the choice until the user picks another.
    ColorButtons->button(int(TBackgroundChoice::Contrasting))->setChecked(true);
    // Only "Other..." reacts on click: it opens ChooseColour seeded with the last colour picked.
    // If there is no chooser or it is cancelled, the selection falls back to Contrasting, not to
    // whatever was checked before, and FOtherColour stays unchanged.
    connect(ColorButtons, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != int(TBackgroundChoice::Other))
            return;
        TColor colour = FOtherColour;
        if (!ChooseColour || !ChooseColour(colour)) {
            ColorButtons->button(int(TBackgroundChoice::Contrasting))->setChecked(true);
            return;
        }
        FOtherColour = colour;
    });

    OKBtn = new QPushButton("&Save", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    SetHint(OKBtn, "|Save the information");
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    auto* form = new QFormLayout;
    form->addRow("Title:", EditTitle);
    form->addRow("Creator:", EditCreator);
    form->addRow(PuzzleStats);
    form->addRow(CreationStats);
    form->addRow("Description:", NotesEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ColorRadio);
    layout->addLayout(buttons);

    // Default file chooser: path goes in as the offered file and comes back as the chosen one; on
    // false, path and filter are left as they were.
    ChooseFile = [this](QString& path, int& filter) {
        QFileDialog dialog(this, "Save New Jigsaw", path);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("jsm");
        QStringList filters;
        for (const char* f : SaveFilters)
            filters << f;
        dialog.setNameFilters(filters);
        dialog.selectFile(path);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().first();
        // indexOf gives 0 to 3 for a known filter, so the result is 1 to 4; an unmatched filter
        // gives -1, which max turns into 1.
        filter = std::max<int>(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
        return true;
    };
    // Default colour chooser. TColor keeps red in the low byte, green in the next and blue in the
    // third; an invalid QColor means the dialog was cancelled.
    ChooseColour = [this](TColor& colour) {
        const QColor chosen = QColorDialog::getColor(
            QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF), this);
        if (!chosen.isValid())
            return false;
        colour = RGB(chosen.red(), chosen.green(), chosen.blue());
        return true;
    };
    ShowMessage = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };
}

void TNewDlg::Prefill(const std::string& title, const std::string& folder,
                      const std::string& creator, const std::string& notes,
                      const std::string& existingFile) {
    EditTitle->setText(QString::fromStdString(title));
    EditCreator->setText(QString::fromStdString(creator));
    NotesEdit->setPlainText(QString::fromStdString(notes));
    FFolder = folder;
    FExisting = existingFile;
    // Cleared so a path from an earlier run is not reported after this one.
    FSavedPath.clear();
}

void TNewDlg::SetMaker(const TJigsawMaker* maker, const QString& puzzleStats,
                       const QString& creationStats) {
    FMaker = maker;
    PuzzleStats->setText(puzzleStats);
    CreationStats->setText(creationStats);
}

void TNewDlg::SetInfoOnly(bool infoOnly) {
    FInfoOnly = infoOnly;
    ColorRadio->setVisible(!infoOnly);
}

std::string TNewDlg::Title() const {
    return EditTitle->text().left(TextRoom).toStdString();
}

std::string TNewDlg::Creator() const {
    return EditCreator->text().left(TextRoom).toStdString();
}

std::string TNewDlg::Notes() const {
    return NotesEdit->toPlainText().left(NotesRoom).toStdString();
}

// The description holds at most 1024 characters.
void TNewDlg::MemoChanged() {
    const QString text = NotesEdit->toPlainText();
    if (text.size() <= NotesRoom)
        return;
    // setPlainText fires textChanged again; that nested call finds the text within the limit and
    // returns at once.
    NotesEdit->setPlainText(text.left(NotesRoom));
    // setPlainText leaves the cursor at the start, so it is moved back to the end where typing was
    // going on.
    NotesEdit->moveCursor(QTextCursor::End);
}

// A title may hold characters a file name cannot: they become "_".
QString TNewDlg::OfferedName(const QString& title) {
    QString name = title.trimmed();
    for (QChar& c : name)
        if (c == '/' || c == '\\' || c.unicode() < 32)
            c = '_';
    // Example: "  A/B " trims to "A/B" and becomes "A_B.jsm"; a blank title, "." or ".." becomes
    // "Untitled.jsm".
    if (name.isEmpty() || name == "." || name == "..")
        name = "Untitled";
    return name + ".jsm";
}

TNewJigsawInfo TNewDlg::Information() const {
    TNewJigsawInfo info;
    info.Title = Title();
    info.Creator = Creator();
    info.Notes = Notes();
    // checkedId is -1 when no button is checked; that falls back to id 0, the "Current" button.
    info.Background = TBackgroundChoice(std::max(0, ColorButtons->checkedId()));
    info.OtherColour = FOtherColour;
    return info;
}

void TNewDlg::OKBtnClick() {
    // Information-only edits write no file: the dialog ends with Yes and the fields stay readable
    // through Title, Creator, Notes and Information.
    if (FInfoOnly) {
        done(Yes);
        return;
    }
    std::error_code error;
    // An existing file that is still on disk is offered as it is, so saving an edited jigsaw
    // replaces it; otherwise the folder, which ends in a separator, is joined with a name made
    // from the typed title.
    QString path = !FExisting.empty() && std::filesystem::exists(FExisting, error)
                       ? QString::fromStdString(FExisting)
                       : QString::fromStdString(FFolder) + OfferedName(EditTitle->text());
    // Starts at the first filter in case a replaced chooser leaves it unchanged.
    int filter = 1;
    // Cancelling the chooser keeps this dialog open.
    if (!ChooseFile || !ChooseFile(path, filter))
        return;
    // A name typed without an extension gets ".jsm" here too, whatever chooser is in use.
    if (std::filesystem::path(path.toStdString()).extension().empty())
        path += ".jsm";
    const std::filesystem::path chosen = std::filesystem::path(path.toStdString()).parent_path();
    // The file must go into the prefilled folder; otherwise the message asks to save again and the
    // dialog stays open without writing.
    if (SameFolder(chosen) != SameFolder(std::filesystem::path(FFolder))) {
        if (ShowMessage)
            ShowMessage(FolderMessage);
        return;
    }
    // The dialog closes only once the file is written; a failed save leaves it open after the
    // error message.
    if (SaveAs(path, filter))
        accept();
}

bool TNewDlg::SaveAs(const QString& path, int filter) {
    // Without a maker nothing is written and no message is shown.
    if (!FMaker)
        return false;
    TNewJigsawInfo info = Information();
    info.SaveFilter = filter;
    // A fresh data folder may not have its jigsaw folder yet.
    std::error_code error;
    // Errors here are ignored; if the folder is still missing, Save fails and its message is
    // shown.
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path(),
                                        error);
    const TFileResult result = FMaker->Save(path.toStdString(), info);
    if (!result.Ok()) {
        if (ShowMessage)
            ShowMessage(QString::fromStdString(result.Message));
        return false;
    }
    // A game saved from the jigsaw this file held before would resume the
    // old pieces under the new jigsaw's name.
    std::filesystem::remove(SavedGamePath(path.toStdString()), error);
    // Set only after a successful write, so SavedPath stays empty after a failed or cancelled
    // save.
    FSavedPath = path.toStdString();
    return true;
}
