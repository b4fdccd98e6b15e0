#include "game/shell/ui/MainForm.h"

#include "game/install/InstallMarker.h"
#include "game/install/ui/InstallForm.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/OpeningScreen.h"
#include "game/shell/ui/JigPanel.h"
#include "game/shell/ui/OpeningMenus.h"

#include "game/base/Random.h"
#include "game/board/BoardDrawing.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/board/ui/TimerDlg.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/making/JigsawMaker.h"
#include "game/making/ui/GenerateDlg.h"
#include "game/making/ui/NewDlg.h"
#include "game/making/ui/PieceSizeDlg.h"
#include "game/platform/Folders.h"
#include "game/platform/Help.h"
#include "game/platform/Hints.h"
#include "game/platform/IniFile.h"
#include "game/platform/Messages.h"
#include "game/platform/Product.h"
#include "game/platform/Wallpaper.h"
#include "game/shell/CommandLine.h"
#include "game/shell/Reachable.h"
#include "game/shell/ui/BoardMenus.h"
#include "game/shell/ui/ChooseMenu.h"
#include "game/shell/ui/PaintBox.h"
#include "game/shell/ui/SplashForm.h"
#include "game/shell/ui/StatusPictures.h"
#include "game/shell/ui/TrayBar.h"
#include "game/widgets/Gui.h"
#include "game/widgets/Skin.h"
#include "game/widgets/ui/MyButton.h"
#include "game/widgets/ui/SkinDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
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
#include <QScreen>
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

TMainForm* MainForm = nullptr;

namespace {

const char* const Options = "Options";
const QSize DesignedSize(831, 591);
const QSize MinimumSize(500, 350);
constexpr int FarAway = 1 << 20;
constexpr int SpeedBarThickness = 41;

enum TStoredState { StateNormal = 0, StateMinimised = 1, StateMaximised = 2 };

void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(ShortHint(hint));
    widget->setStatusTip(LongHint(hint));
}

QWidget* Panel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

// The window draws no background of its own: the bars paint theirs.
QWidget* Bar(QWidget* parent, const char* name, int height) {
    QWidget* bar = Panel(parent, name);
    bar->setFixedHeight(height);
    bar->setAutoFillBackground(true);
    return bar;
}

QList<QRect> ScreenRects() {
    QList<QRect> rects;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        rects.append(primary->geometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            rects.append(screen->geometry());
    return rects;
}

QRect PrimaryRect() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect(QPoint(), DesignedSize);
}

} // namespace

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments) {
    MainForm = this;
    FormCreate();
}

TMainForm::~TMainForm() {
    FormDestroy();
    // The view and the bars outlive the board they show.
    PaintBox1->SetBoardImage(nullptr);
    BoxBar->Rebuild(nullptr);
    PaintBox1->removeEventFilter(this);
    // The maker draws through the board: it goes first, after the dialog
    // that works it (its fields still react while they are taken down).
    if (maker_)
        maker_->Stop();
    delete generateDlg_;
    generateDlg_ = nullptr;
    maker_.reset();
    jigsaw_.reset();
    // The control panel's scroll bar is registered with the widget images,
    // which go with the members, before the child widgets.
    delete jigPanel_;
    jigPanel_ = nullptr;
    CtrlPanel = nullptr;
}

void TMainForm::FormCreate() {
    errorHandler_.Install();
    errorHandler_.SetOnAbort([this] { CloseGame(); });
    InstallMessageBoxes();
    Rng::SetSeed(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count()));
    setWindowTitle(Product::Name);
    CreateComponents();
    CreateMenus();
    SetProgressSink(this);
    gui_ = std::make_unique<TGui>();
    // The custom-drawn buttons of every bar and panel paint with this set.
    TMyButton::SetGui(gui_.get());
    skin_ = std::make_unique<TSkin>(gui_.get());
    // Missing files fall back to the skin supplied with the program.
    skin_->Apply({}, {});
    TSkinDialog::SetSkin(skin_.get());
    // The sound player, the control-panel painter and the two workers are
    // created here once they exist.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();
    config_ = std::make_unique<TIniFile>(Folders::DataFolder() + "Config.ini");
    centred_ = !config_->ValueExists(Options, "Left");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { CloseGame(); });
    splash_ = new TSplashForm(this);
    splash_->ShowSplash();
}

namespace {

TAnswer AskWithBox(QWidget* parent, const QString& text, TAskButtons buttons) {
    QMessageBox box(parent);
    box.setWindowTitle(Product::Name);
    box.setText(text);
    switch (buttons) {
    case TAskButtons::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case TAskButtons::YesNoCancelAll:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                               QMessageBox::YesToAll);
        break;
    case TAskButtons::WarningYesCancel:
        // Its texts say "Press Ok": OK agrees.
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::YesToAll:
        return TAnswer::YesToAll;
    case QMessageBox::Cancel:
        return TAnswer::Cancel;
    default:
        return buttons == TAskButtons::WarningYesCancel ? TAnswer::Cancel : TAnswer::No;
    }
}

} // namespace

