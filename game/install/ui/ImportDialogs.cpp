/*
 * Runs the installer's two dialogs for importing jigsaws from elsewhere and shows their messages
 * through TImportPrompts callbacks, which Boxes fills with standard Qt boxes. TImportJigsawsDlg
 * collects up to two source folders, has Import::SearchFolder fill one plan from them and hands
 * that plan to a TCopyJigsawsDlg through RunCopy. TCopyJigsawsDlg lists the plan and, on Start,
 * runs the whole import inside its click handler. The run's callbacks update the label and
 * progress bar, ask whether to go on after a failed file, and pump events so a Cancel can be seen.
 */
#include "game/install/ui/ImportDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Each box is titled with the application's display name; Ask is true only for Yes.
TImportPrompts TImportPrompts::Boxes() {
    TImportPrompts p;
    p.Inform = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
    };
    p.Warn = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QApplication::applicationDisplayName(), text);
    };
    p.Ask = [](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    return p;
}

TCopyJigsawsDlg::TCopyJigsawsDlg(Import::TPlan plan, std::string jigsawsFolder,
                                 TImportPrompts prompts, QWidget* parent)
    : QDialog(parent), FPlan(std::move(plan)), FJigsawsFolder(std::move(jigsawsFolder)),
      FPrompts(std::move(prompts)) {
    setWindowTitle("Importing jigsaws...");
    setMinimumSize(500, 310);
    Label1 = new QLabel(QString("Press Start to import the following %1 jigsaws:")
                            .arg(static_cast<qulonglong>(FPlan.size())),
                        this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    for (const Import::TPlanItem& item : FPlan)
        lines << Text(Import::PlanLine(item));
    Memo1->setPlainText(lines.join('\n'));
    ProgressBar = new QProgressBar(this);
    // The bar counts files, so its maximum is the number of planned jigsaws.
    ProgressBar->setMaximum(static_cast<int>(FPlan.size()));
    ProgressBar->hide();
    StartBtn = new QPushButton("Start", this);
    StopBtn = new QPushButton("Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StartBtn);
    buttons->addWidget(StopBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Memo1, 1);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
    connect(StartBtn, &QPushButton::clicked, this, [this] { StartClick(); });
    connect(StopBtn, &QPushButton::clicked, this, [this] { reject(); });
}

void TCopyJigsawsDlg::reject() {
    // While copying, Cancel (or closing the window) stops before the next
    // file; the run then closes the window itself.
    if (FRunning) {
        FStop = true;
        return;
    }
    QDialog::reject();
}

void TCopyJigsawsDlg::StartClick() {
    // Start is never enabled again, and the dialog accepts when the run ends.
    StartBtn->setEnabled(false);
    ProgressBar->show();
    // Set before the run so that a Cancel handled during it only asks for a stop.
    FRunning = true;
    Import::TImportRun run;
    // Perform is called from this click handler, so this callback processes pending events to let
    // clicks and repaints through before it reports whether a stop was asked.
    run.StopRequested = [this] {
        QApplication::processEvents();
        return FStop;
    };
    run.Progress = [this](size_t index, const std::string& source) {
        Label1->setText(Text(source));
        ProgressBar->setValue(static_cast<int>(index));
    };
    // The third argument, the reason for the failure, is not shown to the user.
    run.KeepTrying = [this](const std::string& source, const std::string& target,
                            const std::string&) {
        return FPrompts.Ask(this, QString("A jigsaw file could not be imported from %1 to %2. Do "
                                          "you wish to keep trying to import the jigsaws?")
                                      .arg(Text(source), Text(target)));
    };
    FResult = run.Perform(FPlan, FJigsawsFolder);
    FRunning = false;
    // The bar is filled whether the run finished or stopped.
    ProgressBar->setValue(ProgressBar->maximum());
    FPrompts.Inform(this, Text(Import::OutcomeText(FResult.Outcome)));
    accept();
    // Runs after the dialog has accepted, whatever the outcome.
    if (RebuildTree)
        RebuildTree();
}

TImportJigsawsDlg::TImportJigsawsDlg(std::string jigsawsFolder,
                                     const std::vector<std::string>& winePrefixes,
                                     TImportPrompts prompts, QWidget* parent)
    : QDialog(parent), FJigsawsFolder(std::move(jigsawsFolder)),
      FGameFolder(Import::FindOlderGame(winePrefixes)), FPrompts(std::move(prompts)) {
    setWindowTitle("Import jigsaws from other games");
    auto* text = new QLabel(
        "Press Search to search for jigsaws from other versions\nof this game from the following "
        "selected locations.\n\nIf you know you have jigsaws in another location, you can\nenter "
        "the location manually in the box provided.",
        this);
    CheckBox1 = new QCheckBox("Search an older game", this);
    CheckBox1->setObjectName("CheckBox1");
    // The first box stays disabled and unchecked unless FindOlderGame returned a folder from the
    // given Wine prefixes.
    CheckBox1->setEnabled(false);
    GamePathLabel = new QLabel(this);
    if (!FGameFolder.empty()) {
        CheckBox1->setEnabled(true);
        CheckBox1->setChecked(true);
        CheckBox1->setText("Search older game found at:");
        GamePathLabel->setText(QDir::toNativeSeparators(Text(FGameFolder)));
    }
    CheckBox2 = new QCheckBox("Search the following folder:", this);
    ImportEdit = new QLineEdit(this);
    FolderBtn1 = new QPushButton("...", this);
    FolderBtn1->setToolTip("Browse for a folder");
    OKBtn = new QPushButton("&Search", this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    auto* grid = new QGridLayout;
    grid->addWidget(CheckBox1, 0, 0, 1, 2);
    grid->addWidget(GamePathLabel, 1, 0, 1, 2);
    grid->addWidget(CheckBox2, 2, 0, 1, 2);
    grid->addWidget(ImportEdit, 3, 0);
    grid->addWidget(FolderBtn1, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(FolderBtn1, &QPushButton::clicked, this, [this] { FolderClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    // By default the copy dialog is shown modally; RunCopy can be replaced after construction.
    RunCopy = [](TCopyJigsawsDlg& dialog) { dialog.exec(); };
}

void TImportJigsawsDlg::FolderClick() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Browse for a folder", ImportEdit->text());
    // Cancelling the browser unchecks the folder box even when a folder is already typed, so that
    // folder is not searched.
    if (folder.isEmpty()) {
        CheckBox2->setChecked(false);
        return;
    }
    // Shown with native separators; SearchClick turns them back into "/" and trims blanks.
    ImportEdit->setText(QDir::toNativeSeparators(folder));
    CheckBox2->setChecked(true);
}

void TImportJigsawsDlg::SearchClick() {
    // A folder that cannot be created is reported, but the search still runs.
    if (const std::string failed = Import::PrepareFolders(FJigsawsFolder); !failed.empty())
        FPrompts.Warn(this, QString("Folder %1 could not be created. The disk may be full, "
                                    "read-only or unmounted.")
                                .arg(Text(failed)));
    Import::TPlan plan;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both searches fill the same plan, the older game first.
    if (CheckBox1->isChecked() && !FGameFolder.empty())
        Import::SearchFolder(FGameFolder, FJigsawsFolder, plan);
    const std::string typed =
        QDir::fromNativeSeparators(ImportEdit->text().trimmed()).toStdString();
    if (CheckBox2->isChecked())
        Import::SearchFolder(typed, FJigsawsFolder, plan); // a missing folder adds nothing
    QApplication::restoreOverrideCursor();
    // With nothing found, the search dialog stays open so another folder can be tried.
    if (plan.empty()) {
        FPrompts.Inform(this, "Sorry, no jigsaws were found.");
        return;
    }
    // The copy dialog is a child of this one and takes the plan by move; this dialog then accepts
    // whatever the copy's outcome.
    TCopyJigsawsDlg copy(std::move(plan), FJigsawsFolder, FPrompts, this);
    copy.RebuildTree = RebuildTree;
    RunCopy(copy);
    accept();
}
