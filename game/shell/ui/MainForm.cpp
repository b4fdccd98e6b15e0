/*
 * Builds and runs the main game window. The constructor creates the bars, the board view, the host
 * and the command objects. FormShow runs on the first show the program asks for: it reads
 * Config.ini, loads the templates, creates the board and the opening screen, and starts the
 * mailbox and update workers. Many callbacks reach the board object jigsaw_ through lambdas, and
 * its mode (opening, playing or making) decides what resizing, the clock and colour changes do.
 * Play goes in through PlayJigsaw and back out through BackBtnClick, which stores the game and
 * writes the config. Closing goes through CloseGame, closeEvent and FormClose. A close asked
 * before the window is ready waits in closeRequested_ until FormShow ends.
 */
#include "game/shell/ui/MainForm.h"

#include "game/install/InstallMarker.h"
#include "game/install/ui/InstallForm.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/OpeningScreen.h"
#include "game/shell/ui/BoardViewInput.h"
#include "game/shell/ui/Demonstration.h"
#include "game/shell/ui/DesktopCommands.h"
#include "game/shell/ui/DialogCommands.h"
#include "game/shell/ui/FileCommands.h"
#include "game/shell/ui/HelpCommands.h"
#include "game/shell/ui/ImportCommand.h"
#include "game/shell/ui/JigPanel.h"
#include "game/shell/ui/LensPanel.h"
#include "game/shell/ui/MailboxCommands.h"
#include "game/shell/ui/MainMenu.h"
#include "game/shell/ui/OpeningMenus.h"
#include "game/shell/ui/OptionsCommands.h"
#include "game/shell/ui/SpeedBar.h"
#include "game/shell/ui/UpdateCommands.h"
#include "game/shell/ui/ViewCommands.h"

#include "game/base/Random.h"
#include "game/board/BoardDrawing.h"
#include "game/board/Gift.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/board/ui/TimerDlg.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/making/JigsawMaker.h"
#include "game/making/ui/GenerateDlg.h"
#include "game/making/ui/NewDlg.h"
#include "game/making/ui/PieceSizeDlg.h"
#include "game/pieces/TemplateRecord.h"
#include "game/platform/Folders.h"
#include "game/platform/Help.h"
#include "game/platform/Hints.h"
#include "game/platform/IniFile.h"
#include "game/platform/Messages.h"
#include "game/platform/Product.h"
#include "game/platform/Wallpaper.h"
#include "game/shell/CommandLine.h"
#include "game/shell/ui/BoardMenus.h"
#include "game/shell/ui/ChooseMenu.h"
#include "game/shell/ui/GiftCommands.h"
#include "game/shell/ui/GiftShow.h"
#include "game/shell/ui/JigsawMaking.h"
#include "game/shell/ui/OptionsDlg.h"
#include "game/shell/ui/PaintBox.h"
#include "game/shell/ui/Printing.h"
#include "game/shell/ui/SaverCommands.h"
#include "game/shell/ui/SoundCommands.h"
#include "game/shell/ui/SplashForm.h"
#include "game/shell/ui/StatusPictures.h"
#include "game/shell/ui/TrayBar.h"
#include "game/shell/ui/WindowLayout.h"
#include "game/sound/Sounds.h"
#include "game/widgets/Gui.h"
#include "game/widgets/Skin.h"
#include "game/widgets/ui/MyButton.h"
#include "game/widgets/ui/SkinDialog.h"
#include "game/widgets/ui/WidgetHints.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QSessionManager>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

// The section name used in Config.ini. Here only its "Left" key is tested, to decide whether the
// window starts centred.
const char* const Options = "Options";

// A plain container whose object name lets findChild and the style find it.
QWidget* Panel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

// The window draws no background of its own: the bars paint theirs.
QWidget* Bar(QWidget* parent, const char* name, int height) {
    // The fixed height keeps the layout from stretching a bar. Its own background fill stands in
    // for the window's, which FormCreate switches off.
    QWidget* bar = Panel(parent, name);
    bar->setFixedHeight(height);
    bar->setAutoFillBackground(true);
    return bar;
}

} // namespace

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments),
      pendingFile_(CommandLineFile(arguments, QDir::currentPath().toStdString())) {
    FormCreate();
}

TMainForm::~TMainForm() {
    // The static painters and handlers are cleared first, so no global still points at members
    // that are about to go.
    FormDestroy();
    // The view and the bars outlive the board they show.
    BoardView->SetBoardImage(nullptr);
    BoxBar->Rebuild(nullptr);
    // From here on, no events of the view reach eventFilter while the board is torn down.
    BoardView->removeEventFilter(this);
    // Making draws through the board: it lets go first.
    making_->Detach();
    // The board is released here, after everything that draws through it, rather than in member
    // order.
    jigsaw_.reset();
    // The control panel's scroll bar is registered with the widget images,
    // which go with the members, before the child widgets.
    delete jigPanel_;
    // CtrlPanel pointed at the same panel, so both pointers are cleared.
    jigPanel_ = nullptr;
    CtrlPanel = nullptr;
}

void TMainForm::FormCreate() {
    errorHandler_.Install();
    // The abort path goes through CloseGame. Before the settings are read, CloseGame only records
    // the request.
    errorHandler_.SetOnAbort([this] { CloseGame(); });
    // The seed is the steady clock's milliseconds cut to 32 bits, so each start shuffles
    // differently.
    Rng::SetSeed(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count()));
    setWindowTitle(Product::Name);
    // The sound commands must exist before CreateComponents, because the speed bar built there
    // gives its sound button to sound_.
    sound_ = std::make_unique<TSoundCommands>(nullptr, settings_);
    CreateComponents();
    // CreateMenus needs the host, which CreateComponents creates, so it runs after it.
    host_->InstallMessageBoxes();
    CreateMenus();
    SetProgressSink(host_.get());
    gui_ = std::make_unique<TGui>();
    // The custom-drawn buttons of every bar and panel paint with this set.
    TMyButton::SetGui(gui_.get());
    skin_ = std::make_unique<TSkin>(gui_.get());
    // Missing files fall back to the skin supplied with the program.
    skin_->Apply({}, {});
    host_->Skin = skin_.get();
    TSkinDialog::SetSkin(skin_.get());
    // The control-panel painter and the two workers are created here once
    // they exist.
    ClockTimer = new QTimer(this);
    ClockTimer->setObjectName("Timer1");
    // A one-second tick drives ClockTick: the game clock, the first-run installation and the
    // installer-marker check.
    ClockTimer->setInterval(1000);
    connect(ClockTimer, &QTimer::timeout, this, &TMainForm::ClockTick);
    ClockTimer->start();
    config_ = std::make_unique<TIniFile>(Folders::DataFolder() + "Config.ini");
    // When no left position is saved, the window has never been placed, so the layout centres it.
    centred_ = !config_->ValueExists(Options, "Left");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Ending the session saves the game the same way a normal close does.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { CloseGame(); });
    splash_ = new TSplashForm(this);
    // The choose toolbar follows the splash only once FormShow has set ready_. If the splash is
    // already gone at that point, FormShow starts the toolbar itself.
    splash_->OnClosed = [this] {
        if (ready_)
            dialogs_->StartShown();
    };
    splash_->ShowSplash();
}