void TMainForm::InstallMessageBoxes() {
    askBox_ = [this](const QString& text, TAskButtons buttons) {
        return AskWithBox(isVisible() ? this : nullptr, text, buttons);
    };
    colourBox_ = [this](TColor& colour) {
        const QColor start(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(start, this);
        if (!chosen.isValid())
            return false;
        colour = RGB(chosen.red(), chosen.green(), chosen.blue());
        return true;
    };
    Messages::SetHandler([this](TMsgKind kind, const std::string& text) {
        QWidget* parent = isVisible() ? this : nullptr;
        const QString message = QString::fromStdString(text);
        switch (kind) {
        case TMsgKind::Information:
            QMessageBox::information(parent, Product::Name, message);
            break;
        case TMsgKind::Error:
            QMessageBox::critical(parent, Product::Name, message);
            break;
        case TMsgKind::Warning:
            QMessageBox::warning(parent, Product::Name, message);
            break;
        case TMsgKind::Confirmation:
            QMessageBox::question(parent, Product::Name, message);
            break;
        }
    });
}

void TMainForm::CreateComponents() {
    setObjectName("MainForm");
    resize(DesignedSize);
    setMinimumSize(MinimumSize);
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SpeedBar = Bar(client, "SpeedBar", SpeedBarThickness);
    SpeedBar->hide(); // shown only while a jigsaw is played
    CreateSpeedBar(SpeedBar);
    PaintBox1 = new TPaintBox(client);
    PaintBox1->setObjectName("PaintBox1");
    BoxBar = new TTrayBar(client);
    BoxBar->hide();
    BoxBar->OnToggle = [this](int32_t tray) { ToggleTray(tray); };
    BoxBar->OnScroll = [this](int direction) { ScrollTrayBar(direction); };
    BoxBar->OnResized = [this] { TraysChanged(); };
    BoxBar->OnTrayMenu = [this](int32_t tray, const QPoint& global) {
        menus_->PopupIcon(tray, global);
    };
    // The bars dock on any side of the board, which sits in the middle of
    // a grid.
    barGrid_ = new QGridLayout;
    barGrid_->setContentsMargins(0, 0, 0, 0);
    barGrid_->setSpacing(0);
    barGrid_->addWidget(PaintBox1, 2, 2);
    barGrid_->setRowStretch(2, 1);
    barGrid_->setColumnStretch(2, 1);
    DockBar(SpeedBar, SideTop);
    DockBar(BoxBar, SideBottom);
    layout->addLayout(barGrid_, 1);
    layout->addWidget(CreateStatusLine());
    setCentralWidget(client);

    // Floating over the drawing surface.
    CtrlPanel = Panel(PaintBox1, "CtrlPanel");
    CtrlPanel->setFixedSize(346, 365);
    LensPanel = Panel(PaintBox1, "LensPanel");
    LensPanel->setFixedSize(208, 208);
    LensPanel->hide();
    CreateHiddenImages();
}

void TMainForm::DockBar(QWidget* bar, int side) {
    const bool vertical = side == SideLeft || side == SideRight;
    barGrid_->removeWidget(bar);
    if (bar == BoxBar) {
        BoxBar->SetVertical(vertical);
        boxBarSide_ = side;
    } else {
        // The toolbar's row of buttons becomes a column at the sides.
        if (auto* row = qobject_cast<QBoxLayout*>(bar->layout()))
            row->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        bar->setMinimumSize(0, 0);
        bar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (vertical)
            bar->setFixedWidth(SpeedBarThickness);
        else
            bar->setFixedHeight(SpeedBarThickness);
        toolBarSide_ = side;
    }
    // Rows and columns 0 and 4 hold the toolbar, 1 and 3 the tray bar, so
    // that the tray bar lies nearer the board when both share a side.
    const int outer = bar == BoxBar ? 1 : 0;
    switch (side) {
    case SideLeft:
        barGrid_->addWidget(bar, 2, outer);
        break;
    case SideRight:
        barGrid_->addWidget(bar, 2, 4 - outer);
        break;
    case SideBottom:
        barGrid_->addWidget(bar, 4 - outer, 0, 1, 5);
        break;
    default:
        barGrid_->addWidget(bar, outer, 0, 1, 5);
        break;
    }
}

int TMainForm::BarSide(const QWidget* bar) const {
    return bar == BoxBar ? boxBarSide_ : toolBarSide_;
}

QWidget* TMainForm::CreateStatusLine() {
    StatusLine = new QLabel;
    StatusLine->setObjectName("StatusLine");
    StatusLine->setFixedHeight(30);
    StatusLine->setAutoFillBackground(true);
    StatusLine->setIndent(6);
    StatusLine->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(StatusLine);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addStretch(1);

    ProgBar = new QProgressBar(StatusLine);
    ProgBar->setObjectName("ProgBar");
    ProgBar->setFixedWidth(140);
    ProgBar->setRange(0, 100);
    ProgBar->hide();
    SolvedStatus = new QLabel(StatusLine);
    SolvedStatus->setObjectName("SolvedStatus");
    SolvedStatus->setFixedWidth(140);
    SolvedStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetHint(SolvedStatus, "Number of pieces solved out of total");
    TimerStatus = new QLabel(StatusLine);
    TimerStatus->setObjectName("TimerStatus");
    TimerStatus->setFixedWidth(102);
    TimerStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TimerStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetHint(TimerStatus, "Time in hours and minutes since jigsaw started");
    AlarmPanel = new QFrame(TimerStatus);
    AlarmPanel->setObjectName("AlarmPanel");
    AlarmPanel->setGeometry(2, 2, 24, 22);
    TimPaintBox = new QLabel(AlarmPanel);
    TimPaintBox->setObjectName("TimPaintBox");
    TimPaintBox->setGeometry(0, 0, 24, 22);
    TimPaintBox->setAlignment(Qt::AlignCenter);
    // Shown while the time limit is on.
    AlarmPanel->hide();
    row->addWidget(ProgBar);
    row->addWidget(SolvedStatus);
    row->addWidget(TimerStatus);
    return StatusLine;
}

void TMainForm::CreateHiddenImages() {
    const struct {
        const char* name;
        QImage picture;
    } images[] = {{"AlarmImg", StatusPictures::Alarm(false)},
                  {"AlarmRingImg", StatusPictures::Alarm(true)},
                  {"BoxEmptyImg", StatusPictures::Tray(false)},
                  {"BoxFullImg", StatusPictures::Tray(true)}};
    for (const auto& image : images) {
        auto* label = new QLabel(this);
        label->setObjectName(image.name);
        label->setFixedSize(image.picture.size());
        label->setPixmap(QPixmap::fromImage(image.picture));
        label->hide();
    }
}

void TMainForm::CreateMenus() {
    FileMenu = menuBar()->addMenu("&File");
    FileMenu->setObjectName("FileMenu");
    OpenItem = FileMenu->addAction("Open...");
    OpenItem->setObjectName("OpenItem");
    // Queued, so that it runs after the menu has closed.
    connect(OpenItem, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, [this] { BackBtnClick(); }); });
    // The other file commands go above the history once they exist.
    MRUBreak = FileMenu->addSeparator();
    MRUBreak->setObjectName("MRUBreak");
    for (int k = 1; k <= THistory::Count; ++k) {
        QAction* item = FileMenu->addAction(QString());
        item->setObjectName(QString("MRU%1").arg(k));
        // Queued, so that it runs after the menu has closed.
        connect(item, &QAction::triggered, this,
                [this, k] { QTimer::singleShot(0, this, [this, k] { MRU1Click(k); }); });
        MRU[k - 1] = item;
    }
    UpdateHistoryMenu();
    menus_ = std::make_unique<TBoardMenus>(this, [this] { return jigsaw_.get(); });
    menus_->AddMainMenus(menuBar());
    CreatePopupCreate();
    QMenu* options = menuBar()->addMenu("&Options");
    options->setObjectName("OptionMenu");
    rotationItem_ = options->addAction("&Rotating Pieces");
    rotationItem_->setObjectName("Rotation");
    rotationItem_->setCheckable(true);
    connect(rotationItem_, &QAction::triggered, this, [this](bool on) {
        settings_.Config.Rotation = jigsaw_ ? jigsaw_->SwitchRotation(on) : on;
        rotationItem_->setChecked(settings_.Config.Rotation);
    });
    mysteryItem_ = options->addAction("M&ystery Mode");
    mysteryItem_->setObjectName("Mystery");
    mysteryItem_->setCheckable(true);
    connect(mysteryItem_, &QAction::triggered, this, [this] { MysteryClick(); });
    chooseMenu_ = std::make_unique<TChooseMenu>(this, settings_);
    chooseMenu_->MysteryClick = [this] { MysteryClick(); };
    chooseMenu_->DifficultyChanged = [this] {
        if (folders_)
            folders_->RefreshRequested = true;
        if (jigPanel_)
            jigPanel_->Refresh();
    };
    QAction* reinstall = menus_->ToolMenu->addAction("Reinstall jigsaws...");
    reinstall->setObjectName("Reinstall");
    connect(reinstall, &QAction::triggered, this, [this] { InstallJigsaws(true); });
}

void TMainForm::UpdateHistoryMenu() {
    for (int k = 1; k <= THistory::Count; ++k) {
        const THistoryEntry& entry = history_.Entry(k);
        QAction* item = MRU[k - 1];
        item->setText(QString::fromStdString(entry.Caption));
        item->setStatusTip(QString::fromStdString(entry.File));
        item->setToolTip(QString::fromStdString(entry.File));
        item->setVisible(entry.Visible);
    }
    MRUBreak->setVisible(history_.BreakVisible());
}

void TMainForm::AddToHistory(const std::string& file, const std::string& title) {
    history_.Add(file, title, Folders::JigsawsFolder());
    UpdateHistoryMenu();
}

