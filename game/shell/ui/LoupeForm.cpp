/*
 * Shows a separate always-on-top window with a magnified view of the board around the mouse. A
 * timer redraws it while the window is shown and stops when it is hidden, closed or destroyed. On
 * each tick Source gives the board, Mouse the point and Ratio the magnification (200 when unset),
 * and LoupeView fits that area to the picture box.
 */
#include "game/shell/ui/LoupeForm.h"

#include "game/board/PictureViews.h"
#include "game/shell/ui/PictureBox.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

TLoupeForm::TLoupeForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("LoupeForm");
    setWindowTitle("Loupe");
    setMinimumSize(MinimumSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new TPictureBox(this);
    Image1->setObjectName("Image1");
    layout->addWidget(Image1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(TimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TLoupeForm::Timer1Timer);
    // The clock runs only while the window is up.
    interval_ = Timer1->interval();
    Timer1->stop();
}

TLoupeForm::~TLoupeForm() {
    Timer1->stop();
}

void TLoupeForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Timer1->start(interval_);
}

void TLoupeForm::hideEvent(QHideEvent* event) {
    Timer1->stop();
    QWidget::hideEvent(event);
}

void TLoupeForm::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    event->accept();
    if (OnClosed)
        OnClosed();
}

// The old view has the old size; the clock draws the new one.
void TLoupeForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The stale picture is dropped at once, and the next tick draws one of the new size.
    Image1->SetPicture({});
}

void TLoupeForm::Timer1Timer() {
    const TMyBitmap* board = Source ? Source() : nullptr;
    const int w = Image1->width(), h = Image1->height();
    // Without a board or with an empty picture box the old picture stays.
    if (!board || w <= 0 || h <= 0)
        return;
    // Without a Mouse hook the loupe magnifies around the board's origin.
    const QPoint at = Mouse ? Mouse() : QPoint();
    const TLoupeView shown =
        LoupeView(w, h, Ratio ? Ratio() : 200, at.x(), at.y(), board->Width(), board->Height());
    view_.SetSize(w, h);
    view_.Clear();
    view_.StretchFrom(shown.Target, *board, shown.Source);
    Image1->SetPicture(TPictureBox::ScreenImage(view_));
}