void TMainForm::CreateComponents() {
    setObjectName("MainForm");
    resize(TWindowLayout::DesignedSize);
    setMinimumSize(TWindowLayout::MinimumSize);
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SpeedBar = Bar(client, "SpeedBar", TWindowLayout::ToolBarThickness);
    SpeedBar->hide(); // shown only while a jigsaw is played
    CreateSpeedBar(SpeedBar);
    BoardView = new TPaintBox(client);
    BoardView->setObjectName("PaintBox1");
    BoxBar = new TTrayBar(client);
    BoxBar->hide();
    // The tray bar only reports clicks and scrolls; the board does the work, and the host
    // refreshes the bar afterwards.
    BoxBar->OnToggle = [this](int32_t tray) { ToggleTray(tray); };
    BoxBar->OnScroll = [this](int direction) { ScrollTrayBar(direction); };
    BoxBar->OnResized = [this] { host_->TraysChanged(); };
    BoxBar->OnTrayMenu = [this](int32_t tray, const QPoint& global) {
        menus_->PopupIcon(tray, global);
    };
    // The host wraps the view and the tray bar, so it is created after them. The layout and the
    // status line are created after the host because they need it.
    CreateHost();
    // The bars dock on any side of the board.
    layout_ = std::make_unique<TWindowLayout>(*this, *BoardView, *SpeedBar, *BoxBar);
    // A stretch of 1 gives the board grid all the spare height above the status line.
    layout->addLayout(layout_->Grid(), 1);
    layout->addWidget(host_->CreateStatusLine());
    setCentralWidget(client);

    // Floating over the drawing surface.
    CtrlPanel = Panel(BoardView, "CtrlPanel");
    // A placeholder size. CreateJigPanel replaces this panel and gives its own size to the tree.
    CtrlPanel->setFixedSize(346, 365);
    LensPanel = new TLensPanel(BoardView);
    LensPanel->setFixedSize(208, 208);
    CreateHiddenImages();
}

void TMainForm::CreateHost() {
    host_ = std::make_unique<TMainHost>(*this, *BoardView, *BoxBar);
    // The host reaches the board through a lambda, so it sees null until CreateBoard runs.
    host_->Board = [this] { return jigsaw_.get(); };
    host_->OnPlaySound = [this](const std::string& event) { sound_->PlayEvent(event); };
    host_->OnModeChanged = [this](TBoardMode mode) {
        ShowPlayBars(mode == TJigsaw::ModePlaying);
        // The menus, views, gifts and dialogs are checked for null because the host can report a
        // mode before CreateMenus has made them.
        if (menus_)
            menus_->ModeChanged(mode);
        // The picture views go with the game they show.
        if (view_ && mode != TJigsaw::ModePlaying)
            view_->GameClosed();
        if (gifts_ && mode != TJigsaw::ModePlaying)
            gifts_->Show().Ended();
        if (dialogs_)
            dialogs_->ModeChanged(mode);
    };
    host_->OnPopupMenu = [this](TBoardMenu menu, int32_t x, int32_t y, const QPoint& global) {
        // The node, folder and chooser menus belong to the opening screen. Every other kind goes
        // to the board menus together with its board coordinates.
        switch (menu) {
        case TBoardMenu::Node:
            openingMenus_->PopupNode(global);
            break;
        case TBoardMenu::Folder:
            openingMenus_->PopupFolder(global);
            break;
        case TBoardMenu::Chooser:
            openingMenus_->PopupChooser(global);
            break;
        default:
            menus_->Popup(menu, x, y, global);
            break;
        }
    };
}

void TMainForm::CreateHiddenImages() {
    const struct {
        const char* name;
        QImage picture;
    } images[] = {{"AlarmImg", StatusPictures::Alarm(false)},
                  {"AlarmRingImg", StatusPictures::Alarm(true)},
                  {"BoxEmptyImg", StatusPictures::Tray(false)},
                  {"BoxFullImg", StatusPictures::Tray(true)}};
    // Each picture becomes a hidden label of the window under a fixed object name, sized to the
    // picture.
    for (const auto& image : images) {
        auto* label = new QLabel(this);
        label->setObjectName(image.name);
        label->setFixedSize(image.picture.size());
        label->setPixmap(QPixmap::fromImage(image.picture));
        label->hide();
    }
}