// A recent jigsaw is played through the folder tree, so that the opening
// screen shows it selected in its folder afterwards.
void TMainForm::MRU1Click(int entry) {
    const std::string file = history_.Entry(entry).File;
    if (file.empty() || !folders_)
        return;
    TJigFolder* folder = nullptr;
    TJigNode* node = nullptr;
    const auto locate = [&] {
        folder = folders_->FolderOfPath(file);
        node = folder ? folders_->FindNodeOfPath(file) : nullptr;
        // The listing may be older than a deletion behind the game's back.
        if (node && !std::filesystem::exists(file))
            node = nullptr;
    };
    locate();
    // A jigsaw or folder that arrived after the tree was read needs a new scan.
    if (!node && std::filesystem::exists(file)) {
        RebuildOpeningScreen();
        locate();
    }
    if (!folder) {
        Messages::Show(TMsgKind::Information,
                       "Couldn't find folder " + file + ". Folders need to be in the path " +
                           Folders::JigsawsFolder() + " for the game to find them.");
        return;
    }
    if (!node) {
        Messages::Show(TMsgKind::Information, "File " + file + " could not be found.");
        return;
    }
    BackBtnClick();
    if (!folder->IsRoot()) {
        folders_->OpenFolder(*folder, true);
        folders_->BringToFront(*folder);
    }
    folders_->SetCurrentFolder(folder);
    folders_->SelectNode(*node, true);
    PlayNode(*node);
}

void TMainForm::RemoveFromHistory(const std::string& file) {
    history_.Remove(file);
    UpdateHistoryMenu();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    if (captureInProgress_)
        return;
    LensPanel->hide();
    ReadConfig();
    ReadWindowConfig();
    CreateBoard();
    ShowPlayBars(false);
    ready_ = true;
    const std::string message = CommandLineMessage(arguments_);
    if (!message.empty())
        Messages::Show(TMsgKind::Information, message);
    CreateOpeningScreen();
    ShowOpeningScreen();
    // A first run fills the opening screen with the supplied pack.
    installPending_ = FirstRunInstall &&
                      JigsawInstallation::InstallPendingAtFirstShow(configValues_.NewInstallv722);
    // The two workers start here once they exist.
    if (closeRequested_)
        CloseGame();
}

// Every setting of "Config.ini" goes to the object that holds it.
void TMainForm::ReadConfig() {
    Config::Read(*config_, history_, configValues_, settings_);
    UpdateHistoryMenu();
    UpdatePicItems();
    mysteryItem_->setChecked(settings_.MysteryMode);
    skin_->SkinsOn = configValues_.SkinsEnabled;
    skin_->Apply(configValues_.SkinFile, configValues_.TextureFile);
    DockBar(SpeedBar, configValues_.ToolBarAlign);
    DockBar(BoxBar, configValues_.BoxBarAlign);
}

void TMainForm::WriteConfig() {
    if (folders_) {
        configValues_.NodeSizerPos =
            folders_->CurrentFolder ? folders_->CurrentFolder->Zoom() : folders_->NodeSizerPosition;
        configValues_.FolderSizerPos = folders_->FolderSizerPosition;
        configValues_.ControlPanelX = folders_->Panel.Left;
        configValues_.ControlPanelY = folders_->Panel.Top + folders_->ScrollTop();
    }
    configValues_.ToolBarAlign = toolBarSide_;
    configValues_.BoxBarAlign = boxBarSide_;
    Config::Write(*config_, history_, configValues_, settings_);
    WriteWindowConfig();
}

void TMainForm::CreateOpeningScreen() {
    folders_ =
        std::make_unique<TJigFolders>(Folders::JigsawsFolder(), Folders::DataFolder(), *this);
    folders_->AreaWidth = std::max(1, PaintBox1->width());
    folders_->AreaHeight = std::max(1, PaintBox1->height());
    folders_->NodeSizerPosition = configValues_.NodeSizerPos;
    folders_->FolderSizerPosition = configValues_.FolderSizerPos;
    folders_->Panel.Width = static_cast<int16_t>(CtrlPanel->width());
    folders_->Panel.Height = static_cast<int16_t>(CtrlPanel->height());
    folders_->Panel.Left = configValues_.ControlPanelX;
    folders_->Panel.Top = configValues_.ControlPanelY;
    folders_->JigsawDeleted = [this](const std::string& path) { RemoveFromHistory(path); };
    folders_->UseRecycleBin = configValues_.UseRecycleBin;
    folders_->Create();
    const TMyBitmap& picture = gui_->Image(TGui::giFolder);
    folders_->SizeIcons(picture.Width(), picture.Height());
    folders_->FirstLayout();

    opening_ = std::make_unique<TOpeningScreen>(*folders_, *this, settings_);
    opening_->Gui = gui_.get();
    opening_->BoardImage = &jigsaw_->Drawing().BoardImage();
    opening_->Redraw = [this](const TRect& r) {
        jigsaw_->Drawing().RedrawRect(r);
        // The panel lies on the root and scrolls with it.
        if (CtrlPanel && jigsaw_->Mode() == TJigsaw::ModeOpening)
            CtrlPanel->move(folders_->Panel.Left, folders_->Panel.Top);
        if (jigPanel_)
            jigPanel_->Refresh();
    };
    opening_->Play = [this](TJigNode& node) { PlayNode(node); };
    opening_->BrokenFound = [this] {
        if (brokenQueued_)
            return;
        brokenQueued_ = true;
        QTimer::singleShot(0, this, [this] { TellBrokenWhenShown(); });
    };
    openingMenus_ = std::make_unique<TOpeningMenus>(this, *folders_, *opening_);
    openingMenus_->Play = [this](TJigNode& node) { PlayNode(node); };
    openingMenus_->Changed = [this] { RedrawOpeningScreen(); };
    CreateJigPanel();
    jigsaw_->OpeningScreen = opening_.get();
    jigsaw_->DrawOpeningScreen = [this](TMyBitmap& image, const TRect& r) {
        if (opening_)
            opening_->Draw(image, r);
    };
    if (QAction* edit = findChild<QAction*>("NodeEditItem")) {
        edit->setEnabled(true);
        connect(edit, &QAction::triggered, this, [this] { EditJigsawClick(); });
    }
}

// Mode 0: the board shows the jigsaw tree on the plain board colour with
// the emblem, and the control panel floats over it.
void TMainForm::ShowOpeningScreen() {
    if (!jigsaw_ || !folders_ || PaintBox1->width() <= 0 || PaintBox1->height() <= 0)
        return;
    TMural& mural = jigsaw_->Mural();
    mural.Mode = TJigsaw::ModeOpening;
    mural.SetBoardColour(settings_.BackgroundColor);
    mural.Gradient = settings_.PriGradient;
    mural.TextureEnabled = settings_.TexturesEnabled;
    mural.Texture = &skin_->Texture();
    mural.Emblem = &gui_->Image(TGui::giWatermark);
    mural.GhostPicture = false;
    folders_->AreaWidth = PaintBox1->width();
    folders_->AreaHeight = PaintBox1->height();
    folders_->Settle();
    PaintBox1->SetBoardImage(&jigsaw_->Drawing().BoardImage());
    jigsaw_->LayoutPlayArea(PaintBox1->width(), PaintBox1->height());
    CtrlPanel->move(folders_->Panel.Left, folders_->Panel.Top);
    CtrlPanel->show();
    if (jigPanel_)
        jigPanel_->Refresh();
    PaintBox1->update();
}

