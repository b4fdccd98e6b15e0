#pragma once

#include "game/board/BoardHost.h"
#include "game/board/BoardInput.h"
#include "game/board/PlaySettings.h"
#include "game/format/FileResult.h"
#include "game/format/JigsawHeader.h"
#include "game/making/JigListTool.h"
#include "game/pieces/PieceTemplate.h"
#include "game/platform/Progress.h"
#include "game/shell/Config.h"
#include "game/shell/History.h"
#include "game/shell/ui/ErrorHandler.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class TBoardDrawing;
class TJigFolders;
class TJigNode;
class TOpeningMenus;
class TChooseMenu;
class QGridLayout;
class TJigPanel;
class TOpeningScreen;
class TBoardMenus;
class TGui;
class TJigsaw;
class TTrayBar;
class TIniFile;
class TSkin;
class TPaintBox;
class TSplashForm;
class TJigsawMaker;
class TGenerateDlg;
class TNewDlg;
class QImage;

// The game's one main window: the opening screen and the jigsaw board are
// drawn into PaintBox1, with the toolbar above and the tray bar and status
// line below. It owns the long-lived objects of the game, the board among
// them, and is the board's one way to the windows.
class TMainForm : public QMainWindow, public TProgressSink, public TBoardHost {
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
    // Sides of the board a bar docks on, as stored in the configuration.
    enum TBarSide { SideTop = 1, SideBottom = 2, SideLeft = 3, SideRight = 4 };
    // Docks the toolbar or the tray bar on a side; at the left or right its
    // row of buttons becomes a column.
    void DockBar(QWidget* bar, int side);
    int BarSide(const QWidget* bar) const;
    bool CaptureInProgress() const { return captureInProgress_; }
    // Plays history entry 1..8 from its folder on the opening screen.
    void MRU1Click(int entry);

    void ShowHelp(int context);
    // Moves a floating window back on screen when too little of it shows.
    static void KeepOnScreen(QWidget* window);
    // The status line shows the long part of a hint.
    void ShowHint(const QString& hint);
    QString StatusText() const;

    // Closes the game the normal way (configuration written) and ends the
    // event loop even under a modal dialog: the end of the session, a
    // terminating signal and Abort in the error box all come here. A running
    // installation stops after its current picture, a drag is called off and
    // open dialogs and message boxes are left unanswered. Asked before the
    // settings are read, it waits until the first showing has read them.
    void CloseGame();
    // The game has closed (its settings are written); nothing is left to run.
    bool Closed() const { return closed_; }

    TGui& Gui() { return *gui_; }
    TSkin& Skin() { return *skin_; }

    // The board, created at the first showing; null before.
    TJigsaw* Jigsaw() { return jigsaw_.get(); }
    TPlaySettings& Settings() { return settings_; }
    TBoardMenus& Menus() { return *menus_; }
    TTrayBar& TrayBar() { return *BoxBar; }
    // Plays a jigsaw (".jsm"): its saved game when there is one, else a new
    // game. The game open before is stored first. False when nothing opened.
    bool PlayJigsaw(const std::string& path);
    // Back to the opening screen: the game is saved when it changed.
    void BackBtnClick();
    // A first run installs the supplied pack at the first clock tick (tests
    // that only look at the window switch it off before showing it).
    bool FirstRunInstall = true;
    // The opening screen, created at the first showing; null before.
    TJigFolders* JigFolders() { return folders_.get(); }
    TOpeningScreen* OpeningScreen() { return opening_.get(); }
    TOpeningMenus* OpeningMenus() { return openingMenus_.get(); }
    // The control panel's choose menu.
    TChooseMenu& ChooseMenu() { return *chooseMenu_; }
    // Asks, then switches mystery mode: the jigsaw previews hide or show.
    void MysteryClick();
    TConfigValues& ConfigValues() { return configValues_; }
    // Plays a jigsaw of the opening screen.
    void PlayNode(TJigNode& node);
    // Reads the folder tree again (new jigsaws were installed).
    void RebuildOpeningScreen();
    // The board image and its drawing while a jigsaw is played; else null.
    TBoardDrawing* BoardDrawing();