void TMainForm::CreateMenus() {
    mainMenu_ = std::make_unique<TMainMenu>(menuBar());
    files_ = std::make_unique<TFileCommands>(this, history_);
    files_->AddMenu(mainMenu_->FileMenu);
    // The file commands reach the tree through a callback, because folders_ is only created in
    // FormShow.
    files_->Tree = [this] { return folders_.get(); };
    files_->Rescan = [this] { RebuildOpeningScreen(); };
    files_->Back = [this] { BackBtnClick(); };
    files_->Play = [this](TJigNode& node) { PlayNode(node); };
    view_ = std::make_unique<TViewCommands>(this, settings_, configValues_, *host_,
                                            [this] { return jigsaw_.get(); });
    view_->AddMenu(mainMenu_->ViewMenu);
    view_->AddButtons();
    view_->AttachLens(LensPanel);
    view_->LeaveMystery = [this] { SetMysteryMode(false); };
    view_->Relayout = [this] { ShowPlayBars(jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying); };
    view_->BoardMouse = [this] { return BoardView->mapFromGlobal(QCursor::pos()); };
    // The host forwards board repaints and picture zooms to the view commands, which handle the
    // lens and picture views.
    host_->OnBoardInvalidated = [this](const TRect& r) { view_->BoardInvalidated(r); };
    host_->OnZoomPicture = [this](bool stretch) { view_->ZoomPicture(stretch); };
    menus_ = std::make_unique<TBoardMenus>(this, [this] { return jigsaw_.get(); });
    menus_->AddMainMenus(*mainMenu_);
    menus_->AddPlayItem(view_->Zoompicture);
    mainMenu_->AddToolItems();
    mainMenu_->AddHelpItems();
    help_ = std::make_unique<THelpCommands>(this, Product::WebHost);
    help_->Ask = [this](const std::string& text) {
        // The answer is true only when the host's yes/no question comes back Yes.
        return host_->Ask(text, TAskButtons::YesNo) == TAnswer::Yes;
    };
    // Help is refused while the host animates.
    help_->HelpBlocked = [this] { return host_->Animating(); };
    help_->AddOnlineMenu(mainMenu_->Online);
    help_->ClaimHelpItems();
    help_->ClaimButtons();
    printing_ = std::make_unique<TPrinting>(this, *BoardView, [this] { return jigsaw_.get(); });
    printing_->PrintClear = [this] { return configValues_.PrintClear; };
    printing_->Relayout = [this] { FormResize(); };
    files_->Print = [this] { printing_->PrintClick(); };
    files_->PrinterSetup = [this] { printing_->PrinterSetupClick(); };
    files_->Exit = [this] { close(); };
    menus_->AllowCheating = [this](bool on) { settings_.Config.CheatingAllowed = on; };
    CreateMaking();
    optionsMenu_ = std::make_unique<TOptionsCommands>(nullptr, settings_, *sound_);
    optionsMenu_->Board = [this] { return jigsaw_.get(); };
    optionsMenu_->PanelsChanged = [this] {
        ShowPlayBars(jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying);
    };
    optionsMenu_->MysteryClick = [this] { MysteryClick(); };
    optionsMenu_->Preferences = [this] {
        options_->Execute();
        // The lens or the loupe window, as the preferences now say.
        view_->ShowMagnifier();
    };
    optionsMenu_->AddMenu(mainMenu_->OptionsMenu);
    // Both actions are kept so that CreateBoard, the rotation callback and SetMysteryMode can set
    // their checks directly.
    rotationItem_ = optionsMenu_->Rotation;
    mysteryItem_ = optionsMenu_->Mystery;
    CreateOptions();
    chooseMenu_ = std::make_unique<TChooseMenu>(this, settings_);
    chooseMenu_->MysteryClick = [this] { MysteryClick(); };
    // A new difficulty asks the tree to refresh and repaints the panel. Neither of them may exist
    // yet.
    chooseMenu_->DifficultyChanged = [this] {
        if (folders_)
            folders_->RefreshRequested = true;
        if (jigPanel_)
            jigPanel_->Refresh();
    };
    dialogs_ = std::make_unique<TDialogCommands>(this, configValues_, settings_, *chooseMenu_,
                                                 [this] { return jigsaw_.get(); });
    dialogs_->ClaimItems(*menus_);
    desktop_ = std::make_unique<TDesktopCommands>(this, [this] { return jigsaw_.get(); });
    // The desktop commands ask their questions the same way help does.
    desktop_->Ask = help_->Ask;
    desktop_->ClaimItems(*menus_);
    gifts_ = std::make_unique<TGiftCommands>(
        this, [this] { return jigsaw_.get(); }, templates_.Items);
    gifts_->ClaimItems(*menus_);
    savers_ = std::make_unique<TSaverCommands>(
        this, [this] { return jigsaw_.get(); }, *gifts_->Dialog(), templates_.Items);
    savers_->ClaimItems(*menus_);
    ConnectGiftShow();
    dialogs_->EditPlayedInformation = [this] {
        // The information of the jigsaw being played is edited only when its path has a node in
        // the tree.
        if (TJigNode* node = folders_ ? folders_->FindNodeOfPath(jigsaw_->JigsawPath()) : nullptr)
            making_->EditJigsawInformation(node);
    };
    connect(ClaimItem(this, "DemoItem"), &QAction::triggered, this,
            [this] { Demonstrate(nullptr); });
    connect(ClaimItem(this, "Reinstall"), &QAction::triggered, this,
            [this] { InstallJigsaws(true); });
    // A child of the window, which owns it.
    new TImportCommand(
        this, [this] { return jigsaw_ && jigsaw_->Mode() == TJigsaw::ModeOpening; },
        [this] { RebuildOpeningScreen(); });
}

void TMainForm::CreateOptions() {
    TOptionsTargets t;
    t.Settings = &settings_;
    t.Values = &configValues_;
    t.Templates = &templates_;
    t.SoundAssignments = &sound_->Sounds().Assignments;
    t.Playing = [this] { return jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying; };
    t.ApplyLook = [this] { ApplyLookSettings(); };
    t.ApplyBoardMethod = [this](int method) { BoardColourByMethod(method); };
    // Returns colour 0 when there is no board.
    t.BoardColour = [this] { return jigsaw_ ? jigsaw_->Trays().Mural().BoardColour() : TColor(0); };
    t.SetBoardColour = [this](TColor colour) { SetPlayBoardColour(colour); };
    t.ChooseColour = [this](TColor& colour) { return host_->ChooseColour(colour); };
    // The file dialogs start at the current file.
    auto chooseFile = [this](std::string& file, const QString& filter) {
        const QString chosen =
            QFileDialog::getOpenFileName(this, "Open", QString::fromStdString(file), filter);
        // An empty result means the dialog was cancelled, and the file is left as it was.
        if (chosen.isEmpty())
            return false;
        file = chosen.toStdString();
        return true;
    };
    t.ChoosePicture = [chooseFile](std::string& file) {
        return chooseFile(file, "Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)");
    };
    t.ChooseWave = [chooseFile](std::string& file) {
        if (!chooseFile(file, "Wave files (*.wav)"))
            return false;
        // A name without a .wav ending gets one, so "bell" becomes "bell.wav". "bell.WAV" is kept
        // as it is.
        if (!file.ends_with(".wav") && !file.ends_with(".WAV"))
            file += ".wav";
        return true;
    };
    t.Ask = [this](const std::string& text) {
        return QMessageBox::question(this, windowTitle(), QString::fromStdString(text)) ==
               QMessageBox::Yes;
    };
    t.Inform = [](const std::string& text) { Messages::Show(TMsgKind::Information, text); };
    t.PreviewSound = [this](const std::string& assignment) {
        TSounds& sounds = sound_->Sounds();
        // Every event is set to the assignment, event 1 is played, and then the player's own
        // assignments are put back from the copy.
        const std::vector<std::string> kept = sounds.Assignments;
        sounds.Assignments.assign(TSounds::EventCount, assignment);
        sounds.PlayEvent(1, true);
        sounds.Assignments = kept;
    };
    t.FunSelectionChanged = [this] { RecutWithChosenTemplates(); };
    options_ = std::make_unique<TOptionsDlg>(this, std::move(t));
}

// The look settings as they stand, applied to skin, board and menus.
void TMainForm::ApplyLookSettings() {
    skin_->SkinsOn = configValues_.SkinsEnabled;
    skin_->Apply(configValues_.SkinFile, configValues_.TextureFile);
    // While playing, the mural takes the look settings and the play area is laid out again at its
    // current size. Otherwise the opening screen is drawn again with the new skin.
    if (jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying) {
        TMural& mural = jigsaw_->Trays().Mural();
        mural.Gradient = settings_.PriGradient;
        mural.TextureEnabled = settings_.TexturesEnabled;
        jigsaw_->LayoutPlayArea(mural.Width(), mural.Height());
    } else
        ShowOpeningScreen();
    update();
}

void TMainForm::SetPlayBoardColour(TColor colour) {
    // Only a game being played has a play board to colour; the opening screen keeps the background
    // setting.
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModePlaying)
        return;
    TMural& mural = jigsaw_->Trays().Mural();
    mural.SetBoardColour(colour);
    jigsaw_->LayoutPlayArea(mural.Width(), mural.Height());
}