// The placeholder panel gives way to the control panel of the opening screen.
void TMainForm::CreateJigPanel() {
    const QPoint at = CtrlPanel->pos();
    delete CtrlPanel;
    jigPanel_ = new TJigPanel(PaintBox1, *gui_, *folders_, settings_);
    jigPanel_->Colour = skin_->PanelColour();
    jigPanel_->move(at);
    jigPanel_->SetExpanded(configValues_.JigPanelDescriptionVisible);
    jigPanel_->OnPlay = [this] {
        if (folders_->CurrentNode)
            PlayNode(*folders_->CurrentNode);
    };
    jigPanel_->OnCreate = [this](const QPoint& global) {
        UpdatePicItems();
        UpdateWallpaperItem();
        PopupCreate->popup(global);
    };
    jigPanel_->OnChoose = [this](const QPoint& global) { chooseMenu_->Popup(global); };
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
    if (!opening_ || closed_) {
        brokenQueued_ = false;
        return;
    }
    if (!isVisible() || !window || !window->isExposed() || captureInProgress_) {
        QTimer::singleShot(100, this, [this] { TellBrokenWhenShown(); });
        return;
    }
    brokenQueued_ = false;
    repaint();
    opening_->TellBroken();
}

void TMainForm::RedrawOpeningScreen() {
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModeOpening)
        return;
    jigsaw_->Drawing().RedrawRect(jigsaw_->Drawing().BoardImage().BoundsRect());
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
    if (Ask(question, TAskButtons::YesNo) == TAnswer::Yes) {
        settings_.MysteryMode = !on;
        // The picture window closes here once it exists.
        if (settings_.MysteryMode)
            configValues_.Picture = false;
        // The ghost is hidden only while mystery mode lasts: the player's
        // "Ghost" setting stays as it was for the games after it.
        if (jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying) {
            jigsaw_->Mystery = settings_.MysteryMode ||
                               jigsaw_->Header().MysteryMark == TJigsawHeader::MysteryValue;
            jigsaw_->Mural().GhostPicture = settings_.Config.Ghost && !jigsaw_->Mystery;
            jigsaw_->Drawing().RedrawRect(jigsaw_->Drawing().BoardImage().BoundsRect());
            PaintBox1->update();
        }
        // Thumbnails are made again, with or without their pictures.
        if (folders_) {
            std::vector<TJigFolder*> all = folders_->Subfolders();
            all.push_back(&folders_->Root());
            for (TJigFolder* folder : all)
                for (auto& node : folder->Nodes)
                    node->ForgetThumbnail();
            folders_->RefreshRequested = true;
        }
        RedrawOpeningScreen();
    }
    mysteryItem_->setChecked(settings_.MysteryMode);
    chooseMenu_->ShowSettings();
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
    const bool opening = jigsaw_ && jigsaw_->Mode() == TJigsaw::ModeOpening;
    if (reinstall)
        JigsawInstallation::ReinstallClick(this, opening, configValues_.NewInstallv722, hooks);
    else
        JigsawInstallation::RunInstallation(this, configValues_.NewInstallv722, hooks);
}

