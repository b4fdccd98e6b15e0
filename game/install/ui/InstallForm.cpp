/*
 * Runs the installer window that also serves as the installer's view (TInstallView) for pictures,
 * progress, pauses and cancelling. The folder constructor wraps InstallPack in a TRun, and the
 * general constructor builds the widgets. On its first showing the window centres itself and
 * queues InstallJigsaws, which runs FRun to the end inside the event loop and then accepts. During
 * the run the installer calls back ShowPicture, ShowProgress and WaitUntil, and polls
 * CancelRequested, which Cancel, Escape and closing set only after a Yes. The JigsawInstallation
 * functions connect the main window's hooks and its pending-install flag to this window.
 */
#include "game/install/ui/InstallForm.h"

#include "game/install/InstallMarker.h"
#include "game/install/PackJigsaw.h"
#include "game/install/PreviewFit.h"
#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/widgets/ui/DialogFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int BoxWidth = 360;
constexpr int BoxHeight = 270;

const char* const CancelQuestion =
    "If you cancel now, some jigsaws will not be installed. Cancel now?";

} // namespace

TInstallForm::TInstallForm(std::string packFolder, std::string jigsawsFolder, QWidget* parent)
    : TInstallForm(
          "Installing the jigsaws...",
          [pack = std::move(packFolder), jigsaws = std::move(jigsawsFolder)](TInstallForm& form) {
              // The folders are moved into the lambda, so they stay alive as long as the form
              // holds FRun.
              form.InstallPack(pack, jigsaws);
          },
          parent) {}

TInstallForm::TInstallForm(const QString& caption, TRun run, QWidget* parent)
    : QDialog(parent), FRun(std::move(run)) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    PreviewPanel = new QFrame(this);
    PreviewPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PreviewBox = new QWidget(PreviewPanel);
    PreviewBox->setFixedSize(BoxWidth, BoxHeight);
    // Paint events of the box go to eventFilter, which draws FPreview in place of the box's own
    // painting.
    PreviewBox->installEventFilter(this);
    auto* panelLayout = new QVBoxLayout(PreviewPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(PreviewBox);

    StatusLabel = new QLabel("Initializing...", this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    CountLabel = new QLabel("Jigsaws: 1", this);
    DontPauseBox = new QCheckBox("Don't pause", this);
    DontPauseBox->setToolTip("Don't pause between showing jigsaws");
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setToolTip("Stop installing jigsaws");
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });

    auto* row = new QHBoxLayout;
    row->addWidget(CountLabel);
    row->addStretch();
    row->addWidget(DontPauseBox);
    row->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PreviewPanel, 0, Qt::AlignHCenter);
    layout->addWidget(StatusLabel);
    layout->addWidget(ProgressBar);
    layout->addLayout(row);
    // Never smaller than its contents; wider where the title needs it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Only resets FInstalling, so nothing is drawn before the run starts.
    FormCreate();
}

void TInstallForm::FormCreate() {
    FInstalling = false;
}

void TInstallForm::showEvent(QShowEvent* event) {
    // Fitted on every showing, but FShown lets only the first showing start the installation.
    DialogFit::Fit(*this);
    QDialog::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TInstallForm::FormShow() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window in the primary screen's usable area, which leaves out panels and
        // docks.
        move(area.center() - rect().center());
    }
    // Runs once the window is on screen, from the event loop.
    QTimer::singleShot(0, this, [this] { InstallJigsaws(); });
}

void TInstallForm::InstallJigsaws() {
    FRunning = true;
    FInstalling = true;
    // The whole installation runs inside this call; the window stays responsive only through the
    // installer's ProcessMessages and WaitUntil calls, and FRunning makes closing and Escape ask
    // about cancelling instead of closing.
    FRun(*this);
    FInstalling = false;
    // Frees the last picture, and FInstalling being false already keeps the box blank.
    FPreview = QImage();
    FRunning = false;
    // Ends the form's exec, so RunInstallation returns the outcome.
    accept();
}

void TInstallForm::InstallPack(const std::string& packFolder, const std::string& jigsawsFolder) {
    TPackInstaller installer(*this, packFolder, jigsawsFolder);
    // Copies the hook as it is now, so setting SetInstallingState later has no effect on this run.
    installer.SetInstallingState = SetInstallingState;
    // Captures the installer by reference, which is valid because the installer outlives this
    // call. The window hides before the hooks run, RunEnded is skipped once StopForEnd was called,
    // and a folder opens only when there is a sub-folder and a non-empty target.
    installer.InstallEnded = [this, &installer](TInstallOutcome outcome) {
        hide();
        if (RunEnded && !FEnding)
            RunEnded(outcome);
        if (RebuildTree)
            RebuildTree();
        if (installer.HasSubFolder() && OpenFolderNode && !installer.LastTargetFolder().empty())
            OpenFolderNode(installer.LastTargetFolder());
    };
    // Kept for Outcome() and Installed() after exec returns.
    FOutcome = installer.InstallJigsaws();
    FInstalled = installer.Installed();
}

void TInstallForm::StopForEnd() {
    // FEnding also makes ShowMessage return at once and keeps RunEnded from running, so the
    // pending flag stays set.
    FEnding = true;
    FCancel = true;
}

void TInstallForm::CancelClick() {
    if (FCancel)
        return; // asked and answered already
    // A nested event loop, so the installation stays paused while the question is open.
    QMessageBox box(QMessageBox::Question, windowTitle(), CancelQuestion,
                    QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() == QMessageBox::Yes)
        FCancel = true;
}

void TInstallForm::closeEvent(QCloseEvent* event) {
    if (FRunning) {
        // The installation closes the window itself; closing meanwhile is a
        // request to cancel.
        event->ignore();
        // Ignoring the event keeps the window open, and the installation closes it when it
        // returns.
        CancelClick();
        return;
    }
    QDialog::closeEvent(event);
}