void TMainForm::BoardColourByMethod(int method) {
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModePlaying)
        return;
    TMural& mural = jigsaw_->Trays().Mural();
    TColor colour = jigsaw_->Info().BoardColour;
    // Methods 1 and 2 work out a start colour from the background setting and the board picture.
    // Any other method keeps the colour stored in the jigsaw's information.
    if (method == 1 || method == 2) {
        const TBoardColourChoice how{settings_.BackgroundColor, true, method};
        colour = mural.StartColour(how, colour, jigsaw_->Open().BoardPicture());
    }
    SetPlayBoardColour(colour);
}

// A new choice of templates is the open game's from now on; other games
// keep theirs.
void TMainForm::RecutWithChosenTemplates() {
    // The field that RecordTemplates overwrites is kept, so a failed rescale can put it back.
    const auto kept = header_.Reserved1200;
    // The undo step is prepared before the templates change, so it holds the old cut.
    jigsaw_->History().PrepareUndo("size/shape");
    RecordTemplates(header_, templates_.Items);
    // On success the undo step is committed and the trays are marked modified, so StoreGame will
    // save the new cut.
    if (jigsaw_->Rescale(header_.Scale)) {
        jigsaw_->History().CommitUndo();
        jigsaw_->Trays().SetModified(true);
        return;
    }
    // The game stays as it was cut.
    header_.Reserved1200 = kept;
    jigsaw_->Rescale(header_.Scale);
}

void TMainForm::CreateMaking() {
    making_ = std::make_unique<TJigsawMaking>(*this, *BoardView, *host_, configValues_, settings_,
                                              header_);
    making_->JigFolders = [this] { return folders_.get(); };
    // While making, the File menu is disabled and the control panel is hidden. Leaving making
    // shows the opening screen again and tells the dialogs.
    making_->MakingShown = [this](bool making) {
        files_->FileMenu->setEnabled(!making);
        if (making)
            CtrlPanel->hide();
        else {
            ShowOpeningScreen();
            dialogs_->OpeningShown();
        }
    };
    making_->RebuildOpeningScreen = [this] { RebuildOpeningScreen(); };
    making_->RedrawOpeningScreen = [this] { RedrawOpeningScreen(); };
    making_->AddToHistory = [this](const std::string& file, const std::string& title) {
        AddToHistory(file, title);
    };
}

void TMainForm::AddToHistory(const std::string& file, const std::string& title) {
    files_->AddToHistory(file, title);
}

void TMainForm::RemoveFromHistory(const std::string& file) {
    files_->RemoveFromHistory(file);
}

void TMainForm::MRU1Click(int entry) {
    files_->PlayRecent(entry);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // FormShow runs only on the first show the program asks for. Spontaneous shows, such as a
    // restore from the window system, and any later shows are skipped.
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    // While a capture is in progress, setup is skipped.
    if (making_->CaptureInProgress())
        return;
    LensPanel->hide();
    // The settings are read before the board is made, because the board takes its rotation,
    // cheating and size values from them.
    ReadConfig();
    layout_->ReadWindowConfig(*config_, centred_);
    // Before any cut: new jigsaws take the templates switched on.
    templates_.Load(Folders::ProgramFolder() + "/Pieces", Folders::DataFolder() + "/Pieces.ini");
    CreateBoard();
    ShowPlayBars(false);
    // Setting ready_ here lets ClockTick, FormResize and the board input start working, and lets
    // the splash start the toolbar.
    ready_ = true;
    sound_->Start(Folders::DataFolder(), configValues_.Music);
    CreateOpeningScreen();
    ShowOpeningScreen();
    files_->ReselectLastPlayed();
    RedrawOpeningScreen();
    // Opens a file from the command line. While the game is still busy, the open is retried every
    // half second.
    OpenPendingFile();
    // A first run fills the opening screen with the supplied pack.
    installPending_ = FirstRunInstall &&
                      JigsawInstallation::InstallPendingAtFirstShow(configValues_.NewInstallv722);
    // Without a splash to wait for, the choose toolbar comes at once.
    if (!splash_->isVisible())
        dialogs_->StartShown();
    // The mailbox is only created now, once config holds the saved settings.
    mailbox_ = std::make_unique<TMailboxCommands>(*this, *config_);
    mailbox_->Start();
    // After the mailbox: the update site is the mailbox server.
    update_ = std::make_unique<TUpdateCommands>(*this, *config_);
    update_->Start();
    // A close that was asked for during startup is carried out now that the settings have been
    // read.
    if (closeRequested_)
        CloseGame();
}

// Every setting of "Config.ini" goes to the object that holds it.
void TMainForm::ReadConfig() {
    Config::Read(*config_, history_, configValues_, settings_);
    files_->UpdateHistoryMenu();
    making_->UpdatePicItems();
    // The first start after an update shows the new look and says so.
    if (configValues_.NewUpgrade) {
        settings_.Config.OutlineIndex = 2;
        configValues_.SkinsEnabled = true;
        help_->ShowHelp(THelpCommands::UpgradeContext);
    }
    // Hands the saved custom colours to the host's colour dialogs.
    TMainHost::GiveCustomColours(configValues_.CustomColors);
    optionsMenu_->ShowSettings();
    files_->ShowDeveloperItems(settings_.DeveloperMode);
    skin_->SkinsOn = configValues_.SkinsEnabled;
    skin_->Apply(configValues_.SkinFile, configValues_.TextureFile);
    // Each bar docks on the side that was saved.
    layout_->DockBar(SpeedBar, configValues_.ToolBarAlign);
    layout_->DockBar(BoxBar, configValues_.BoxBarAlign);
    view_->ReadBounds();
}

void TMainForm::WriteConfig() {
    if (folders_) {
        // The tree's values are stored only once the opening screen exists. The node size comes
        // from the current folder's zoom when a folder is current.
        configValues_.NodeSizerPos =
            folders_->CurrentFolder ? folders_->CurrentFolder->Zoom() : folders_->NodeSizerPosition;
        configValues_.FolderSizerPos = folders_->FolderSizerPosition;
        configValues_.ControlPanelX = folders_->Panel.Left;
        // The panel's vertical position is stored with the tree's scroll added. A top of 40 with a
        // scroll of 100 stores 140.
        configValues_.ControlPanelY = folders_->Panel.Top + folders_->ScrollTop();
    }
    configValues_.ToolBarAlign = layout_->BarSide(SpeedBar);
    configValues_.BoxBarAlign = layout_->BarSide(BoxBar);
    configValues_.Music = sound_->Music();
    view_->StoreBounds();
    TMainHost::TakeCustomColours(configValues_.CustomColors);
    Config::Write(*config_, history_, configValues_, settings_);
    // The mailbox and update settings are saved only once those objects have been created.
    if (mailbox_)
        mailbox_->Save(*config_);
    if (update_)
        update_->Save(*config_);
    // Last: it writes the file.
    layout_->WriteWindowConfig(*config_);
}