    // Questions of the board as message boxes; tests answer them instead.
    using TAskBox = std::function<TAnswer(const QString& text, TAskButtons buttons)>;
    void SetAskBox(TAskBox box) { askBox_ = std::move(box); }
    using TColourBox = std::function<bool(TColor& colour)>;
    void SetColourBox(TColourBox box) { colourBox_ = std::move(box); }

    // The board host.
    void InvalidateBoard(const TRect& r) override;
    void UpdateBoard() override;
    void ProcessEvents() override;
    void SetStatusText(const std::string& text) override;
    void SetSolvedText(const std::string& text) override;
    void SetSolvedHint(const std::string& hint) override;
    void SetTimerText(const std::string& text, TAlarmState alarm) override;
    void SetTimerHint(const std::string& hint) override;
    void SetCursor(TBoardCursor cursor) override;
    void ShowBusy(bool busy) override;
    void ModeChanged(int mode) override;
    void SetJigsawTitle(const std::string& title) override;
    void PopupMenu(TBoardMenu menu, int32_t x, int32_t y) override;
    TAnswer Ask(const std::string& text, TAskButtons buttons) override;
    void PlaySound(const std::string& event) override;
    void TraysChanged() override;
    TRect TrayButtonRect(int32_t tray) override;
    bool WindowActive() override;
    bool Minimised() override;
    bool LeftButtonDown() override;
    void ShowCongratulation(const std::string& finishText) override;
    void ShowTimeUp() override;
    bool EditTimer(TTimerValues& values, int32_t playSeconds) override;
    bool EditPieceSize() override;
    bool ChooseColour(TColor& colour) override;
    void ShowZoomedPicture(bool stretch) override;

    TAlarmState AlarmState() const { return alarm_; }

    // Making a jigsaw (board mode 1). Each create command ends in
    // MakeJigsaw: the picture at path (none: the one already given to the
    // maker) is cut on the board with the make-a-jigsaw dialog beside it.
    void MakeJigsaw(const std::string& path, const std::string& title);
    void CreateCaptureItemClick();
    void CreateWallpaperClick();
    // PicItem0 (the pictures folder) .. PicItem8.
    void CreateImportItemClick(int place);
    void PicItemAddClick();
    // The opening screen's "Edit jigsaw" on the current node.
    void EditJigsawClick();
    // Title, creator and notes of the current node only.
    void EditJigsawInformation();
    TJigsawMaker* Maker() { return maker_.get(); }
    TGenerateDlg* GenerateDlg() { return generateDlg_; }
    TNewDlg* NewDlg() { return newDlg_; }
    TJigListTool& ListTool() { return listTool_; }
    QMenu* PopupCreate = nullptr;
    // The picture file dialog (start folder in, file out) and the screen
    // capture; tests replace them.
    std::function<bool(const QString& folder, QString& file)> ChoosePictureFile;
    std::function<bool(QImage& screen)> CaptureScreen;
    // The folder dialog of "Add new place to look..." (start folder in,
    // chosen folder out); tests replace it.
    std::function<bool(const QString& start, QString& folder)> ChooseFolder;
    // "Create from current wallpaper" is offered only when the desktop's
    // wallpaper can be read; otherwise it is disabled with a hint saying so.
    void UpdateWallpaperItem();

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
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FormWindowStateChange();
    void Timer1Timer();
    void FormResize();
    void StoreGame();

