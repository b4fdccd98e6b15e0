#include "game/shell/ui/SaverWindow.h"

#include "game/board/Jigsaw.h"
#include "game/making/GiftJigsaw.h"
#include "game/platform/Product.h"
#include "game/shell/ui/PaintBox.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

namespace {

// A screen saver shows the jigsaw being built up on a plain board: no ghost,
// no trays, no gradient or cloth, no sound, nothing saved.
TPlaySettings SaverSettings(const TGiftTrailer& t) {
    TPlaySettings s;
    s.Config.Ghost = false;
    s.Config.Sound = false;
    s.Config.CheatingAllowed = false;
    s.Config.Rotation = t.Rotation != 0;
    s.Config.OutlineIndex = std::clamp(int(t.OutlinesIndex), 0, 4);
    s.BackgroundColor = t.BoardColour & 0xFFFFFF;
    s.BKGJigsaw = false;
    s.PriGradient = false;
    s.TexturesEnabled = false;
    s.BoxCreate = 0;
    s.ZoomDone = false;
    s.AutoSave = false;
    s.OpenDifficulty = 0; // the gift's own cut
    s.OpenStyle = 0;
    s.OpenFunPieces = 0;
    s.OpenSize = 3; // the picture takes half the board
    return s;
}

} // namespace

TSaverWindow::TSaverWindow(bool ownWindow, QWidget* parent)
    : QWidget(parent), TQuietHost(TAnswer::No), ownWindow_(ownWindow), view_(new TPaintBox(this)) {
    setWindowTitle(Product::Name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The window sees the mouse itself; the view only shows the board.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    view_->SetColor(Qt::black);
    view_->installEventFilter(this);
    if (ownWindow_) {
        setMouseTracking(true);
        setCursor(Qt::BlankCursor);
    }
    animation_.setTimerType(Qt::PreciseTimer);
    animation_.setInterval(1);
    connect(&animation_, &QTimer::timeout, this, [this] {
        if (board_)
            board_->AnimationTick();
    });
    watch_.setInterval(WatchMs);
    connect(&watch_, &QTimer::timeout, this, [this] { Watch(); });
    restart_.setSingleShot(true);
    restart_.setInterval(RestartMs);
    connect(&restart_, &QTimer::timeout, this, [this] { StartRound(); });
}

TSaverWindow::~TSaverWindow() {
    animation_.stop();
    if (board_)
        board_->StopAssist();
    board_.reset();
}

TFileResult TSaverWindow::OpenGift(const std::string& giftPath) {
    if (!folder_.isValid())
        return TFileResult::WriteFailure(folder_.path().toStdString(),
                                         folder_.errorString().toStdString());
    jigsaw_ = folder_.filePath("Saver.jsm").toStdString();
    const TFileResult made = MakeJigsawFromGift(giftPath, jigsaw_, gift_, PictureSide);
    if (!made.Ok()) {
        jigsaw_.clear();
        return made;
    }
    settings_ = SaverSettings(gift_.Trailer);
    const TColor c = settings_.BackgroundColor;
    view_->SetColor(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    if (isVisible())
        restart_.start(0);
    return made;
}

// A new game of the jigsaw on a board of the window's size, solved at once.
void TSaverWindow::StartRound() {
    if (jigsaw_.empty() || width() <= 0 || height() <= 0)
        return;
    animation_.stop();
    watch_.stop();
    if (board_)
        board_->StopAssist();
    view_->SetBoardImage(nullptr);
    board_.reset();
    settings_.Config.BoardWidth = width();
    settings_.Config.BoardHeight = height();
    header_ = {};
    info_ = {};
    TBoardHost& host = *this;
    board_ = std::make_unique<TJigsaw>(header_, info_, settings_, host, gift_.Templates);
    board_->Demonstrating = true;
    if (!board_->PlayNew(jigsaw_)) {
        board_.reset();
        return;
    }
    view_->SetBoardImage(&board_->Trays().Drawing().BoardImage());
    ++rounds_;
    counted_ = false;
    pausedMs_ = 0;
    emit RoundStarted();
    board_->AutoSolve();
    watch_.start();
}

// Between rounds the finished picture stays a while; then it starts over.
void TSaverWindow::Watch() {
    if (!board_ || board_->Assist().AutoSolving() || board_->Assist().Busy())
        return;
    const TJigsawHeader& h = board_->Pieces().Header();
    if (!counted_) {
        counted_ = true;
        if (h.JoinedCount >= h.PieceCount)
            ++solved_;
    }
    pausedMs_ += WatchMs;
    if (pausedMs_ >= Pause)
        StartRound();
}

void TSaverWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
    // The first size starts at once; later ones settle first.
    if (!jigsaw_.empty())
        restart_.start(board_ ? RestartMs : 0);
}

bool TSaverWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Paint && board_)
        ++frames_;
    return QWidget::eventFilter(watched, event);
}

void TSaverWindow::keyPressEvent(QKeyEvent* event) {
    if (ownWindow_)
        Quit();
    else
        QWidget::keyPressEvent(event);
}

void TSaverWindow::mousePressEvent(QMouseEvent* event) {
    if (ownWindow_)
        Quit();
    else
        QWidget::mousePressEvent(event);
}

// Where the mouse rests: told by its entering the window (which appears
// under it), else by the first move.
void TSaverWindow::enterEvent(QEnterEvent* event) {
    mouseStart_ = event->globalPosition().toPoint();
    QWidget::enterEvent(event);
}

// A move beyond the slack from the resting place ends the saver.
void TSaverWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!ownWindow_)
        return QWidget::mouseMoveEvent(event);
    const QPoint at = event->globalPosition().toPoint();
    if (!mouseStart_) {
        mouseStart_ = at;
        return;
    }
    if ((at - *mouseStart_).manhattanLength() > MotionSlack)
        Quit();
}

void TSaverWindow::Quit() {
    animation_.stop();
    watch_.stop();
    restart_.stop();
    if (board_)
        board_->StopAssist();
    close();
}

void TSaverWindow::InvalidateBoard(const TRect& r) {
    view_->InvalidateBoardRect(r);
}

void TSaverWindow::UpdateBoard() {
    view_->repaint();
}

void TSaverWindow::RunAnimation(bool running) {
    if (running)
        animation_.start();
    else
        animation_.stop();
}