void TMainForm::CreateOpeningScreen() {
    folders_ =
        std::make_unique<TJigFolders>(Folders::JigsawsFolder(), Folders::DataFolder(), *host_);
    // A floor of 1 keeps a view that has not been laid out yet from giving the tree a zero area.
    folders_->AreaWidth = std::max(1, BoardView->width());
    folders_->AreaHeight = std::max(1, BoardView->height());
    folders_->NodeSizerPosition = configValues_.NodeSizerPos;
    folders_->FolderSizerPosition = configValues_.FolderSizerPos;
    folders_->Panel.Width = static_cast<int16_t>(CtrlPanel->width());
    folders_->Panel.Height = static_cast<int16_t>(CtrlPanel->height());
    folders_->Panel.Left = configValues_.ControlPanelX;
    folders_->Panel.Top = configValues_.ControlPanelY;
    // A jigsaw deleted from the tree also leaves the recent-file history.
    folders_->JigsawDeleted = [this](const std::string& path) { RemoveFromHistory(path); };
    folders_->UseRecycleBin = configValues_.UseRecycleBin;
    folders_->Create();
    const TMyBitmap& picture = gui_->Image(TGui::giFolder);
    // The tree's icons are sized to the folder image of the GUI set.
    folders_->SizeIcons(picture.Width(), picture.Height());
    folders_->FirstLayout();

    opening_ = std::make_unique<TOpeningScreen>(*folders_, *host_, settings_);
    opening_->Gui = gui_.get();
    // CreateBoard must run first, because the opening screen draws into the board's image.
    opening_->BoardImage = &jigsaw_->Trays().Drawing().BoardImage();
    opening_->Redraw = [this](const TRect& r) {
        jigsaw_->Trays().Drawing().RedrawRect(r);
        // The panel lies on the root and scrolls with it.
        if (CtrlPanel && jigsaw_->Mode() == TJigsaw::ModeOpening)
            CtrlPanel->move(folders_->Panel.Left, folders_->Panel.Top);
        if (jigPanel_)
            jigPanel_->Refresh();
    };
    opening_->Play = [this](TJigNode& node) { PlayNode(node); };
    // Several broken files found in one pass queue only one report. TellBrokenWhenShown clears the
    // flag when it runs.
    opening_->BrokenFound = [this] {
        if (brokenQueued_)
            return;
        brokenQueued_ = true;
        // A 0 ms timer runs the report after the current drawing has finished.
        QTimer::singleShot(0, this, [this] { TellBrokenWhenShown(); });
    };
    openingMenus_ = std::make_unique<TOpeningMenus>(this, *folders_, *opening_);
    openingMenus_->Play = [this](TJigNode& node) { PlayNode(node); };
    openingMenus_->Changed = [this] { RedrawOpeningScreen(); };
    openingMenus_->Demonstrate = [this](TJigFolder* folder) { Demonstrate(folder); };
    demo_ = std::make_unique<TDemonstration>(*host_, [this] { return jigsaw_.get(); });
    demo_->Open = [this](const std::string& path) { return PlayJigsaw(path, true); };
    demo_->Back = [this] { BackBtnClick(); };
    chooseMenu_->PrefDemo->setEnabled(true);
    connect(chooseMenu_->PrefDemo, &QAction::triggered, this, [this] { Demonstrate(nullptr); });
    CreateJigPanel();
    jigsaw_->OpeningScreen = opening_.get();
    // The trays call back into the opening screen only while it exists.
    jigsaw_->Trays().DrawOpeningScreen = [this](TMyBitmap& image, const TRect& r) {
        if (opening_)
            opening_->Draw(image, r);
    };
    if (QAction* edit = findChild<QAction*>("NodeEditItem")) {
        edit->setEnabled(true);
        connect(edit, &QAction::triggered, this, [this] { making_->EditJigsawClick(); });
    }
}

// Mode 0: the board shows the jigsaw tree on the plain board colour with
// the emblem, and the control panel floats over it.
void TMainForm::ShowOpeningScreen() {
    // Does nothing before the board and the tree exist, or while the view has no area.
    if (!jigsaw_ || !folders_ || BoardView->width() <= 0 || BoardView->height() <= 0)
        return;
    TMural& mural = jigsaw_->Trays().Mural();
    mural.Mode = TJigsaw::ModeOpening;
    mural.SetBoardColour(settings_.BackgroundColor);
    mural.Gradient = settings_.PriGradient;
    mural.TextureEnabled = settings_.TexturesEnabled;
    mural.Texture = &skin_->Texture();
    mural.Emblem = &gui_->Image(TGui::giWatermark);
    mural.GhostPicture = false;
    folders_->AreaWidth = BoardView->width();
    folders_->AreaHeight = BoardView->height();
    // The tree settles into the view's current area before the board lays it out.
    folders_->Settle();
    BoardView->SetBoardImage(&jigsaw_->Trays().Drawing().BoardImage());
    jigsaw_->LayoutPlayArea(BoardView->width(), BoardView->height());
    // The panel goes back to the spot the tree keeps for it.
    CtrlPanel->move(folders_->Panel.Left, folders_->Panel.Top);
    CtrlPanel->show();
    if (jigPanel_)
        jigPanel_->Refresh();
    BoardView->update();
}

// The placeholder panel gives way to the control panel of the opening screen.
void TMainForm::CreateJigPanel() {
    // The placeholder's position is kept, the placeholder is deleted, and the new panel is moved
    // to the same spot.
    const QPoint at = CtrlPanel->pos();
    delete CtrlPanel;
    jigPanel_ = new TJigPanel(BoardView, *gui_, *folders_, settings_);
    jigPanel_->Colour = skin_->PanelColour();
    jigPanel_->move(at);
    jigPanel_->SetExpanded(configValues_.JigPanelDescriptionVisible);
    jigPanel_->OnPlay = [this] {
        if (folders_->CurrentNode)
            PlayNode(*folders_->CurrentNode);
    };
    jigPanel_->OnCreate = [this](const QPoint& global) {
        making_->UpdatePicItems();
        making_->UpdateWallpaperItem();
        making_->PopupCreate->popup(global);
    };
    jigPanel_->OnChoose = [this](const QPoint& global) { dialogs_->ChooseClick(global); };
    jigPanel_->OnTidyNodes = [this] {
        folders_->TidyNodes();
        folders_->Settle();
        folders_->SaveState();
        RedrawOpeningScreen();
    };
    jigPanel_->OnTidyFolders = [this] {
        folders_->TidyIcons();
        folders_->Settle();
        folders_->SaveState();
        RedrawOpeningScreen();
    };
    jigPanel_->OnNodeZoomChanged = [this](int) { RedrawOpeningScreen(); };
    jigPanel_->OnFolderZoomChanged = [this](int) { RedrawOpeningScreen(); };
    // Jigsaws the panel was dropped on make way for it.
    jigPanel_->OnMoved = [this] {
        folders_->Settle();
        folders_->SaveState();
        RedrawOpeningScreen();
    };
    jigPanel_->OnExpandedChanged = [this](bool expanded) {
        configValues_.JigPanelDescriptionVisible = expanded;
    };
    // CtrlPanel now points at the jig panel, and the tree takes the panel's real size.
    CtrlPanel = jigPanel_;
    folders_->Panel.Width = static_cast<int16_t>(CtrlPanel->width());
    folders_->Panel.Height = static_cast<int16_t>(CtrlPanel->height());
    jigPanel_->Refresh();
}