void TMainForm::PlayNode(TJigNode& node) {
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

void TMainForm::ReadWindowConfig() {
    const QRect screen = PrimaryRect();
    QRect desktop;
    for (const QRect& rect : ScreenRects())
        desktop |= rect;
    // A hand-edited size could ask for a window no screen can hold.
    const int width =
        std::clamp(config_->ReadInteger(Options, "Width", screen.width() * 90 / 100),
                   MinimumSize.width(), std::max(MinimumSize.width(), desktop.width()));
    const int height =
        std::clamp(config_->ReadInteger(Options, "Height", screen.height() * 90 / 100),
                   MinimumSize.height(), std::max(MinimumSize.height(), desktop.height()));
    // Far-off positions are brought back below; huge ones would overflow first.
    const auto place = [](int value) { return std::clamp(value, -FarAway, FarAway); };
    QRect bounds(place(config_->ReadInteger(Options, "Left", screen.width() * 5 / 100)),
                 place(config_->ReadInteger(Options, "Top", screen.height() * 5 / 100)), width,
                 height);
    if (centred_)
        bounds.moveCenter(screen.center());
    setGeometry(bounds);
    KeepOnScreen(this);
    const int state = config_->ReadInteger(Options, "WindowState", StateMaximised);
    // A window stored minimised comes back normal.
    setWindowState(state == StateMaximised ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TMainForm::WriteWindowConfig() {
    const Qt::WindowStates state = windowState();
    const bool normal =
        !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    QRect bounds = normal ? geometry() : normalGeometry();
    if (!bounds.isValid())
        bounds = geometry();
    config_->WriteInteger(Options, "Left", bounds.left());
    config_->WriteInteger(Options, "Top", bounds.top());
    config_->WriteInteger(Options, "Width", bounds.width());
    config_->WriteInteger(Options, "Height", bounds.height());
    config_->WriteInteger(Options, "WindowState",
                          state & Qt::WindowMinimized   ? StateMinimised
                          : state & Qt::WindowMaximized ? StateMaximised
                                                        : StateNormal);
    config_->UpdateFile();
}

void TMainForm::KeepOnScreen(QWidget* window) {
    // What the player sees and grabs is the frame; move() places the frame.
    const QRect bounds = window->frameGeometry();
    const QRect reachable = KeepReachable(bounds, ScreenRects());
    if (reachable != bounds)
        window->move(reachable.topLeft());
}

void TMainForm::Timer1Timer() {
    if (!ready_ || !jigsaw_)
        return;
    if (installPending_) {
        installPending_ = false;
        InstallJigsaws(false);
    }
    // The sound queue and the installer's marker join the clock once they
    // exist.
    if (jigsaw_->Mode() == TJigsaw::ModePlaying)
        jigsaw_->ClockTick();
    else if (jigsaw_->Mode() == TJigsaw::ModeOpening && !LeftButtonDown() &&
             InstallMarker::Present())
        RebuildOpeningScreen(); // the rebuild takes the marker away
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FormWindowStateChange();
}

void TMainForm::FormWindowStateChange() {
    if (jigsaw_ && (windowState() & Qt::WindowMinimized))
        StoreGame();
}

// The game being played goes to its saved-game file when it changed.
void TMainForm::StoreGame() {
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModePlaying || !jigsaw_->Modified)
        return;
    // A failed save has been reported by the board; play goes on.
    (void)jigsaw_->SaveCurrent();
}

void TMainForm::CreateBoard() {
    jigsaw_ = std::make_unique<TJigsaw>(header_, info_, settings_, *this, templates_);
    jigsaw_->Gui = gui_.get();
    jigsaw_->Texture = &skin_->Texture();
    // Keeping the turns of a resumed game switches "Rotating Pieces" on.
    jigsaw_->SetRotationOption = [this](bool on) {
        settings_.Config.Rotation = on;
        rotationItem_->setChecked(on);
    };
    jigsaw_->RotationOption = settings_.Config.Rotation;
    rotationItem_->setChecked(settings_.Config.Rotation);
    settings_.Config.BoardWidth = PaintBox1->width();
    settings_.Config.BoardHeight = PaintBox1->height();
    maker_ = std::make_unique<TJigsawMaker>(*jigsaw_, templates_);
    generateDlg_ = new TGenerateDlg(*maker_, this);
    generateDlg_->OnSave = [this] { MakerSave(); };
    generateDlg_->OnCancel = [this] { FinishMaking({}); };
    newDlg_ = new TNewDlg(this);
    CreateListTool();
    PaintBox1->installEventFilter(this);
    PaintBox1->setMouseTracking(true);
    PaintBox1->setFocusPolicy(Qt::StrongFocus);
}

bool TMainForm::PlayJigsaw(const std::string& path) {
    if (!jigsaw_)
        return false;
    if (jigsaw_->Mode() == TJigsaw::ModePlaying)
        BackBtnClick();
    settings_.Config.BoardWidth = PaintBox1->width();
    settings_.Config.BoardHeight = PaintBox1->height();
    // The board composes into its image from the first drawing on.
    PaintBox1->SetBoardImage(&jigsaw_->Drawing().BoardImage());
    if (!jigsaw_->PlaySelected(path) || jigsaw_->Mode() != TJigsaw::ModePlaying) {
        ShowOpeningScreen();
        return false;
    }
    CtrlPanel->hide();
    FormResize();
    AddToHistory(path, header_.Title);
    TraysChanged();
    PaintBox1->update();
    return true;
}

void TMainForm::BackBtnClick() {
    if (!jigsaw_ || jigsaw_->Mode() == TJigsaw::ModeOpening)
        return;
    const std::string played = jigsaw_->JigsawPath();
    // The board saves a changed game and goes back to mode 0.
    jigsaw_->CloseGame();
    if (jigsaw_->Mode() != TJigsaw::ModeOpening)
        jigsaw_->SetMode(TJigsaw::ModeOpening);
    setWindowTitle(Product::Name);
    ModeChanged(TJigsaw::ModeOpening);
    // Its thumbnail and percentage are made again from the saved game.
    if (folders_ && !played.empty()) {
        if (TJigNode* node = folders_->FindNodeOfPath(played))
            node->ForgetThumbnail();
        folders_->RefreshRequested = true;
    }
    ShowOpeningScreen();
    try {
        WriteConfig();
    } catch (const std::exception& error) {
        Messages::Show(TMsgKind::Error, error.what());
    }
}

TBoardDrawing* TMainForm::BoardDrawing() {
    return jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying ? &jigsaw_->Drawing() : nullptr;
}

// The board follows the size of PaintBox1.
void TMainForm::FormResize() {
    if (!ready_ || !jigsaw_ || PaintBox1->width() <= 0 || PaintBox1->height() <= 0)
        return;
    settings_.Config.BoardWidth = PaintBox1->width();
    settings_.Config.BoardHeight = PaintBox1->height();
    if (jigsaw_->Mode() == TJigsaw::ModePlaying)
        jigsaw_->LayoutPlayArea(PaintBox1->width(), PaintBox1->height());
    else if (jigsaw_->Mode() == TJigsaw::ModeMaking && maker_)
        maker_->ViewResized(PaintBox1->width(), PaintBox1->height());
    else if (jigsaw_->Mode() == TJigsaw::ModeOpening)
        ShowOpeningScreen();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PaintBox1) {
        if (event->type() == QEvent::Resize)
            FormResize();
        else if (BoardMouse(event))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    TShiftState shift;
    shift.Shift = keys & Qt::ShiftModifier;
    shift.Ctrl = keys & Qt::ControlModifier;
    shift.Alt = keys & Qt::AltModifier;
    shift.Left = buttons & Qt::LeftButton;
    shift.Right = buttons & Qt::RightButton;
    shift.Middle = buttons & Qt::MiddleButton;
    return shift;
}

bool ButtonOf(Qt::MouseButton button, TMouseButton& out) {
    switch (button) {
    case Qt::LeftButton:
        out = TMouseButton::Left;
        return true;
    case Qt::RightButton:
        out = TMouseButton::Right;
        return true;
    case Qt::MiddleButton:
        out = TMouseButton::Middle;
        return true;
    default:
        return false;
    }
}

bool SameKeys(const TShiftState& a, const TShiftState& b) {
    return a.Shift == b.Shift && a.Ctrl == b.Ctrl && a.Alt == b.Alt;
}

} // namespace

// PaintBox1's mouse and wheel go to the board, which dispatches by mode.
bool TMainForm::BoardMouse(QEvent* event) {
    if (!ready_ || !jigsaw_ || installing_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        TMouseButton button;
        if (!ButtonOf(mouse->button(), button))
            return false;
        const TShiftState shift = ShiftOf(mouse->modifiers(), mouse->buttons());
        const QPoint at = mouse->position().toPoint();
        if (event->type() == QEvent::MouseButtonRelease) {
            jigsaw_->BoardMouseUp(button, shift, at.x(), at.y());
        } else if (event->type() == QEvent::MouseButtonDblClick &&
                   jigsaw_->Mode() == TJigsaw::ModeOpening && opening_) {
            if (button == TMouseButton::Left)
                opening_->DoubleClick(shift, at.x(), at.y());
        } else {
            // Both main buttons at once mean nothing on the board.
            if (shift.Left && shift.Right)
                return true;
            jigsaw_->BoardMouseDown(button, shift, at.x(), at.y());
        }
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const TShiftState shift = ShiftOf(mouse->modifiers(), mouse->buttons());
        const QPoint at = mouse->position().toPoint();
        // The cursor follows the modifier keys even when no key event came.
        if (!SameKeys(shift, lastMoveShift_))
            jigsaw_->BoardKeyChanged(shift, 0, false);
        lastMoveShift_ = shift;
        jigsaw_->BoardMouseMove(shift, at.x(), at.y());
        return true;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (delta == 0)
            return false;
        const QPoint at = wheel->position().toPoint();
        jigsaw_->BoardMouseWheel(ShiftOf(wheel->modifiers(), wheel->buttons()), at.x(), at.y(),
                                 delta);
        return true;
    }
    default:
        return false;
    }
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    KeyChanged(event, true);
    QMainWindow::keyPressEvent(event);
}

void TMainForm::keyReleaseEvent(QKeyEvent* event) {
    KeyChanged(event, false);
    QMainWindow::keyReleaseEvent(event);
}

