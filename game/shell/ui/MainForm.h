#pragma once

#include "game/board/FileResult.h"
#include "game/platform/Progress.h"
#include "game/shell/History.h"
#include "game/shell/ui/ErrorHandler.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class TBoardDrawing;
class TGui;
class TIniFile;
class TSkin;
class TPaintBox;
class TSplashForm;

// The game's one main window: the opening screen and the jigsaw board are
// drawn into PaintBox1, with the toolbar above and the tray bar and status
// line below. It owns the long-lived objects of the game.
class TMainForm : public QMainWindow, public TProgressSink {
    Q_OBJECT
  public:
    // arguments: the command line, the program first.
    explicit TMainForm(const QStringList& arguments = QCoreApplication::arguments(),
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // Configuration read and the window ready to work; false again from the
    // start of closing.
    bool Ready() const { return ready_; }
    TErrorHandler& ErrorHandler() { return errorHandler_; }
    TSplashForm* Splash() const { return splash_; }

    const THistory& History() const { return history_; }
    void AddToHistory(const std::string& file, const std::string& title);
    void RemoveFromHistory(const std::string& file);

    void ShowHelp(int context);
    // Moves a floating window back on screen when too little of it shows.
    static void KeepOnScreen(QWidget* window);
    // The status line shows the long part of a hint.
    void ShowHint(const QString& hint);
    QString StatusText() const;

    // Closes the game the normal way (configuration written) and ends the
    // event loop even under a modal dialog: the end of the session, a
    // terminating signal and Abort in the error box all come here.
    void CloseGame();

    TGui& Gui() { return *gui_; }
    TSkin& Skin() { return *skin_; }

    // Opens a jigsaw as a new game and shows it on the board: the pieces
    // scattered over the board view, on the background with the ghost
    // picture. Only the view; playing it comes with the mouse handling.
    TFileResult ShowJigsaw(const std::string& path);
    // The board image and its drawing while a jigsaw is shown; else null.
    TBoardDrawing* BoardDrawing();

    // Progress of long operations, shown in the status line.
    void ProgressStarted(const std::string& caption) override;
    void ProgressChanged(int percent) override;
    void ProgressHidden() override;
    void ProgressCaptionCleared() override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FormWindowStateChange();
    void Timer1Timer();

    void CreateComponents();
    QWidget* CreateStatusLine();
    void CreateHiddenImages();
    void CreateMenus();
    void UpdateHistoryMenu();
    void InstallMessageBoxes();
    void ReadWindowConfig();
    void WriteWindowConfig();
    void LetPendingEventsRun();
    void ResizeBoard();

    struct TBoardView;

    QStringList arguments_;
    std::unique_ptr<TGui> gui_;
    std::unique_ptr<TSkin> skin_;
    std::unique_ptr<TBoardView> board_;
    TErrorHandler errorHandler_;
    std::unique_ptr<TIniFile> config_;
    THistory history_;
    bool ready_ = false;
    bool shown_ = false;
    bool closed_ = false;
    // No stored position: the window goes to the middle of the screen.
    bool centred_ = false;

    QWidget* SpeedBar = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    QWidget* BoxBar = nullptr;
    QLabel* StatusLine = nullptr;
    QProgressBar* ProgBar = nullptr;
    QLabel* SolvedStatus = nullptr;
    QLabel* TimerStatus = nullptr;
    QFrame* AlarmPanel = nullptr;
    QWidget* TimPaintBox = nullptr;
    QWidget* CtrlPanel = nullptr;
    QWidget* LensPanel = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* MRUBreak = nullptr;
    std::array<QAction*, THistory::Count> MRU{};
    QTimer* Timer1 = nullptr;
    TSplashForm* splash_ = nullptr;
};

// The one main window, while it exists.
extern TMainForm* MainForm;
