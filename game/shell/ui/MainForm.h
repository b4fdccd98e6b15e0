#pragma once

#include "game/board/BoardHost.h"
#include "game/board/BoardInput.h"
#include "game/board/PlaySettings.h"
#include "game/format/FileResult.h"
#include "game/format/JigsawHeader.h"
#include "game/pieces/Templates.h"
#include "game/platform/Progress.h"
#include "game/shell/Config.h"
#include "game/shell/History.h"
#include "game/shell/ui/ErrorHandler.h"
#include "game/shell/ui/MainHost.h"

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
class TDesktopCommands;
class TBoardDrawing;
class TJigFolder;
class TJigFolders;
class TJigNode;
class TOpeningMenus;
class TChooseMenu;
class TOptionsDlg;
class TJigPanel;
class TOpeningScreen;
class TBoardMenus;
class TMainMenu;
class TGui;
class TJigsaw;
class TTrayBar;
class TIniFile;
class TSkin;
class TPaintBox;
class TSplashForm;
class TSoundCommands;
class TJigsawMaking;
class TWindowLayout;
class TDemonstration;
class TViewCommands;
class TLensPanel;
class TFileCommands;
class TOptionsCommands;
class THelpCommands;
class TPrinting;
class TBoardViewInput;
class TGiftCommands;
class TSaverCommands;
class TDialogCommands;
class TMailboxCommands;
class TUpdateCommands;

// The game's one main window: the opening screen and the jigsaw board are
// drawn into BoardView, with the toolbar above and the tray bar and status
// line below. It owns the long-lived objects of the game, the board among
// them, and is the board's one way to the windows.
class TMainForm : public QMainWindow {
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
    // Plays history entry 1..8 from its folder on the opening screen.
    void MRU1Click(int entry);

    void ShowHelp(int context);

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
    TGiftCommands* Gifts() { return gifts_.get(); }
    TSaverCommands* Savers() { return savers_.get(); }
    TPlaySettings& Settings() { return settings_; }
    TTemplates& Templates() { return templates_; }
    TOptionsDlg& OptionsDialog() { return *options_; }
    TConfigValues& ConfigValues() { return configValues_; }
    TBoardMenus& Menus() { return *menus_; }
    TTrayBar& TrayBar() { return *BoxBar; }
    // Plays a jigsaw (".jsm"): its saved game when there is one, else a new
    // game. The game open before is stored first. False when nothing opened.
    // demonstration: a new game, not saved and not in the history.
    bool PlayJigsaw(const std::string& path, bool demonstration = false);
    // Plays a jigsaw or saved game named on the command line or handed over
    // by a later start, and brings the window to the front. It waits while
    // the window is not ready or busy (a dialog, an installation, the
    // demonstration).
    void OpenFile(const std::string& path);
    // The folder demonstration over the folder's jigsaws (the current
    // folder when none is given).
    void Demonstrate(TJigFolder* folder);
    TDemonstration& Demonstration() { return *demo_; }
    // Back to the opening screen: the game is saved when it changed.
    void BackBtnClick();
    // A first run installs the supplied pack at the first clock tick (tests
    // that only look at the window switch it off before showing it).
    bool FirstRunInstall = true;
    // A tip comes with each jigsaw opened (when the player keeps them on);
    // the gift player shows none, the tips speak of a game its friend may
    // not have.
    bool TipsOnOpening = true;
    // The opening screen, created at the first showing; null before.
    TJigFolders* JigFolders() { return folders_.get(); }
    TOpeningScreen* OpeningScreen() { return opening_.get(); }
    TOpeningMenus* OpeningMenus() { return openingMenus_.get(); }
    // The control panel's choose menu.
    TChooseMenu& ChooseMenu() { return *chooseMenu_; }
    // Asks, then switches mystery mode: the jigsaw previews hide or show.
    void MysteryClick();
    // "Preferences..." (F8) and what its pages change in the game.
    void CreateOptions();
    void ApplyLookSettings();
    void SetPlayBoardColour(TColor colour);
    void BoardColourByMethod(int method);
    void RecutWithChosenTemplates();
    // Mystery mode on or off, without asking.
    void SetMysteryMode(bool on);
    // Plays a jigsaw of the opening screen.
    void PlayNode(TJigNode& node);
    // Reads the folder tree again (new jigsaws were installed).
    void RebuildOpeningScreen();
    // The board image and its drawing while a jigsaw is played; else null.
    TBoardDrawing* BoardDrawing();

