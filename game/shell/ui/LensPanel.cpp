/*
 * Draws a round magnifying lens over the board view that follows the mouse. ShowAt installs an
 * event filter on the view; each mouse move there re-centres the lens through Follow, and
 * KeepInsideView keeps it inside the view. On each paint, LoupeView turns the focus point, the
 * size, the ratio (200 when none is set) and the board size into a source and a target rectangle.
 * The board behind the square is copied in plain, then a circle filled with the magnified picture
 * is drawn over it.
 */
#include "game/shell/ui/LensPanel.h"

#include "game/board/PictureViews.h"
#include "game/shell/ui/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int RimWidth = 3;
const QColor RimColour(40, 40, 40);
const QColor GlintColour(255, 255, 255, 110);

} // namespace

TLensPanel::TLensPanel(QWidget* view) : QWidget(view), view_(view) {
    setObjectName("LensPanel");
    // Clicks and drags go through the lens to the board view below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void TLensPanel::ShowAt(const QPoint& place) {
    // First in line, so it sees every move, also those the board takes.
    view_->installEventFilter(this);
    move(place);
    KeepInsideView();
    // The first focus is the lens's centre after it is kept inside the view, in view coordinates,
    // which are also board coordinates.
    focus_ = geometry().center();
    show();
    raise();
    update();
}

void TLensPanel::ViewResized() {
    if (!isVisible())
        return;
    KeepInsideView();
    update();
}

void TLensPanel::KeepInsideView() {
    // The upper bound is kept at least 0, so a lens wider than the view still gets a valid range:
    // in a view 100 wide a lens 150 wide sits at x 0.
    const int x = std::clamp(this->x(), 0, std::max(0, view_->width() - width()));
    const int y = std::clamp(this->y(), 0, std::max(0, view_->height() - height()));
    move(x, y);
}

void TLensPanel::Follow(const QPoint& at) {
    focus_ = at;
    // The top-left corner is half the size up and left of the point: at (500, 300) a 200 by 200
    // lens moves to (400, 200), before clamping.
    move(at - QPoint(width() / 2, height() / 2));
    KeepInsideView();
    update();
}

bool TLensPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && isVisible() && event->type() == QEvent::MouseMove)
        Follow(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Returning false lets the move reach the view as well, so dragging on the board keeps
    // working.
    return false;
}

TRect TLensPanel::ShownArea() const {
    const TMyBitmap* board = Source ? Source() : nullptr;
    if (!board)
        return {};
    return LoupeView(width(), height(), Ratio ? Ratio() : 200, focus_.x(), focus_.y(),
                     board->Width(), board->Height())
        .Source;
}

void TLensPanel::BoardChanged(const TRect& r) {
    if (!isVisible())
        return;
    const TRect covered = Rect(x(), y(), x() + width(), y() + height());
    // A change repaints the lens when it touches the magnified area or the square of board it
    // covers.
    if (!IntersectRect(r, ShownArea()).IsEmpty() || !IntersectRect(r, covered).IsEmpty())
        update();
}

void TLensPanel::paintEvent(QPaintEvent*) {
    const TMyBitmap* board = Source ? Source() : nullptr;
    if (!board)
        return;
    const TLoupeView shown = LoupeView(width(), height(), Ratio ? Ratio() : 200, focus_.x(),
                                       focus_.y(), board->Width(), board->Height());
    magnified_.SetSize(width(), height());
    magnified_.Clear();
    magnified_.StretchFrom(shown.Target, *board, shown.Source);
    // The picture is kept, so Glass can return the last one painted.
    glass_ = TPictureBox::ScreenImage(magnified_);
    // The board view's pixels lie one to one on the board image.
    beneath_.SetSize(width(), height());
    beneath_.Clear();
    // The board under the lens is copied from the lens's own rectangle, so the corners outside the
    // circle match the view around it.
    beneath_.Blit(Rect(0, 0, width(), height()), *board,
                  Rect(x(), y(), x() + width(), y() + height()), TBlitMode::Copy);

    QPainter painter(this);
    painter.drawImage(0, 0, TPictureBox::ScreenImage(beneath_));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF glass =
        QRectF(rect()).adjusted(RimWidth / 2.0, RimWidth / 2.0, -RimWidth / 2.0, -RimWidth / 2.0);
    // The texture brush starts at the widget's origin, so the magnified picture lines up with the
    // square it was drawn for.
    painter.setBrush(QBrush(glass_));
    painter.setPen(QPen(RimColour, RimWidth));
    painter.drawEllipse(glass);
    // A glint in the upper left makes it read as glass.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(GlintColour, 2));
    // Qt angles are in sixteenths of a degree: the arc runs from 100 to 160 degrees, in the upper
    // left.
    painter.drawArc(glass.adjusted(8, 8, -8, -8), 100 * 16, 60 * 16);
}
