/*
 * Arranges the board view, the toolbar and the tray bar on a 5x5 grid and lets either bar be
 * dragged to any edge of the view. TBarDocking watches mouse events on the bars to start a drag
 * carrying the bar's object name. It also watches drag events on the view, accepting them only
 * within the edge margin. DropBar resolves the name and DockBar puts the bar in the grid cell for
 * that side, across or upright. The window's place, size and state are read from and written to
 * the "Options" section, with hand-edited values clamped and the frame kept reachable on the
 * screens.
 */
#include "game/shell/ui/WindowLayout.h"

#include "game/platform/IniFile.h"
#include "game/shell/Reachable.h"
#include "game/shell/ui/TrayBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

namespace {

const char* const Options = "Options";
// Stored positions are clamped to ±1048576 pixels: far beyond any desktop, yet small enough that
// adding a width cannot overflow an int.
constexpr int FarAway = 1 << 20;

enum TStoredState { StateNormal = 0, StateMinimised = 1, StateMaximised = 2 };

// The primary screen comes first, then the rest in Qt's order.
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
    // Without a primary screen, a DesignedSize rectangle at the origin stands in.
    return primary ? primary->geometry() : QRect(QPoint(), TWindowLayout::DesignedSize);
}

// A bar is dragged away by its background (its buttons keep their clicks)
// and dropped near an edge of the board view.
class TBarDocking : public QObject {
  public:
    // The view must accept drops to receive DragEnter, DragMove and Drop. One filter watches the
    // view and both bars.
    TBarDocking(TWindowLayout& layout, QWidget& view, std::initializer_list<QWidget*> bars)
        : layout_(layout), view_(view) {
        view.setAcceptDrops(true);
        view.installEventFilter(this);
        for (QWidget* bar : bars)
            bar->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &view_)
            return ViewEvent(event);
        auto* bar = qobject_cast<QWidget*>(watched);
        // Bar events are never consumed, so a bar still gets its own presses and moves. A drag
        // starts once the left button has moved startDragDistance from where it was pressed.
        // pressedAt_ is shared by both bars and holds the latest press.
        if (bar && event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                pressedAt_ = mouse->position().toPoint();
        } else if (bar && event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if ((mouse->buttons() & Qt::LeftButton) &&
                (mouse->position().toPoint() - pressedAt_).manhattanLength() >=
                    QApplication::startDragDistance())
                StartDrag(bar);
        }
        return false;
    }

  private:
    // Null for drags that carry no bar, such as files dragged over the view.
    static const QMimeData* BarData(QEvent* event) {
        const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
        return data && data->hasFormat(TWindowLayout::BarMimeType) ? data : nullptr;
    }

    // A bar drag is accepted only over the edge margin, but the filter consumes it everywhere, so
    // the view never sees a bar drag. Other drags pass through to the view.
    bool ViewEvent(QEvent* event) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const bool edge = BarData(event) && TWindowLayout::DropSide(drag->position().toPoint(),
                                                                        view_.size()) != 0;
            if (edge)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return BarData(event) != nullptr;
        }
        // A bar drop is always consumed; it is accepted only when DropBar docks the bar.
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QMimeData* data = BarData(event);
            if (!data)
                return false;
            if (layout_.DropBar(QString::fromUtf8(data->data(TWindowLayout::BarMimeType)),
                                drop->position().toPoint()))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }

    // The bar's object name identifies it, so it must match a name DropBar compares. QDrag takes
    // ownership of the data, and exec blocks until the drop or the cancel.
    void StartDrag(QWidget* bar) {
        auto* data = new QMimeData;
        data->setData(TWindowLayout::BarMimeType, bar->objectName().toUtf8());
        auto* drag = new QDrag(bar);
        drag->setMimeData(data);
        // The drag image is the bar at half its size.
        drag->setPixmap(bar->grab().scaled(bar->size() / 2));
        drag->exec(Qt::MoveAction);
    }

    TWindowLayout& layout_;
    QWidget& view_;
    QPoint pressedAt_;
};

} // namespace

TWindowLayout::TWindowLayout(QMainWindow& window, QWidget& view, QWidget& toolBar, TTrayBar& trays)
    : window_(window), view_(view), toolBar_(toolBar), trays_(trays), grid_(new QGridLayout) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);
    // The view fills the stretched middle cell (2, 2), so the bars in rows and columns 0, 1, 3 and
    // 4 keep their own thickness. The toolbar starts at the top and the tray bar at the bottom.
    grid_->addWidget(&view, 2, 2);
    grid_->setRowStretch(2, 1);
    grid_->setColumnStretch(2, 1);
    DockBar(&toolBar_, SideTop);
    DockBar(&trays_, SideBottom);
    docking_ = std::make_unique<TBarDocking>(*this, view,
                                             std::initializer_list<QWidget*>{&toolBar_, &trays_});
}

