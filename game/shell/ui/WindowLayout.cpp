#include "game/shell/ui/WindowLayout.h"

#include "game/platform/IniFile.h"
#include "game/shell/Reachable.h"
#include "game/shell/ui/TrayBar.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

namespace {

const char* const Options = "Options";
constexpr int FarAway = 1 << 20;

enum TStoredState { StateNormal = 0, StateMinimised = 1, StateMaximised = 2 };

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
    return primary ? primary->geometry() : QRect(QPoint(), TWindowLayout::DesignedSize);
}

} // namespace

TWindowLayout::TWindowLayout(QMainWindow& window, QWidget& view, QWidget& toolBar, TTrayBar& trays)
    : window_(window), toolBar_(toolBar), trays_(trays), grid_(new QGridLayout) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);
    grid_->addWidget(&view, 2, 2);
    grid_->setRowStretch(2, 1);
    grid_->setColumnStretch(2, 1);
    DockBar(&toolBar_, SideTop);
    DockBar(&trays_, SideBottom);
}

void TWindowLayout::DockBar(QWidget* bar, int side) {
    const bool vertical = side == SideLeft || side == SideRight;
    const bool trays = bar == &trays_;
    grid_->removeWidget(bar);
    if (trays) {
        trays_.SetVertical(vertical);
        trayBarSide_ = side;
    } else {
        // The toolbar's row of buttons becomes a column at the sides.
        if (auto* row = qobject_cast<QBoxLayout*>(bar->layout()))
            row->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        bar->setMinimumSize(0, 0);
        bar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (vertical)
            bar->setFixedWidth(ToolBarThickness);
        else
            bar->setFixedHeight(ToolBarThickness);
        toolBarSide_ = side;
    }
    // Rows and columns 0 and 4 hold the toolbar, 1 and 3 the tray bar, so
    // that the tray bar lies nearer the board when both share a side.
    const int outer = trays ? 1 : 0;
    switch (side) {
    case SideLeft:
        grid_->addWidget(bar, 2, outer);
        break;
    case SideRight:
        grid_->addWidget(bar, 2, 4 - outer);
        break;
    case SideBottom:
        grid_->addWidget(bar, 4 - outer, 0, 1, 5);
        break;
    default:
        grid_->addWidget(bar, outer, 0, 1, 5);
        break;
    }
}

int TWindowLayout::BarSide(const QWidget* bar) const {
    return bar == &trays_ ? trayBarSide_ : toolBarSide_;
}

void TWindowLayout::ReadWindowConfig(const TIniFile& config, bool centred) {
    const QRect screen = PrimaryRect();
    QRect desktop;
    for (const QRect& rect : ScreenRects())
        desktop |= rect;
    // A hand-edited size could ask for a window no screen can hold.
    const int width =
        std::clamp(config.ReadInteger(Options, "Width", screen.width() * 90 / 100),
                   MinimumSize.width(), std::max(MinimumSize.width(), desktop.width()));
    const int height =
        std::clamp(config.ReadInteger(Options, "Height", screen.height() * 90 / 100),
                   MinimumSize.height(), std::max(MinimumSize.height(), desktop.height()));
    // Far-off positions are brought back below; huge ones would overflow first.
    const auto place = [](int value) { return std::clamp(value, -FarAway, FarAway); };
    QRect bounds(place(config.ReadInteger(Options, "Left", screen.width() * 5 / 100)),
                 place(config.ReadInteger(Options, "Top", screen.height() * 5 / 100)), width,
                 height);
    if (centred)
        bounds.moveCenter(screen.center());
    window_.setGeometry(bounds);
    KeepOnScreen(&window_);
    const int state = config.ReadInteger(Options, "WindowState", StateMaximised);
    // A window stored minimised comes back normal.
    window_.setWindowState(state == StateMaximised ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TWindowLayout::WriteWindowConfig(TIniFile& config) const {
    const Qt::WindowStates state = window_.windowState();
    const bool normal =
        !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    QRect bounds = normal ? window_.geometry() : window_.normalGeometry();
    if (!bounds.isValid())
        bounds = window_.geometry();
    config.WriteInteger(Options, "Left", bounds.left());
    config.WriteInteger(Options, "Top", bounds.top());
    config.WriteInteger(Options, "Width", bounds.width());
    config.WriteInteger(Options, "Height", bounds.height());
    config.WriteInteger(Options, "WindowState",
                        state & Qt::WindowMinimized   ? StateMinimised
                        : state & Qt::WindowMaximized ? StateMaximised
                                                      : StateNormal);
    config.UpdateFile();
}

void TWindowLayout::KeepOnScreen(QWidget* window) {
    // What the player sees and grabs is the frame; move() places the frame.
    const QRect bounds = window->frameGeometry();
    const QRect reachable = KeepReachable(bounds, ScreenRects());
    if (reachable != bounds)
        window->move(reachable.topLeft());
}