// The files are found while the first screen is drawn, before the window is
// on the screen; their boxes wait for it, so the player sees the jigsaws
// (with the broken ones) behind them.
void TMainForm::TellBrokenWhenShown() {
    const QWindow* window = windowHandle();
    // The retries stop once the opening screen is gone or the window has closed; the flag is
    // cleared so a later find can queue again.
    if (!opening_ || closed_) {
        brokenQueued_ = false;
        return;
    }
    // The report is retried every 100 ms until the window is visible and exposed and no capture is
    // running.
    if (!isVisible() || !window || !window->isExposed() || making_->CaptureInProgress()) {
        QTimer::singleShot(100, this, [this] { TellBrokenWhenShown(); });
        return;
    }
    brokenQueued_ = false;
    // The window is repainted at once, so the jigsaws are on the screen before TellBroken runs.
    repaint();
    opening_->TellBroken();
}

void TMainForm::RedrawOpeningScreen() {
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModeOpening)
        return;
    // The whole board image is drawn again, not only a changed part.
    jigsaw_->Trays().Drawing().RedrawRect(jigsaw_->Trays().Drawing().BoardImage().BoundsRect());
    if (CtrlPanel && folders_)
        CtrlPanel->move(folders_->Panel.Left, folders_->Panel.Top);
    if (jigPanel_)
        jigPanel_->Refresh();
}

// Mystery mode keeps the pictures of new jigsaws hidden until they are
// solved: no previews on the opening screen, no picture or ghost in play.
void TMainForm::MysteryClick() {
    const bool on = settings_.MysteryMode;
    const char* question =
        on ? "Press Yes to exit Mystery Mode."
           : "Press Yes to enter Mystery Mode and hide any jigsaw preview pictures.";
    // The setting changes only on Yes. The menu check then follows the setting, whatever the
    // answer was.
    if (host_->Ask(question, TAskButtons::YesNo) == TAnswer::Yes)
        SetMysteryMode(!on);
    mysteryItem_->setChecked(settings_.MysteryMode);
    chooseMenu_->ShowSettings();
}

void TMainForm::SetMysteryMode(bool on) {
    settings_.MysteryMode = on;
    mysteryItem_->setChecked(on);
    if (on)
        view_->MysteryEntered();
    // The ghost is hidden only while mystery mode lasts: the player's
    // "Ghost" setting stays as it was for the games after it.
    if (jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying) {
        // A game in play is treated as a mystery while the mode is on, or when its own header
        // carries the mystery mark.
        jigsaw_->Mystery =
            on || jigsaw_->Pieces().Header().MysteryMark == TJigsawHeader::MysteryValue;
        jigsaw_->Trays().Mural().GhostPicture = settings_.Config.Ghost && !jigsaw_->Mystery;
        jigsaw_->Trays().Drawing().RenderBackground();
        BoardView->update();
    }
    // Thumbnails are made again, with or without their pictures.
    if (folders_) {
        // The root is added to the subfolders, so its nodes lose their thumbnails too.
        std::vector<TJigFolder*> all = folders_->Subfolders();
        all.push_back(&folders_->Root());
        for (TJigFolder* folder : all)
            for (auto& node : folder->Nodes)
                node->ForgetThumbnail();
        folders_->RefreshRequested = true;
    }
    RedrawOpeningScreen();
    chooseMenu_->ShowSettings();
    view_->Refresh();
}

void TMainForm::InstallJigsaws(bool reinstall) {
    JigsawInstallation::THooks hooks;
    hooks.SetInstallingState = [this](bool installing) { installing_ = installing; };
    hooks.RebuildTree = [this] { RebuildOpeningScreen(); };
    hooks.OpenFolderNode = [this](const std::string& folder) {
        if (!folders_)
            return;
        if (TJigFolder* node = folders_->FindFolder(folder + "\\")) {
            folders_->OpenFolder(*node, true);
            folders_->BringToFront(*node);
            RedrawOpeningScreen();
        }
    };
    // The reinstall path is told whether the opening screen is showing.
    const bool opening = jigsaw_ && jigsaw_->Mode() == TJigsaw::ModeOpening;
    if (reinstall)
        JigsawInstallation::ReinstallClick(this, opening, configValues_.NewInstallv722, hooks);
    else
        JigsawInstallation::RunInstallation(this, configValues_.NewInstallv722, hooks);
}

void TMainForm::Demonstrate(TJigFolder* folder) {
    // Does nothing without a tree or a demonstration object, or while a demonstration is already
    // running.
    if (!folders_ || !demo_ || demo_->Running())
        return;
    // With no folder given, the current folder is used, or the root when no folder is current.
    if (!folder)
        folder = folders_->CurrentFolder ? folders_->CurrentFolder : &folders_->Root();
    std::vector<std::string> jigsaws;
    for (const auto& node : folder->Nodes)
        jigsaws.push_back(node->FullPath());
    // The game being played is kept before the demonstration takes the board.
    StoreGame();
    demo_->Start(std::move(jigsaws));
}

void TMainForm::PlayNode(TJigNode& node) {
    // The node's thumbnail is forgotten and the tree is asked to refresh, so it shows the game's
    // progress when play ends.
    node.ForgetThumbnail();
    folders_->RefreshRequested = true;
    PlayJigsaw(node.FullPath());
}

void TMainForm::RebuildOpeningScreen() {
    if (!folders_)
        return;
    folders_->Rebuild(true, true);
    RedrawOpeningScreen();
}

void TMainForm::ClockTick() {
    if (!ready_ || !jigsaw_)
        return;
    // The first-run installation runs on the first tick after FormShow, while the window is up,
    // and only once.
    if (installPending_) {
        installPending_ = false;
        InstallJigsaws(false);
    }
    // The sound queue and the installer's marker join the clock once they
    // exist.
    if (jigsaw_->Mode() == TJigsaw::ModePlaying)
        jigsaw_->ClockTick();
    else if (jigsaw_->Mode() == TJigsaw::ModeOpening && !host_->LeftButtonDown() &&
             InstallMarker::Present())
        RebuildOpeningScreen(); // the rebuild takes the marker away
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FormWindowStateChange();
}

void TMainForm::FormWindowStateChange() {
    // Minimizing stores a game that has changed.
    if (jigsaw_ && (windowState() & Qt::WindowMinimized))
        StoreGame();
}

// The game being played goes to its saved-game file when it changed.
void TMainForm::StoreGame() {
    // Only a game that is being played and has been modified is written.
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModePlaying || !jigsaw_->Trays().Modified())
        return;
    // A failed save has been reported by the board; play goes on.
    (void)jigsaw_->SaveCurrent();
}