TWindowLayout::~TWindowLayout() = default;

// Returns 0 outside the area and over the middle. Left is tested before top, and top before right
// and bottom, so the top-left corner docks left, the top-right top and the bottom-right right.
int TWindowLayout::DropSide(const QPoint& at, const QSize& area) {
    // The margin is the toolbar's thickness, the same at every edge.
    const int margin = ToolBarThickness;
    if (!QRect(QPoint(), area).contains(at))
        return 0;
    if (at.x() < margin)
        return SideLeft;
    if (at.y() < margin)
        return SideTop;
    if (at.x() >= area.width() - margin)
        return SideRight;
    if (at.y() >= area.height() - margin)
        return SideBottom;
    return 0;
}

bool TWindowLayout::DropBar(const QString& name, const QPoint& at) {
    // A name that is neither bar's gives null, and the drop is refused.
    QWidget* bar = name == toolBar_.objectName() ? &toolBar_
                   : name == trays_.objectName() ? static_cast<QWidget*>(&trays_)
                                                 : nullptr;
    const int side = DropSide(at, view_.size());
    if (!bar || side == 0)
        return false;
    DockBar(bar, side);
    // The window lays itself out again around the bar's new place.
    grid_->activate();
    return true;
}

void TWindowLayout::DockBar(QWidget* bar, int side) {
    const bool vertical = side == SideLeft || side == SideRight;
    const bool trays = bar == &trays_;
    // The bar leaves its old cell first, so it is never in two cells.
    grid_->removeWidget(bar);
    if (trays) {
        trays_.SetVertical(vertical);
        trayBarSide_ = side;
    } else {
        // The toolbar's row of buttons becomes a column at the sides.
        if (auto* row = qobject_cast<QBoxLayout*>(bar->layout()))
            row->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        // Any earlier fixed size is lifted before the thickness is fixed on the new axis;
        // otherwise a bar fixed in height could not stand upright.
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
    // SideTop and any other value land in the top rows.
    default:
        grid_->addWidget(bar, outer, 0, 1, 5);
        break;
    }
}

// Any widget other than the tray bar reports the toolbar's side.
int TWindowLayout::BarSide(const QWidget* bar) const {
    return bar == &trays_ ? trayBarSide_ : toolBarSide_;
}

void TWindowLayout::ReadWindowConfig(const TIniFile& config, bool centred) {
    // The defaults come from the primary screen: 90% of its size at 5% from its corner, so
    // 1920x1080 gives 1728x972 at (96, 54). The size is clamped between MinimumSize and the union
    // of all screens.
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
    // When centred, the stored position is ignored and the primary screen's centre is used.
    if (centred)
        bounds.moveCenter(screen.center());
    window_.setGeometry(bounds);
    // The frame is kept reachable only after setGeometry has given it a place.
    KeepOnScreen(&window_);
    // The default is maximised. Only 2 maximises; 1, 0 and any other value come back as a normal
    // window.
    const int state = config.ReadInteger(Options, "WindowState", StateMaximised);
    // A window stored minimised comes back normal.
    window_.setWindowState(state == StateMaximised ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TWindowLayout::WriteWindowConfig(TIniFile& config) const {
    const Qt::WindowStates state = window_.windowState();
    const bool normal =
        !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // While maximised, minimised or full screen, the normal geometry is stored, so the next start
    // restores that size; an invalid one falls back to the current geometry.
    QRect bounds = normal ? window_.geometry() : window_.normalGeometry();
    if (!bounds.isValid())
        bounds = window_.geometry();
    config.WriteInteger(Options, "Left", bounds.left());
    config.WriteInteger(Options, "Top", bounds.top());
    config.WriteInteger(Options, "Width", bounds.width());
    config.WriteInteger(Options, "Height", bounds.height());
    // A full-screen window that is neither minimised nor maximised is stored as normal.
    config.WriteInteger(Options, "WindowState",
                        state & Qt::WindowMinimized   ? StateMinimised
                        : state & Qt::WindowMaximized ? StateMaximised
                                                      : StateNormal);
    config.UpdateFile();
}

void TWindowLayout::KeepOnScreen(QWidget* window) {
    // What the player sees and grabs is the frame; move() places the frame.
    const QRect bounds = window->frameGeometry();
    // The frame moves only when KeepReachable gives back a different rectangle; the size is never
    // changed here.
    const QRect reachable = KeepReachable(bounds, ScreenRects());
    if (reachable != bounds)
        window->move(reachable.topLeft());
}
