/*
 * Keeps a tool window above the game that shows the picture from the Picture callback, scaled to
 * fit its paint box. Showing it, and every resize while it is visible, works the scaled image out
 * again, and closing it reports to OnClosed.
 */
#include "game/shell/ui/OverlayForm.h"

#include "game/base/MyBitmap.h"
#include "game/board/PictureViews.h"
#include "game/shell/ui/PictureBox.h"

#include <QCloseEvent>
#include <QVBoxLayout>

TOverlayForm::TOverlayForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("OverlayForm");
    setWindowTitle("Picture");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PaintBox1 = new TPictureBox(this);
    PaintBox1->setObjectName("PaintBox1");
    layout->addWidget(PaintBox1);
}

void TOverlayForm::Refresh() {
    // With no callback, no picture or an empty fit rectangle, the box is cleared. Otherwise
    // FitPicture's rectangle sets the size, so scaling while ignoring the aspect ratio still keeps
    // the fit's proportions.
    const TMyBitmap* picture = Picture ? Picture() : nullptr;
    // The paint box fills the window.
    const TRect fit = picture
                          ? FitPicture(picture->Width(), picture->Height(), width(), height(), true)
                          : TRect{};
    if (fit.IsEmpty()) {
        PaintBox1->SetPicture({});
        return;
    }
    PaintBox1->SetPicture(TPictureBox::ScreenImage(*picture).scaled(
        fit.Width(), fit.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TOverlayForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void TOverlayForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible())
        Refresh();
}

void TOverlayForm::closeEvent(QCloseEvent* event) {
    event->accept();
    if (OnClosed)
        OnClosed();
}