void TMainForm::CreateBoard() {
    jigsaw_ = std::make_unique<TJigsaw>(header_, info_, settings_, *host_, templates_.Items);
    // Undo changes update the Undo and Redo menu items.
    jigsaw_->History().Changed = [this] { menus_->UpdateUndoItems(); };
    jigsaw_->Trays().Gui = gui_.get();
    jigsaw_->Texture = &skin_->Texture();
    jigsaw_->SoundStep = [this] { sound_->Step(); };
    // Keeping the turns of a resumed game switches "Rotating Pieces" on.
    jigsaw_->SetRotationOption = [this](bool on) {
        settings_.Config.Rotation = on;
        rotationItem_->setChecked(on);
    };
    // The board starts with the saved rotation option, and its menu check matches it.
    jigsaw_->Pieces().RotationOption = settings_.Config.Rotation;
    rotationItem_->setChecked(settings_.Config.Rotation);
    view_->Refresh();
    menus_->SetCheatingAllowed(settings_.Config.CheatingAllowed);
    // The settings record the view's size for the board's layout.
    settings_.Config.BoardWidth = BoardView->width();
    settings_.Config.BoardHeight = BoardView->height();
    // Making draws through this board from now on.
    making_->Attach(*jigsaw_, templates_.Items);
    input_ = std::make_unique<TBoardViewInput>([this] { return jigsaw_.get(); });
    // Input is ignored before FormShow finishes and during an installation.
    input_->Enabled = [this] { return ready_ && !installing_; };
    // The view's events reach eventFilter, which handles resizing and mouse input.
    BoardView->installEventFilter(this);
    BoardView->setMouseTracking(true);
    BoardView->setFocusPolicy(Qt::StrongFocus);
}

bool TMainForm::PlayJigsaw(const std::string& path, bool demonstration) {
    if (!jigsaw_)
        return false;
    // The demonstration goes from jigsaw to jigsaw without the opening
    // screen between them.
    if (jigsaw_->Mode() == TJigsaw::ModePlaying && demonstration)
        jigsaw_->CloseGame();
    else if (jigsaw_->Mode() == TJigsaw::ModePlaying)
        BackBtnClick();
    settings_.Config.BoardWidth = BoardView->width();
    settings_.Config.BoardHeight = BoardView->height();
    // The board composes into its image from the first drawing on.
    BoardView->SetBoardImage(&jigsaw_->Trays().Drawing().BoardImage());
    // A demonstration opens the jigsaw with PlayNew, normal play with PlaySelected. If opening
    // fails, or the board is not in playing mode afterwards, the result is false, and outside a
    // demonstration the opening screen comes back.
    const bool opened = demonstration ? jigsaw_->PlayNew(path) : jigsaw_->PlaySelected(path);
    if (!opened || jigsaw_->Mode() != TJigsaw::ModePlaying) {
        if (!demonstration)
            ShowOpeningScreen();
        return false;
    }
    CtrlPanel->hide();
    // FormResize lays the play area out for the view's current size.
    FormResize();
    if (!demonstration)
        AddToHistory(path, header_.Title);
    host_->TraysChanged();
    BoardView->update();
    view_->GameOpened();
    if (!demonstration && TipsOnOpening)
        dialogs_->JigsawOpened();
    // A jigsaw cut from a gift earlier keeps the giver's looks; a gift just
    // opened is started by its opener.
    TGiftShow& gift = gifts_->Show();
    // A game cut from a gift earlier gets the giver's looks back, unless a gift is waiting to be
    // started by its opener.
    if (!demonstration && !gift.HasPending() && gift.Resume(jigsaw_->JigsawPath()))
        gift.Started();
    return true;
}

void TMainForm::OpenFile(const std::string& path) {
    pendingFile_ = path;
    // A minimized window is restored and brought forward before the file is opened.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    OpenPendingFile();
}

void TMainForm::OpenPendingFile() {
    // Nothing to open, or the window is closing or about to close.
    if (pendingFile_.empty() || closed_ || closeRequested_)
        return;
    // A running demonstration gives way to the file.
    if (demo_ && demo_->Running())
        demo_->Stop();
    // The game counts as busy until it is ready, no installation runs, the demonstration is
    // stopped and no modal dialog is open. Until then the open is retried every 500 ms.
    const bool busy =
        !ready_ || installing_ || (demo_ && demo_->Running()) || QApplication::activeModalWidget();
    if (busy) {
        QTimer::singleShot(500, this, [this] { OpenPendingFile(); });
        return;
    }
    // pendingFile_ is cleared as it is taken, so a retry cannot open the same file twice.
    std::string path = std::exchange(pendingFile_, {});
    // A gift is played as the jigsaw it carries.
    const bool gift = LooksLikeGift(path);
    // A gift that fails to open ends the command here.
    if (gift && !gifts_->Show().Open(path))
        return;
    if (!IsPlayableFileName(path)) {
        Messages::Show(TMsgKind::Information,
                       "File " + path + " is neither a jigsaw (.jsm) nor a saved game (.jss).");
        return;
    }
    // The gift show starts only when its jigsaw has actually opened.
    if (PlayJigsaw(JigsawToPlay(path)) && gift)
        gifts_->Show().Started();
}

// A gift's looks while its jigsaw is played: the skin (the player's own
// afterwards), the board colour, the music; its ending after the
// congratulation.
void TMainForm::ConnectGiftShow() {
    gifts_->Values = &configValues_;
    TGiftShow& show = gifts_->Show();
    show.ApplySkin = [this](const std::string& file) {
        // An empty file name means the player's own skin.
        skin_->Apply(file.empty() ? configValues_.SkinFile : file, configValues_.TextureFile);
        update();
    };
    show.SetBoardColour = [this](TColor colour) { SetPlayBoardColour(colour); };
    show.SoundOn = [this] { return settings_.Config.Sound; };
    show.SetStatusText = [this](const std::string& text) { host_->SetStatusText(text); };
    // Completing a gift's jigsaw, after the congratulation, ends the gift's show.
    host_->OnCongratulated = [this] {
        if (jigsaw_)
            gifts_->Show().Completed(jigsaw_->JigsawPath());
    };
}

void TMainForm::BackBtnClick() {
    if (!jigsaw_ || jigsaw_->Mode() == TJigsaw::ModeOpening)
        return;
    // The path is kept for refreshing its node after the board has left play.
    const std::string played = jigsaw_->JigsawPath();
    // The board saves a changed game and goes back to mode 0.
    jigsaw_->CloseGame();
    // If closing did not already return the board to the opening screen, the mode is set here.
    if (jigsaw_->Mode() != TJigsaw::ModeOpening)
        jigsaw_->SetMode(TJigsaw::ModeOpening);
    setWindowTitle(Product::Name);
    host_->ModeChanged(TJigsaw::ModeOpening);
    // Both workers check again when due, now that the player is back on the opening screen.
    if (mailbox_)
        mailbox_->Wake();
    if (update_)
        update_->Wake();
    // Its thumbnail and percentage are made again from the saved game.
    if (folders_ && !played.empty()) {
        if (TJigNode* node = folders_->FindNodeOfPath(played))
            node->ForgetThumbnail();
        folders_->RefreshRequested = true;
    }
    ShowOpeningScreen();
    dialogs_->OpeningShown();
    // An error while writing the config is shown to the player, and the opening screen stays up.
    try {
        WriteConfig();
    } catch (const std::exception& error) {
        Messages::Show(TMsgKind::Error, error.what());
    }
}

