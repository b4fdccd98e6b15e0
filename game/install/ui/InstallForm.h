#pragma once

#include "game/install/InstallView.h"
#include "game/install/PackInstaller.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The installer window of the game and of jiginstall: shows each picture
// of a pack while it becomes a jigsaw, with progress, count, "Don't pause"
// and Cancel. It runs the installation as soon as it is on screen and
// closes when the installation returns.
class TInstallForm : public QDialog, public TInstallView {
  public:
    // Drives an installer with the window as its view; returns when the
    // installation is over.
    using TRun = std::function<void(TInstallForm& form)>;

    TInstallForm(const QString& caption, TRun run, QWidget* parent = nullptr);
    // The game's window over its supplied pack. The pack folder holds
    // "jiglist.txt"; folders end with a separator.
    TInstallForm(std::string packFolder, std::string jigsawsFolder, QWidget* parent = nullptr);

    // Passed to the installer (the board's installing state, the opening
    // screen's rebuild).
    std::function<void(bool installing)> SetInstallingState;
    std::function<void()> RebuildTree;
    // With a sub-folder, the opening screen opens the last target folder.
    std::function<void(const std::string& folder)> OpenFolderNode;
    // The run has ended (before its closing message).
    std::function<void(TInstallOutcome outcome)> RunEnded;

    TInstallOutcome Outcome() const { return FOutcome; }
    // The game is ending: stop after the current picture, say nothing more,
    // and leave the pending-installation setting as it is, so that the rest
    // installs at the next start.
    void StopForEnd();
    int Installed() const { return FInstalled; }

    // TInstallView
    void ShowMessage(TMsgKind kind, const std::string& text) override;
    void ShowPicture(const TMyBitmap* picture) override;
    void ShowProgress(const std::string& status, int percent, const std::string& count) override;
    void ProcessMessages() override;
    void WaitUntil(int64_t deadlineMs, bool handleMessages) override;
    bool CancelRequested() override { return FCancel; }
    bool DontPause() override;
    void SetDontPause(bool on) override;
    void FolderCreated() override;

    QWidget* PreviewBox = nullptr;
    QFrame* PreviewPanel = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* CountLabel = nullptr;
    QCheckBox* DontPauseBox = nullptr;
    QPushButton* CancelButton = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void CancelClick();
    void PaintPreview();
    void InstallJigsaws();
    void InstallPack(const std::string& packFolder, const std::string& jigsawsFolder);

    TRun FRun;
    QImage FPreview; // the picture at the size it is drawn
    bool FInstalling = false;
    bool FRunning = false;
    bool FShown = false;
    bool FCancel = false;
    bool FEnding = false;
    TInstallOutcome FOutcome = TInstallOutcome::Failed;
    int FInstalled = 0;
};

// What the main window calls to install the supplied pack ("Jigsaws" in the
// program folder) into the jigsaws folder.
namespace JigsawInstallation {

struct THooks {
    std::function<void(bool installing)> SetInstallingState;
    std::function<void()> RebuildTree;
    std::function<void(const std::string& folder)> OpenFolderNode;
};

// A first run installs the supplied jigsaws by itself: the first showing of
// the main window sets install pending from NewInstallv722.
bool InstallPendingAtFirstShow(bool newInstallv722);
// Shows the installer window modally over the supplied pack. A run that
// ends without a failure (also a cancelled one) clears newInstallv722.
TInstallOutcome RunInstallation(QWidget* parent, bool& newInstallv722, const THooks& hooks);
// The Tools menu's "Reinstall jigsaws...": only on the opening screen; asks,
// then sets newInstallv722 and runs the installation.
void ReinstallClick(QWidget* parent, bool onOpeningScreen, bool& newInstallv722,
                    const THooks& hooks);
// The one-second timer's look for the marker jiginstall leaves: on the
// opening screen with the left mouse button up, a marker makes the tree
// rebuild and is deleted. True when it did.
bool CheckInstallMarker(bool onOpeningScreen, const THooks& hooks);

} // namespace JigsawInstallation