// Reached through Escape, among other paths.
void TInstallForm::reject() {
    if (FRunning)
        CancelClick();
    else
        QDialog::reject();
}

bool TInstallForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PreviewBox && event->type() == QEvent::Paint) {
        // Returning true keeps the box from also painting itself.
        PaintPreview();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TInstallForm::PaintPreview() {
    QWidget* box = PreviewBox;
    QPainter painter(box);
    // The background is filled on every paint, so the box stays blank between pictures and after
    // the run.
    painter.fillRect(box->rect(), palette().color(QPalette::Window));
    if (!FInstalling || FPreview.isNull())
        return;
    const QSize size = FPreview.size();
    // Centred: a 300x270 image in the 360x270 box is drawn at (30, 0).
    painter.drawImage(
        QPoint((box->width() - size.width()) / 2, (box->height() - size.height()) / 2), FPreview);
}

void TInstallForm::ShowMessage(TMsgKind kind, const std::string& text) {
    if (FEnding)
        return; // no one is left to answer it
    // Inside the game the main window's boxes show it, as every other message.
    if (Messages::HasHandler()) {
        Messages::Show(kind, text);
        return;
    }
    QMessageBox box(this);
    // Errors get their own title and icon, and other kinds use the window's title with no icon.
    box.setWindowTitle(kind == TMsgKind::Error ? "Error" : windowTitle());
    box.setIcon(kind == TMsgKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void TInstallForm::ShowPicture(const TMyBitmap* picture) {
    FPreview = QImage();
    // A null or empty picture leaves FPreview null, which blanks the box on the next paint.
    if (picture && picture->Width() > 0 && picture->Height() > 0) {
        // Resampled once to the size it is drawn at, so repaints are cheap.
        const TRect place =
            InstallPreviewRect(picture->Width(), picture->Height(), BoxWidth, BoxHeight);
        TMyBitmap small;
        TPackJigsaw::Shrink(*picture, place.Width(), place.Height(), small);
        // The QImage only wraps small's pixels, so copy() is needed because small is destroyed at
        // the end of the block.
        FPreview = QImage(small.Bits(), small.Width(), small.Height(), small.Stride(),
                          QImage::Format_RGB32)
                       .copy();
    }
    PreviewBox->update();
}

void TInstallForm::ShowProgress(const std::string& status, int percent, const std::string& count) {
    StatusLabel->setText(QString::fromStdString(status));
    ProgressBar->setValue(percent);
    CountLabel->setText(QString::fromStdString(count));
}

void TInstallForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TInstallForm::WaitUntil(int64_t deadlineMs, bool handleMessages) {
    for (int64_t now = InstallClockMs(); now < deadlineMs; now = InstallClockMs()) {
        // Slices of at most 20 ms: with 45 ms left, events run for up to 20 ms and then it sleeps
        // 10 ms; with 5 ms left, both use 5. The clock is read again after each slice.
        const int slice = int(std::min<int64_t>(deadlineMs - now, 20));
        if (handleMessages)
            QCoreApplication::processEvents(QEventLoop::AllEvents, slice);
        QThread::msleep(static_cast<unsigned long>(std::min(slice, 10)));
    }
}

bool TInstallForm::DontPause() {
    return DontPauseBox->isChecked();
}

void TInstallForm::SetDontPause(bool on) {
    DontPauseBox->setChecked(on);
}

void TInstallForm::FolderCreated() {
    if (RebuildTree)
        RebuildTree();
}

namespace JigsawInstallation {

bool InstallPendingAtFirstShow(bool newInstallv722) {
    // Install is pending exactly when the flag is set.
    return newInstallv722;
}

TInstallOutcome RunInstallation(QWidget* parent, bool& newInstallv722, const THooks& hooks) {
    TInstallForm form(Folders::ProgramFolder() + "Jigsaws/", Folders::JigsawsFolder(), parent);
    form.SetInstallingState = hooks.SetInstallingState;
    form.RebuildTree = hooks.RebuildTree;
    form.OpenFolderNode = hooks.OpenFolderNode;
    // Cleared before the closing message, so that a game ended while the
    // message shows does not install everything again at its next start.
    form.RunEnded = [&newInstallv722](TInstallOutcome outcome) {
        // A failed run leaves the flag set, so the next start tries again.
        if (outcome != TInstallOutcome::Failed)
            newInstallv722 = false;
    };
    form.exec();
    return form.Outcome();
}

void ReinstallClick(QWidget* parent, bool onOpeningScreen, bool& newInstallv722,
                    const THooks& hooks) {
    if (!onOpeningScreen) {
        QMessageBox::information(parent, QApplication::applicationDisplayName(),
                                 "You need to be in the opening screen to perform this function. "
                                 "Please return to that screen and try again.");
        return;
    }
    const auto answer =
        QMessageBox::question(parent, QApplication::applicationDisplayName(),
                              "Press 'Yes' to reinstall the jigsaws supplied with this game.",
                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Set before the run, so that a failed run or a game ended during it leaves the reinstall
    // pending.
    newInstallv722 = true;
    RunInstallation(parent, newInstallv722, hooks);
}

bool CheckInstallMarker(bool onOpeningScreen, const THooks& hooks) {
    // Never checked away from the opening screen or while the left mouse button is held down.
    if (!onOpeningScreen || (QGuiApplication::mouseButtons() & Qt::LeftButton))
        return false;
    // Only a marker that Take finds leads to the rebuild and a true result.
    if (!InstallMarker::Take())
        return false;
    if (hooks.RebuildTree)
        hooks.RebuildTree();
    return true;
}

} // namespace JigsawInstallation
