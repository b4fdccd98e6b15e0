/*
 * Builds the jigsaw information dialog: selectable plain-text labels for the title, the creator,
 * two info lines and the status, a read-only description box with its own context menu, and a
 * Close button. Fill takes the shown values from the Read callback. Execute fills and then runs
 * the dialog modally. Edit calls EditInformation and then fills again, so edits show at once.
 */
#include "game/shell/ui/AboutJigDlg.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* Value(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text, so a title or description that holds markup characters shows them as typed.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TAboutJigDlg::TAboutJigDlg(QWidget* parent) : TSkinDialog(parent, 0) {
    setObjectName("AboutJigDlg");
    setWindowTitle("About this jigsaw");
    auto* information = new QGroupBox("Information", this);
    TitleName = Value(information, "TitleName");
    CreatorName = Value(information, "CreatorName");
    PuzzleStats = Value(information, "PuzzleStats");
    CreationStats = Value(information, "CreationStats");
    JigStatus = Value(information, "JigStatus");
    JigStatus->setWordWrap(true);
    // Nested so that the two info lines share the single Info row.
    auto* info = new QVBoxLayout;
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(PuzzleStats);
    info->addWidget(CreationStats);
    auto* form = new QFormLayout(information);
    form->addRow("Title:", TitleName);
    form->addRow("Creator:", CreatorName);
    form->addRow("Info:", info);
    form->addRow("Status:", JigStatus);

    auto* description = new QGroupBox("Description", this);
    Memo1 = new QPlainTextEdit(description);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    // The custom policy replaces the edit's own context menu with ABoutJigPopup.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* memo = new QVBoxLayout(description);
    memo->addWidget(Memo1);

    ABoutJigPopup = new QMenu(this);
    ABoutJigPopup->setObjectName("ABoutJigPopup");
    Copy1 = ABoutJigPopup->addAction("&Copy");
    Copy1->setObjectName("Copy1");
    Edit1 = ABoutJigPopup->addAction("&Edit...");
    Edit1->setObjectName("Edit1");
    Selectall1 = ABoutJigPopup->addAction("Select &All");
    Selectall1->setObjectName("Selectall1");
    connect(Copy1, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
    connect(Edit1, &QAction::triggered, this, [this] { Edit1Click(); });
    connect(Selectall1, &QAction::triggered, this, [this] {
        Memo1->setFocus();
        Memo1->selectAll();
    });
    // Copy's enabled state follows every change of selection.
    connect(Memo1, &QPlainTextEdit::copyAvailable, this, [this] { UpdatePopup(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdatePopup();
        // The request gives a point in the viewport's coordinates, so it is mapped from the
        // viewport.
        ABoutJigPopup->exec(Memo1->viewport()->mapToGlobal(at));
    });

    OKBtn = new QPushButton("Close", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(information);
    // Stretch 1 gives the description any extra height.
    layout->addWidget(description, 1);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 380);
    // Nothing is selected at first, so Copy starts disabled.
    UpdatePopup();
}

void TAboutJigDlg::UpdatePopup() {
    Copy1->setEnabled(Memo1->textCursor().hasSelection());
}

void TAboutJigDlg::Fill() {
    // Without a Read callback every field is cleared.
    const TInfo info = Read ? Read() : TInfo{};
    TitleName->setText(info.Title);
    CreatorName->setText(info.Creator);
    PuzzleStats->setText(info.PiecesText);
    CreationStats->setText(info.CreatedText);
    JigStatus->setText(info.SolvedText);
    Memo1->setPlainText(info.Notes);
    UpdatePopup();
}

void TAboutJigDlg::Edit1Click() {
    if (EditInformation)
        EditInformation();
    Fill();
}

void TAboutJigDlg::Execute() {
    // Filled before exec, so the dialog shows the current state each time it opens.
    Fill();
    exec();
}