    void CreateComponents();
    QWidget* CreateStatusLine();
    void CreateHiddenImages();
    void CreateMenus();
    void UpdateHistoryMenu();
    void InstallMessageBoxes();
    void ReadWindowConfig();
    void WriteWindowConfig();
    void LetPendingEventsRun();
    void CreateSpeedBar(QWidget* parent);
    void CreateBoard();
    void CreateOpeningScreen();
    void ShowOpeningScreen();
    void CreateJigPanel();
    void RedrawOpeningScreen();
    // Tells about damaged jigsaws once the window is on the screen.
    void TellBrokenWhenShown();
    void InstallJigsaws(bool reinstall);
    void ReadConfig();
    void WriteConfig();
    bool BoardMouse(QEvent* event);
    void KeyChanged(QKeyEvent* event, bool down);
    void ShowPlayBars(bool playing);
    void LayOutTimerPanel();
    void ToggleTray(int32_t tray);
    void ScrollTrayBar(int direction);
    void CreatePopupCreate();
    void CreateListTool();
    void UpdatePicItems();
    void EnterMakingMode(const QString& caption);
    void MakerSave();
    void FinishMaking(const std::string& savedPath);

    QStringList arguments_;
    std::unique_ptr<TGui> gui_;
    std::unique_ptr<TSkin> skin_;
    // The open jigsaw's shared records and what the board reads.
    TJigsawHeader header_;
    TBoardInfo info_;
    TPlaySettings settings_;
    TPieceTemplates templates_;
    std::unique_ptr<TJigsaw> jigsaw_;
    std::unique_ptr<TBoardMenus> menus_;
    TConfigValues configValues_;
    std::unique_ptr<TJigFolders> folders_;
    std::unique_ptr<TOpeningScreen> opening_;
    std::unique_ptr<TOpeningMenus> openingMenus_;
    std::unique_ptr<TChooseMenu> chooseMenu_;
    QGridLayout* barGrid_ = nullptr; // the board and the bars docked around it
    int toolBarSide_ = SideTop, boxBarSide_ = SideBottom;
    TJigPanel* jigPanel_ = nullptr;   // CtrlPanel once the opening screen exists
    QAction* rotationItem_ = nullptr; // "&Rotating Pieces"
    QAction* mysteryItem_ = nullptr;  // "M&ystery Mode"
    bool captureInProgress_ = false;  // hidden for a screen capture
    bool brokenQueued_ = false;       // a telling of damaged jigsaws is on its way
    bool installPending_ = false;
    bool installing_ = false; // the pack installer runs: the board ignores the mouse
    TAskBox askBox_;
    TColourBox colourBox_;
    TShiftState lastMoveShift_;
    TAlarmState alarm_ = TAlarmState::None;
    int busy_ = 0;
    TErrorHandler errorHandler_;
    std::unique_ptr<TIniFile> config_;
    THistory history_;
    bool ready_ = false;
    bool shown_ = false;
    bool closed_ = false;
    bool closeRequested_ = false; // before the first showing had read the settings
    // No stored position: the window goes to the middle of the screen.
    bool centred_ = false;

    QWidget* SpeedBar = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    TTrayBar* BoxBar = nullptr;
    QLabel* StatusLine = nullptr;
    QProgressBar* ProgBar = nullptr;
    QLabel* SolvedStatus = nullptr;
    QLabel* TimerStatus = nullptr;
    QFrame* AlarmPanel = nullptr;
    QLabel* TimPaintBox = nullptr;
    QWidget* CtrlPanel = nullptr;
    QWidget* LensPanel = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* OpenItem = nullptr;
    QAbstractButton* SpeedButton1 = nullptr;
    QAction* MRUBreak = nullptr;
    std::array<QAction*, THistory::Count> MRU{};
    QTimer* Timer1 = nullptr;
    TSplashForm* splash_ = nullptr;
    std::unique_ptr<TJigsawMaker> maker_;
    TGenerateDlg* generateDlg_ = nullptr;
    TNewDlg* newDlg_ = nullptr;
    std::array<QAction*, 9> PicItem{}; // PicItem0..PicItem8
    TJigListTool listTool_;
    std::string makingName_; // the picture file being made into a jigsaw
};

// The one main window, while it exists.
extern TMainForm* MainForm;