// The window's keys go to the board's key handler. A modifier's own event
// may not yet (or still) carry its flag, so the key itself decides.
void TMainForm::KeyChanged(QKeyEvent* event, bool down) {
    if (!ready_ || !jigsaw_ || event->isAutoRepeat())
        return;
    TShiftState shift = ShiftOf(event->modifiers(), QGuiApplication::mouseButtons());
    switch (event->key()) {
    case Qt::Key_Shift:
        shift.Shift = down;
        break;
    case Qt::Key_Control:
        shift.Ctrl = down;
        break;
    case Qt::Key_Alt:
        shift.Alt = down;
        break;
    default:
        break;
    }
    jigsaw_->BoardKeyChanged(shift, event->key(), down);
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::ShowHint(const QString& hint) {
    StatusLine->setText(LongHint(hint));
}

QString TMainForm::StatusText() const {
    return StatusLine->text();
}

void TMainForm::ShowHelp(int context) {
    Help::ShowHelp(context);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    event->accept();
}

bool TMainForm::FormCloseQuery() {
    // The game being played is stored; closing is always allowed.
    StoreGame();
    return true;
}

void TMainForm::FormClose() {
    // The two workers are told to end and woken here once they exist.
    Timer1->stop();
    ready_ = false;
    try {
        WriteConfig();
        // The opening screen's layout is kept for the next start too.
        if (folders_)
            folders_->SaveState();
        // The tune list and the sound assignments are saved here once the
        // sound player exists.
    } catch (const std::exception& error) {
        // The game still ends; there is no one left to tell but the console.
        std::fprintf(stderr, "%s\n", error.what());
    }
}

void TMainForm::CloseGame() {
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
        (jigsaw_->Action == TMove::ActDragPiece || jigsaw_->Action == TMove::ActDragSelection))
        jigsaw_->CancelMove();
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
    TMyButton::SetGui(nullptr);
    TSkinDialog::SetSkin(nullptr);
    SetProgressSink(nullptr);
    Messages::SetHandler(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::LetPendingEventsRun() {
    // A long operation runs on this thread: its Stop button needs events.
    QCoreApplication::processEvents();
}

void TMainForm::ProgressStarted(const std::string& caption) {
    StatusLine->setText(QString::fromStdString(caption));
    ProgBar->setValue(0);
    ProgBar->show();
    LetPendingEventsRun();
}

void TMainForm::ProgressChanged(int percent) {
    ProgBar->setValue(percent);
    LetPendingEventsRun();
}

void TMainForm::ProgressHidden() {
    ProgBar->hide();
    LetPendingEventsRun();
}

void TMainForm::ProgressCaptionCleared() {
    StatusLine->clear();
}

void TMainForm::CreateSpeedBar(QWidget* parent) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(2);
    const auto button = [&](const char* name, const QString& hint, int32_t symbol,
                            const QString& caption) {
        auto* b = new TMyButton(parent);
        b->setObjectName(name);
        b->setFixedSize(34, 34);
        b->Tag = symbol;
        b->setText(caption);
        SetHint(b, hint);
        row->addWidget(b);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", "Back|Go back to the opening screen", 2, {});
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { BackBtnClick(); });
    QAbstractButton* colour = button("SpeedColor", "Board color", 0, "C");
    connect(colour, &QAbstractButton::clicked, this, [this, colour] {
        if (jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying)
            menus_->Show(menus_->ColorPopup, colour->mapToGlobal(colour->rect().center()));
    });
    QAbstractButton* edge = button("SpeedEdge", "Arrange at edge", 0, "E");
    QAbstractButton* grid = button("SpeedGrid", "Arrange in grid", 0, "G");
    QAbstractButton* newBox = button("SpeedNewBox", "New tray", 4, {});
    // The same commands as the menu items.
    const auto same = [this](QAbstractButton* b, const char* item) {
        connect(b, &QAbstractButton::clicked, this, [this, item] {
            if (QAction* action = findChild<QAction*>(item))
                action->trigger();
        });
    };
    same(edge, "ArrangeAtEdge");
    same(grid, "ArrangeInGrid");
    same(newBox, "NewTray");
    row->addStretch(1);
}

void TMainForm::ShowPlayBars(bool playing) {
    // While playing the bars follow their settings; the status line stays on
    // the opening screen for the hints of its buttons.
    SpeedBar->setVisible(playing && configValues_.Toolbar);
    BoxBar->setVisible(playing && configValues_.Traybar);
    StatusLine->setVisible(!playing || configValues_.Statusbar);
    SolvedStatus->setVisible(playing && settings_.ShowNum);
    TimerStatus->setVisible(playing && settings_.ShowTimer);
    if (!playing) {
        SolvedStatus->clear();
        TimerStatus->clear();
        alarm_ = TAlarmState::None;
        LayOutTimerPanel();
    }
}

// The alarm picture sits at the left of the timer panel, which widens by
// its width while a time limit is on.
void TMainForm::LayOutTimerPanel() {
    const bool alarm = alarm_ != TAlarmState::None;
    AlarmPanel->setVisible(alarm);
    if (alarm) {
        const QWidget* image =
            findChild<QWidget*>(alarm_ == TAlarmState::Expired ? "AlarmRingImg" : "AlarmImg");
        TimPaintBox->setPixmap(static_cast<const QLabel*>(image)->pixmap());
    }
    TimerStatus->setFixedWidth(102 + (alarm ? AlarmPanel->width() : 0));
}

void TMainForm::ToggleTray(int32_t tray) {
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModePlaying)
        return;
    if (TBox* box = jigsaw_->FindTray(tray))
        jigsaw_->ToggleTray(*box);
    TraysChanged();
}

void TMainForm::ScrollTrayBar(int direction) {
    if (!jigsaw_ || jigsaw_->Mode() != TJigsaw::ModePlaying)
        return;
    jigsaw_->ScrollTrayBar(direction);
    TraysChanged();
}

// --- The board host ---

void TMainForm::InvalidateBoard(const TRect& r) {
    PaintBox1->InvalidateBoardRect(r);
}

void TMainForm::UpdateBoard() {
    PaintBox1->repaint();
}

void TMainForm::ProcessEvents() {
    LetPendingEventsRun();
}

void TMainForm::SetStatusText(const std::string& text) {
    StatusLine->setText(QString::fromStdString(text));
}

void TMainForm::SetSolvedText(const std::string& text) {
    SolvedStatus->setText(QString::fromStdString(text));
}

void TMainForm::SetSolvedHint(const std::string& hint) {
    SetHint(SolvedStatus, QString::fromStdString(hint));
}

void TMainForm::SetTimerText(const std::string& text, TAlarmState alarm) {
    TimerStatus->setText(QString::fromStdString(text));
    if (alarm != alarm_) {
        alarm_ = alarm;
        LayOutTimerPanel();
    }
}

void TMainForm::SetTimerHint(const std::string& hint) {
    SetHint(TimerStatus, QString::fromStdString(hint));
}

void TMainForm::SetCursor(TBoardCursor cursor) {
    static const Qt::CursorShape Shapes[] = {
        Qt::ArrowCursor,     Qt::OpenHandCursor,  Qt::ClosedHandCursor,
        Qt::SizeAllCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::WaitCursor};
    PaintBox1->setCursor(Shapes[static_cast<int>(cursor)]);
}