    // Making a jigsaw: the create menu, editing and the making dialogs.
    TJigsawMaking& Making() { return *making_; }
    // The board's way to the windows: status line, messages, dialogs.
    TMainHost& Host() { return *host_; }
    // The sound player, its option item and toolbar button.
    TSoundCommands& Sound() { return *sound_; }
    // The window's bounds and the docking of its bars.
    TWindowLayout& Layout() { return *layout_; }
    // The choose toolbar, tips, quick help and the about windows.
    TDialogCommands& Dialogs() { return *dialogs_; }
    TPrinting& Printing() { return *printing_; }
    // The opening screen's control panel, created with the opening screen.
    TJigPanel* JigPanel() { return jigPanel_; }
    // The jigsaw mailbox, from the first showing on; null before.
    TMailboxCommands* Mailbox() { return mailbox_.get(); }
    // The update and news check, from the first showing on; null before.
    TUpdateCommands* Update() { return update_.get(); }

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
    void OpenPendingFile();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FormWindowStateChange();
    void ClockTick();
    void FormResize();
    void StoreGame();

    void CreateComponents();
    void CreateHost();
    void CreateHiddenImages();
    void CreateMenus();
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
    void ShowPlayBars(bool playing);
    void ToggleTray(int32_t tray);
    void ScrollTrayBar(int direction);
    void CreateMaking();
    void ConnectGiftShow();

    QStringList arguments_;
    // First of the parts, so that it outlives everything that reports to it.
    std::unique_ptr<TMainHost> host_;
    // The sound player and its commands; events reach it through the host.
    std::unique_ptr<TSoundCommands> sound_;
    std::unique_ptr<TGui> gui_;
    std::unique_ptr<TSkin> skin_;
    // The open jigsaw's shared records and what the board reads.
    TJigsawHeader header_;
    TBoardInfo info_;
    TPlaySettings settings_;
    TTemplates templates_;
    std::unique_ptr<TJigsaw> jigsaw_;
    std::unique_ptr<TMainMenu> mainMenu_;
    std::unique_ptr<TBoardMenus> menus_;
    TConfigValues configValues_;
    std::unique_ptr<TJigFolders> folders_;
    std::unique_ptr<TOpeningScreen> opening_;
    std::unique_ptr<TOpeningMenus> openingMenus_;
    std::unique_ptr<TDemonstration> demo_;
    std::unique_ptr<TViewCommands> view_;
    std::unique_ptr<TFileCommands> files_;
    std::unique_ptr<TOptionsCommands> optionsMenu_;
    std::unique_ptr<THelpCommands> help_;
    std::unique_ptr<TPrinting> printing_;
    std::unique_ptr<TBoardViewInput> input_;
    std::unique_ptr<TChooseMenu> chooseMenu_;
    std::unique_ptr<TDialogCommands> dialogs_;
    std::unique_ptr<TDesktopCommands> desktop_;
    std::unique_ptr<TGiftCommands> gifts_;
    std::unique_ptr<TSaverCommands> savers_;
    std::unique_ptr<TOptionsDlg> options_;
    std::unique_ptr<TWindowLayout> layout_;
    std::unique_ptr<TMailboxCommands> mailbox_;
    std::unique_ptr<TUpdateCommands> update_;
    TJigPanel* jigPanel_ = nullptr;   // CtrlPanel once the opening screen exists
    QAction* rotationItem_ = nullptr; // "&Rotating Pieces", of the Options menu
    QAction* mysteryItem_ = nullptr;  // "M&ystery Mode", of the Options menu
    bool brokenQueued_ = false;       // a telling of damaged jigsaws is on its way
    bool installPending_ = false;
    bool installing_ = false; // the pack installer runs: the board ignores the mouse
    TErrorHandler errorHandler_;
    std::unique_ptr<TIniFile> config_;
    THistory history_;
    bool ready_ = false;
    bool shown_ = false;
    // The file asked for and not played yet.
    std::string pendingFile_;
    bool closed_ = false;
    bool closeRequested_ = false; // before the first showing had read the settings
    // No stored position: the window goes to the middle of the screen.
    bool centred_ = false;

    QWidget* SpeedBar = nullptr;
    TPaintBox* BoardView = nullptr;
    TTrayBar* BoxBar = nullptr;
    QWidget* CtrlPanel = nullptr;
    TLensPanel* LensPanel = nullptr;
    QAbstractButton* BackButton = nullptr;
    QTimer* ClockTimer = nullptr;
    TSplashForm* splash_ = nullptr;
    std::unique_ptr<TJigsawMaking> making_;
};