TBoardDrawing* TMainForm::BoardDrawing() {
    // Null unless a game is being played.
    return jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying ? &jigsaw_->Trays().Drawing()
                                                              : nullptr;
}

// The board follows the size of BoardView.
void TMainForm::FormResize() {
    // Does nothing before FormShow finishes, without a board, or while the view has no area.
    if (!ready_ || !jigsaw_ || BoardView->width() <= 0 || BoardView->height() <= 0)
        return;
    settings_.Config.BoardWidth = BoardView->width();
    settings_.Config.BoardHeight = BoardView->height();
    view_->ViewResized();
    // Each mode resizes in its own way: play lays out the play area, making resizes the maker, and
    // the opening screen is drawn again.
    if (jigsaw_->Mode() == TJigsaw::ModePlaying)
        jigsaw_->LayoutPlayArea(BoardView->width(), BoardView->height());
    else if (jigsaw_->Mode() == TJigsaw::ModeMaking && making_->Maker())
        making_->Maker()->ViewResized(BoardView->width(), BoardView->height());
    else if (jigsaw_->Mode() == TJigsaw::ModeOpening)
        ShowOpeningScreen();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // A resize of the view lays the board out again. Any other event of the view goes to the input
    // handler, and returning true keeps it from the view.
    if (watched == BoardView) {
        if (event->type() == QEvent::Resize)
            FormResize();
        else if (input_ && input_->Mouse(event))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // The input handler sees every key before the base class does.
    if (input_)
        input_->Key(event, true);
    QMainWindow::keyPressEvent(event);
}

void TMainForm::keyReleaseEvent(QKeyEvent* event) {
    if (input_)
        input_->Key(event, false);
    QMainWindow::keyReleaseEvent(event);
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Menu and button status tips go to the host's hint line and stop here.
        host_->ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::ShowHelp(int context) {
    Help::ShowHelp(context);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // FormClose runs only once, even if another close event arrives.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    event->accept();
}

bool TMainForm::FormCloseQuery() {
    // An animation ends first, so the game is stored whole; closing is
    // always allowed.
    if (jigsaw_)
        jigsaw_->StopAssist();
    StoreGame();
    return true;
}

void TMainForm::FormClose() {
    // The workers are stopped first, so no notice arrives while the settings are being written.
    if (update_)
        update_->Stop();
    if (mailbox_)
        mailbox_->Stop();
    // Stopping the clock and clearing ready_ turn off ticks, resizes and board input.
    ClockTimer->stop();
    ready_ = false;
    try {
        WriteConfig();
        // The opening screen's layout is kept for the next start too.
        if (folders_)
            folders_->SaveState();
        sound_->Save(Folders::DataFolder());
        // The templates switched off are applied and then saved; a failed save only goes to the
        // console.
        templates_.ApplyDisabled();
        std::string error;
        if (!templates_.SaveDisabled(error))
            std::fprintf(stderr, "%s\n", error.c_str());
    } catch (const std::exception& error) {
        // The game still ends; there is no one left to tell but the console.
        std::fprintf(stderr, "%s\n", error.what());
    }
}

void TMainForm::CloseGame() {
    // Before FormShow finishes, ready_ is false and closed_ is not yet set.
    if (!ready_ && !closed_) {
        // Closing now would write the defaults over the player's settings.
        closeRequested_ = true;
        return;
    }
    closeRequested_ = false;
    // Every loop ends at once and no new one waits for an answer, so neither
    // a failed save's message nor an open dialog can hold the end up. Without
    // a running loop (before the main one starts) there is nothing to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    // The installer window has no meta-object of its own to search by.
    for (QDialog* dialog : findChildren<QDialog*>())
        if (auto* installer = dynamic_cast<TInstallForm*>(dialog))
            installer->StopForEnd();
    // Pieces still following the mouse go back to where they were lifted
    // (while the window can still paint them there).
    if (jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying &&
        (jigsaw_->Pointer().Action() == TAction::DragPiece ||
         jigsaw_->Pointer().Action() == TAction::DragSelection))
        jigsaw_->Pointer().CancelMove();
    // close() goes through closeEvent, which stores the game and runs FormClose.
    close();
    if (!closed_) {
        // A close the window system did not pass on.
        closed_ = true;
        FormCloseQuery();
        FormClose();
        hide();
    }
}

void TMainForm::FormDestroy() {
    // The static pointers are cleared, so nothing outside the window keeps using its GUI set, skin
    // or handlers.
    TMyButton::SetGui(nullptr);
    TSkinDialog::SetSkin(nullptr);
    SetProgressSink(nullptr);
    Messages::SetHandler(nullptr);
}

void TMainForm::CreateSpeedBar(QWidget* parent) {
    // The buttons stay with the parent widget; the local bar object ends when this method returns.
    TSpeedBar bar(parent);
    BackButton = bar.BackButton;
    connect(BackButton, &QAbstractButton::clicked, this, [this] { BackBtnClick(); });
    QAbstractButton* colour = bar.ColourButton;
    // The colour button opens the colour menu at its own centre, and only while a game is being
    // played.
    connect(colour, &QAbstractButton::clicked, this, [this, colour] {
        if (jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying)
            menus_->Show(menus_->ColorPopup, colour->mapToGlobal(colour->rect().center()));
    });
    // Each speed button is tied to the menu action with the given name.
    SameAsItem(this, findChild<QAbstractButton*>("SpeedEdge"), "ArrangeAtEdge");
    SameAsItem(this, findChild<QAbstractButton*>("SpeedGrid"), "ArrangeInGrid");
    SameAsItem(this, findChild<QAbstractButton*>("SpeedNewBox"), "NewTray");
    sound_->SetButton(findChild<QAbstractButton*>("SpeedSound"));
}

void TMainForm::ShowPlayBars(bool playing) {
    // While playing the bars follow their settings; the status line stays on
    // the opening screen for the hints of its buttons.
    SpeedBar->setVisible(playing && configValues_.Toolbar);
    BoxBar->setVisible(playing && configValues_.Traybar);
    host_->ShowPlayPanels(playing, configValues_.Statusbar, settings_.ShowNum, settings_.ShowTimer);
}

void TMainForm::ToggleTray(int32_t tray) {
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModePlaying)
        return;
    // A tray number the board does not know toggles nothing, but the bar is still refreshed.
    if (TBox* box = jigsaw_->Trays().FindTray(tray))
        jigsaw_->Trays().ToggleTray(*box);
    host_->TraysChanged();
}

void TMainForm::ScrollTrayBar(int direction) {
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModePlaying)
        return;
    // The trays scroll by the given direction, and the host redraws the bar.
    jigsaw_->Trays().ScrollTrayBar(direction);
    host_->TraysChanged();
}