void TMainForm::ShowBusy(bool busy) {
    if (busy) {
        if (busy_++ == 0)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0 && --busy_ == 0) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TMainForm::ModeChanged(int mode) {
    const bool playing = mode == TJigsaw::ModePlaying;
    ShowPlayBars(playing);
    if (menus_)
        menus_->ModeChanged(mode);
    if (playing)
        TraysChanged();
}

void TMainForm::SetJigsawTitle(const std::string& title) {
    setWindowTitle(title.empty()
                       ? QString(Product::Name)
                       : QString("%1 - %2").arg(QString::fromStdString(title), Product::Name));
}

void TMainForm::PopupMenu(TBoardMenu menu, int32_t x, int32_t y) {
    const QPoint global = PaintBox1->mapToGlobal(QPoint(x, y));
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
}

TAnswer TMainForm::Ask(const std::string& text, TAskButtons buttons) {
    return askBox_ ? askBox_(QString::fromStdString(text), buttons) : TAnswer::No;
}

void TMainForm::PlaySound(const std::string&) {
    // The sound player plays the events once it exists.
}

void TMainForm::TraysChanged() {
    const bool playing = jigsaw_ && jigsaw_->Mode() == TJigsaw::ModePlaying;
    BoxBar->Rebuild(playing ? jigsaw_.get() : nullptr);
}

TRect TMainForm::TrayButtonRect(int32_t tray) {
    const QWidget* button = BoxBar->Button(tray);
    if (!button || !button->isVisible())
        return {};
    const QPoint topLeft = button->mapTo(this, QPoint(0, 0)) - PaintBox1->mapTo(this, QPoint(0, 0));
    return Rect(topLeft.x(), topLeft.y(), topLeft.x() + button->width(),
                topLeft.y() + button->height());
}

bool TMainForm::WindowActive() {
    return isActiveWindow() && !isMinimized();
}

bool TMainForm::Minimised() {
    return isMinimized();
}

bool TMainForm::LeftButtonDown() {
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

// Plain messages until the congratulation and time's-up windows exist.
void TMainForm::ShowCongratulation(const std::string& finishText) {
    Messages::Show(TMsgKind::Information, finishText);
}

void TMainForm::ShowTimeUp() {
    const std::string solved = jigsaw_ ? jigsaw_->SolvedText() : std::string();
    Messages::Show(TMsgKind::Information, "Time's up!\n\n" + solved);
}

bool TMainForm::EditTimer(TTimerValues& values, int32_t playSeconds) {
    TTimerDlg dialog(this);
    dialog.AskAgain = [this](const QString& question) {
        return Ask(question.toStdString(), TAskButtons::YesNo) == TAnswer::Yes;
    };
    return dialog.Execute(values, playSeconds);
}

bool TMainForm::EditPieceSize() {
    if (!jigsaw_)
        return false;
    TPieceSizeDlg dialog(*jigsaw_, skin_->PanelColour(), this);
    return dialog.Execute();
}

bool TMainForm::ChooseColour(TColor& colour) {
    return colourBox_ && colourBox_(colour);
}

void TMainForm::ShowZoomedPicture(bool) {
    // The zoom window shows the finished picture once it exists.
}

// --- Making a jigsaw ---

namespace {

// The title a picture file gives: its name up to the first ".".
std::string TitleOfFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.substr(0, name.find('.'));
}

} // namespace

void TMainForm::CreatePopupCreate() {
    PopupCreate = new QMenu(this);
    PopupCreate->setObjectName("PopupCreate");
    PopupCreate->setToolTipsVisible(true); // the hint of a disabled item
    QAction* capture = PopupCreate->addAction("Create from screen capture");
    capture->setObjectName("CreateCaptureItem");
    connect(capture, &QAction::triggered, this, [this] { CreateCaptureItemClick(); });
    QAction* wallpaper = PopupCreate->addAction("Create from current wallpaper");
    wallpaper->setObjectName("CreateWallpaper");
    connect(wallpaper, &QAction::triggered, this, [this] { CreateWallpaperClick(); });
    QMenu* import = PopupCreate->addMenu("Create from picture file");
    import->setObjectName("CreateImportItem");
    for (int k = 0; k < int(PicItem.size()); ++k) {
        QAction* item = import->addAction(k == 0 ? "Look in Desktop pictures" : "");
        item->setObjectName(QString("PicItem%1").arg(k));
        connect(item, &QAction::triggered, this, [this, k] { CreateImportItemClick(k); });
        PicItem[k] = item;
    }
    import->addSeparator();
    QAction* add = import->addAction("Add new place to look...");
    add->setObjectName("PicItemAdd");
    connect(add, &QAction::triggered, this, [this] { PicItemAddClick(); });
    UpdatePicItems();

    ChoosePictureFile = [this](const QString& folder, QString& file) {
        file = QFileDialog::getOpenFileName(
            this, "Open picture", folder,
            "Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp);;All files (*)");
        return !file.isEmpty();
    };
    ChooseFolder = [this](const QString& start, QString& folder) {
        folder = QFileDialog::getExistingDirectory(this, "Add new place to look", start);
        return !folder.isEmpty();
    };
    CaptureScreen = [](QImage& screen) {
        QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary)
            return false;
        screen = primary->grabWindow(0).toImage();
        return !screen.isNull() && screen.width() > 0 && screen.height() > 0;
    };
}

// Every place gets "Look in " + its folder and shows when it has one.
void TMainForm::UpdatePicItems() {
    for (int k = 1; k < int(PicItem.size()); ++k) {
        const std::string& folder = configValues_.PicFolders[k - 1];
        PicItem[k]->setText("Look in " + QString::fromStdString(folder));
        PicItem[k]->setVisible(!folder.empty());
    }
}

void TMainForm::UpdateWallpaperItem() {
    QAction* item = PopupCreate->findChild<QAction*>("CreateWallpaper");
    if (!item)
        return;
    const bool found = !Wallpaper::WallpaperFile().empty();
    item->setEnabled(found);
    const QString hint =
        found ? QString() : "No wallpaper picture can be read from this desktop's settings";
    item->setToolTip(hint);
    item->setStatusTip(hint);
}

void TMainForm::CreateCaptureItemClick() {
    if (!maker_ || jigsaw_->Mode() != TJigsaw::ModeOpening || captureInProgress_)
        return;
    // The window gets out of the picture; showing it again must not set
    // anything up a second time.
    captureInProgress_ = true;
    hide();
    QEventLoop wait;
    QTimer::singleShot(250, &wait, &QEventLoop::quit);
    wait.exec();
    QImage screen;
    const bool captured = CaptureScreen && CaptureScreen(screen);
    show();
    captureInProgress_ = false;
    if (!captured) {
        Messages::Show(TMsgKind::Information, "I'm sorry, the screen capture failed.");
        return;
    }
    maker_->SetPicture(screen);
    MakeJigsaw({}, "Untitled");
}

void TMainForm::CreateWallpaperClick() {
    if (!maker_ || jigsaw_->Mode() != TJigsaw::ModeOpening)
        return;
    const std::string file = Wallpaper::WallpaperFile();
    if (file.empty()) {
        Messages::Show(TMsgKind::Information,
                       "That's odd, you don't appear to have a background (wallpaper) image set. "
                       "Please let me know if you actually do, as this may be a bug, thanks.");
        return;
    }
    MakeJigsaw(file, "Untitled");
}

void TMainForm::CreateImportItemClick(int place) {
    if (!maker_ || jigsaw_->Mode() != TJigsaw::ModeOpening || place < 0 ||
        place >= int(PicItem.size()))
        return;
    const QString folder = place == 0
                               ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                               : QString::fromStdString(configValues_.PicFolders[place - 1]);
    QString file;
    if (!ChoosePictureFile || !ChoosePictureFile(folder, file))
        return;
    const std::string path = file.toStdString();
    MakeJigsaw(path, TitleOfFile(path));
}

// The places dialog is not there yet: a chosen folder takes the first free
// place (the last one when all are taken).
void TMainForm::PicItemAddClick() {
    // The player's pictures are the likely place, not the program's folder.
    QString folder;
    if (!ChooseFolder ||
        !ChooseFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), folder))
        return;
    auto& places = configValues_.PicFolders;
    auto free = std::find(places.begin(), places.end(), std::string());
    if (free == places.end())
        free = places.end() - 1;
    *free = folder.toStdString();
    UpdatePicItems();
}

