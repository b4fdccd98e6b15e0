#pragma once

#include "game/install/InstallView.h"
#include "game/install/JigInstaller.h"

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// jiginstall's main form. It mirrors the game's installer window: the
// picture being installed, status, progress, count, "Don't pause" and
// Cancel; the run starts once the window is on screen and the window
// closes, ending the program, when the run is over.
class TJigInstallForm : public QWidget, public TInstallView {
  public:
    TJigInstallForm(TJigInstallArgs args, std::string programFolder, std::string dataFolder);
    ~TJigInstallForm() override;

    // Whether the run ended without being stopped.
    bool Succeeded() const { return FSucceeded; }

    // TInstallView
    void ShowMessage(TMsgKind kind, const std::string& text) override;
    void ShowPicture(const TMyBitmap* picture) override;
    void ShowProgress(const std::string& status, int percent, const std::string& count) override;
    void ProcessMessages() override;
    void WaitUntil(int64_t deadlineMs, bool handleMessages) override;
    bool CancelRequested() override { return FStop; }
    bool DontPause() override;
    void SetDontPause(bool on) override;

    QFrame* Panel1 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* NumLab = nullptr;
    QCheckBox* Faster = nullptr;
    QPushButton* BitBtn1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void Run();

    TJigInstallArgs FArgs;
    std::string FProgramFolder;
    std::string FDataFolder;
    std::unique_ptr<TJigInstaller> FInstaller; // the program's jigsaw object
    QImage FPreview;
    bool FShown = false;
    bool FRunning = false;
    bool FStop = false;
    bool FSucceeded = false;
};
