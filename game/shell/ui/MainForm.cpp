#include "game/shell/ui/MainForm.h"

#include "game/Product.h"
#include "game/board/BoardDrawing.h"
#include "game/board/JigsawOpen.h"
#include "game/board/Mural.h"
#include "game/pieces/Gui.h"
#include "game/pieces/Random.h"
#include "game/pieces/Skin.h"
#include "game/platform/Folders.h"
#include "game/platform/Help.h"
#include "game/platform/IniFile.h"
#include "game/platform/Messages.h"
#include "game/shell/CommandLine.h"
#include "game/shell/Hints.h"
#include "game/shell/Reachable.h"
#include "game/shell/ui/PaintBox.h"
#include "game/shell/ui/SplashForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSessionManager>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>

TMainForm* MainForm = nullptr;

// The open jigsaw as the board shows it.
struct TMainForm::TBoardView {
    TJigsawHeader Header;
    TBoardInfo Info;
    TPieces Pieces{Header};
    TPieceTemplates Templates;
    TJigsawOpen Open{Pieces, Info, Templates};
    TMural Mural;
    TBoardDrawing Drawing{Mural};
};

namespace {

const char* const Options = "Options";
const QSize DesignedSize(831, 591);
const QSize MinimumSize(500, 350);
constexpr int FarAway = 1 << 20;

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
    // The view outlives the board image it points at.
    PaintBox1->SetBoardImage(nullptr);
    board_.reset();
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
    skin_ = std::make_unique<TSkin>(gui_.get());
    // Missing files fall back to the skin supplied with the program.
    skin_->Apply({}, {});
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

void TMainForm::InstallMessageBoxes() {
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

    SpeedBar = Bar(client, "SpeedBar", 41);
    SpeedBar->hide(); // shown only while a jigsaw is played
    PaintBox1 = new TPaintBox(client);
    PaintBox1->setObjectName("PaintBox1");
    BoxBar = Bar(client, "BoxBar", 30);
    BoxBar->hide();
    layout->addWidget(SpeedBar);
    layout->addWidget(PaintBox1, 1);
    layout->addWidget(BoxBar);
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
    TimPaintBox = Panel(AlarmPanel, "TimPaintBox");
    TimPaintBox->setGeometry(0, 0, 24, 22);
    row->addWidget(ProgBar);
    row->addWidget(SolvedStatus);
    row->addWidget(TimerStatus);
    return StatusLine;
}

void TMainForm::CreateHiddenImages() {
    const struct {
        const char* name;
        int size;
    } images[] = {{"AlarmImg", 24}, {"AlarmRingImg", 24}, {"BoxEmptyImg", 16}, {"BoxFullImg", 16}};
    for (const auto& image : images) {
        auto* label = new QLabel(this);
        label->setObjectName(image.name);
        label->setFixedSize(image.size, image.size);
        label->hide();
    }
}

void TMainForm::CreateMenus() {
    FileMenu = menuBar()->addMenu("&File");
    FileMenu->setObjectName("FileMenu");
    // The file commands go above the history once they exist.
    MRUBreak = FileMenu->addSeparator();
    MRUBreak->setObjectName("MRUBreak");
    for (int k = 1; k <= THistory::Count; ++k) {
        QAction* item = FileMenu->addAction(QString());
        item->setObjectName(QString("MRU%1").arg(k));
        // Choosing an entry opens its jigsaw on the board once the board exists.
        MRU[k - 1] = item;
    }
    UpdateHistoryMenu();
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
    LensPanel->hide();
    ReadWindowConfig();
    // The board is created here once it exists.
    ready_ = true;
    const std::string message = CommandLineMessage(arguments_);
    if (!message.empty())
        Messages::Show(TMsgKind::Information, message);
    // The opening screen and the two workers start here once they exist.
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
    if (!ready_)
        return;
    // The board's once-a-second work (clock, alarm, auto-save, sound queue,
    // the installer's marker) runs here once the board exists.
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FormWindowStateChange();
}

void TMainForm::FormWindowStateChange() {
    // Once the board exists: when minimised, the opening screen stores the
    // state of the jigsaw being played.
}

TFileResult TMainForm::ShowJigsaw(const std::string& path) {
    PaintBox1->SetBoardImage(nullptr);
    board_ = std::make_unique<TBoardView>();
    TOpenRequest request;
    request.Choices.NewGame = true;
    request.BoardArea = Rect(0, 0, PaintBox1->width(), PaintBox1->height());
    const TFileResult result = board_->Open.ReadJigsawFile(path, request);
    if (!result.Ok()) {
        board_.reset();
        return result;
    }
    TMural& mural = board_->Mural;
    mural.SetBoardColour(mural.StartColour(TBoardColourChoice{}, board_->Info.BoardColour,
                                           board_->Open.BoardPicture()));
    mural.Texture = &skin_->Texture();
    mural.TextureEnabled = true;
    mural.Ghost = &board_->Open.BoardPicture();
    mural.GhostPicture = true;
    mural.SetGhostCentre(board_->Header.GhostCentreX, board_->Header.GhostCentreY);
    TBoardDrawing& drawing = board_->Drawing;
    drawing.Images = &board_->Open.Images();
    drawing.BoardPieces = board_->Pieces.AllPieces();
    board_->Pieces.SortPieces(drawing.BoardPieces, TPieces::SortByChunk);
    drawing.CellHeight = board_->Header.CellHeight;
    drawing.InvalidateView = [this](const TRect& r) { PaintBox1->InvalidateBoardRect(r); };
    drawing.UpdateView = [this] { PaintBox1->repaint(); };
    PaintBox1->installEventFilter(this);
    ResizeBoard();
    PaintBox1->SetBoardImage(&drawing.BoardImage());
    return result;
}

TBoardDrawing* TMainForm::BoardDrawing() {
    return board_ ? &board_->Drawing : nullptr;
}

// The board image always has the view's size.
void TMainForm::ResizeBoard() {
    if (board_ && PaintBox1->width() > 0 && PaintBox1->height() > 0)
        board_->Drawing.ResizeBoard(PaintBox1->width(), PaintBox1->height());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PaintBox1 && event->type() == QEvent::Resize)
        ResizeBoard();
    return QMainWindow::eventFilter(watched, event);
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
    // Once the board exists, the opening screen stores the jigsaw being
    // played here. Closing is always allowed.
    return true;
}

void TMainForm::FormClose() {
    // The two workers are told to end and woken here once they exist.
    Timer1->stop();
    ready_ = false;
    try {
        WriteWindowConfig();
        // The tune list and the sound assignments are saved here once the
        // sound player exists.
    } catch (const std::exception& error) {
        // The game still ends; there is no one left to tell but the console.
        std::fprintf(stderr, "%s\n", error.what());
    }
}

void TMainForm::CloseGame() {
    close();
    if (closed_)
        QCoreApplication::quit();
}

void TMainForm::FormDestroy() {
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