void TMainForm::MakeJigsaw(const std::string& path, const std::string& title) {
    if (!maker_ || !folders_)
        return;
    makingName_ = std::filesystem::path(path).filename().string();
    if (!path.empty()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            Messages::Show(TMsgKind::Error, "File " + path + " could not be found.");
            maker_->ClearPicture();
        } else {
            std::string problem;
            if (!maker_->LoadPicture(path, problem)) {
                Messages::Show(TMsgKind::Error, problem);
                maker_->ClearPicture();
            }
        }
    }
    // Without a picture there is nothing to cut: the opening screen stays.
    if (!maker_->HasPicture())
        return;
    const std::string folder =
        folders_->CurrentFolder ? folders_->CurrentFolder->Path() : Folders::JigsawsFolder();
    newDlg_->Prefill(title, folder, configValues_.CreatorName, "");
    header_.Title = title;
    header_.Creator = configValues_.CreatorName;
    header_.Notes.clear();
    maker_->Count = 100;
    maker_->Oddness = 5;
    maker_->FunPieces = 0;
    maker_->Style = std::clamp(configValues_.PieceStyle, 1, 6);
    maker_->NewSeed();
    EnterMakingMode("Make a jigsaw");
}

void TMainForm::CreateListTool() {
    listTool_.Ask = [this](const std::string& text, bool) {
        return Ask(text, TAskButtons::YesNo) == TAnswer::Yes;
    };
    listTool_.Show = [](const std::string& text) { Messages::Show(TMsgKind::Information, text); };
    listTool_.ChooseList = [this](std::string& path) {
        const QString chosen = QFileDialog::getSaveFileName(
            this, "jiglist.txt", QString::fromStdString(path), "Pack lists (*.txt)", nullptr,
            QFileDialog::DontConfirmOverwrite);
        path = chosen.toStdString();
        return !chosen.isEmpty();
    };
    generateDlg_->OnList = [this] {
        std::string folder = folders_ && folders_->CurrentFolder ? folders_->CurrentFolder->Path()
                                                                 : Folders::JigsawsFolder();
        if (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        listTool_.Press(folder, makingName_, maker_->Count, maker_->Oddness, maker_->Seed,
                        maker_->Style);
    };
}

void TMainForm::EnterMakingMode(const QString& caption) {
    settings_.Config.BoardWidth = PaintBox1->width();
    settings_.Config.BoardHeight = PaintBox1->height();
    PaintBox1->SetBoardImage(&jigsaw_->Drawing().BoardImage());
    maker_->SetSizeRule(TPictureSize::Original);
    maker_->Start(PaintBox1->width(), PaintBox1->height());
    CtrlPanel->hide();
    FileMenu->setEnabled(false);
    PaintBox1->update();
    generateDlg_->setWindowTitle(caption);
    generateDlg_->SetMakerMode(settings_.DeveloperMode);
    generateDlg_->show();
    generateDlg_->Prepare();
}

// The make-a-jigsaw dialog's OK: the information dialog names and saves the
// cut; cancelled, making goes on.
void TMainForm::MakerSave() {
    newDlg_->SetMaker(maker_.get(), QString::fromStdString(jigsaw_->PiecesText()),
                      QString::fromStdString(jigsaw_->CreatedText()));
    newDlg_->SetInfoOnly(false);
    if (newDlg_->exec() == QDialog::Accepted) {
        configValues_.CreatorName = newDlg_->Creator();
        FinishMaking(newDlg_->SavedPath());
        return;
    }
    generateDlg_->Resume();
}

void TMainForm::FinishMaking(const std::string& savedPath) {
    generateDlg_->hide();
    maker_->Stop();
    maker_->ClearPicture();
    FileMenu->setEnabled(true);
    setWindowTitle(Product::Name);
    ShowOpeningScreen();
    if (savedPath.empty())
        return;
    if (TJigNode* node = folders_->FindNodeOfPath(savedPath))
        node->ForgetThumbnail();
    RebuildOpeningScreen();
}

void TMainForm::EditJigsawClick() {
    if (!folders_ || !maker_ || jigsaw_->Mode() != TJigsaw::ModeOpening)
        return;
    TJigNode* node = folders_->CurrentNode;
    if (!node)
        return;
    if (node->Parent && node->Parent->SelectedNodes().size() > 1) {
        Messages::Show(TMsgKind::Information,
                       "You have more than one jigsaw selected. Please select the one jigsaw "
                       "that you wish to edit and try again.");
        return;
    }
    if (node->Started()) {
        Messages::Show(TMsgKind::Information,
                       "This jigsaw has already been started so you can only edit the title and "
                       "description. If you want to redesign the pieces as well, please select "
                       "'Start Over' in the menu and try again.");
        EditJigsawInformation();
        return;
    }
    const std::string path = node->FullPath();
    TJigsawHeader header;
    if (!ReadJigsawHeader(path, header).Ok() || !IsPlayable(header, settings_.DeveloperMode))
        return;
    if (header.MysteryMark == TJigsawHeader::MysteryValue) {
        Messages::Show(TMsgKind::Information, "This jigsaw was set to Mystery Mode by the person "
                                              "who sent it to you and can't be edited.");
        return;
    }
    TMyBitmap picture;
    const TFileResult read = ReadJigsawPicture(path, header, false, picture);
    if (!read.Ok()) {
        Messages::Show(TMsgKind::Error, read.Message);
        return;
    }
    setWindowTitle(QString("%1 - %2").arg(QString::fromStdString(header.Title), Product::Name));
    const std::string folder = node->Parent ? node->Parent->Path() : Folders::JigsawsFolder();
    newDlg_->Prefill(header.Title, folder, header.Creator, header.Notes, path);
    header_.Title = header.Title;
    header_.Creator = header.Creator;
    header_.Notes = header.Notes;
    maker_->SetPicture(picture);
    makingName_ = node->Name;
    maker_->Count = header.PieceCount;
    maker_->Oddness = header.Oddness;
    maker_->FunPieces = header.FunPieces;
    maker_->Style = std::clamp<int>(header.Style, 1, 6);
    maker_->Seed = header.Seed;
    EnterMakingMode("Edit jigsaw");
}

// The jigsaw file's header and, for a started one, its saved game's are
// rewritten in place; the open jigsaw's shared header is left as it was.
void TMainForm::EditJigsawInformation() {
    if (!folders_ || !folders_->CurrentNode)
        return;
    TJigNode& node = *folders_->CurrentNode;
    const std::string path = node.FullPath();
    const TJigsawHeader kept = header_;
    TJigsawHeader header;
    if (!ReadJigsawHeader(path, header).Ok())
        return;
    newDlg_->Prefill(header.Title, {}, header.Creator, header.Notes, path);
    newDlg_->SetMaker(nullptr, {}, {});
    newDlg_->SetInfoOnly(true);
    const int result = newDlg_->exec();
    newDlg_->SetInfoOnly(false);
    header_ = kept;
    if (result != TNewDlg::Yes)
        return;
    const auto update = [this](const std::string& file, TJigsawHeader& h) {
        h.Title = newDlg_->Title();
        h.Creator = newDlg_->Creator();
        h.Notes = newDlg_->Notes();
        const TFileResult written = UpdateJigsawHeader(file, h);
        if (!written.Ok())
            Messages::Show(TMsgKind::Error, written.Message);
        return written.Ok();
    };
    if (!update(path, header))
        return;
    AddToHistory(path, header.Title);
    if (node.Started()) {
        TJigsawHeader progress;
        if (ReadJigsawHeader(node.ProgressPath(), progress).Ok())
            update(node.ProgressPath(), progress);
    }
    node.Title = header.Title;
    node.ForgetThumbnail();
    folders_->RefreshRequested = true;
    RedrawOpeningScreen();
}
