/*
 * Reads the jigsaw's full picture into picture_ and then runs the dialog modally. On showing, it
 * takes the geometry of the parent's screen, and the resize that follows scales the picture to fit
 * into the paint box. Any key or click accepts, which ends exec.
 */
#include "game/shell/ui/ZoomForm.h"

#include "game/board/Jigsaw.h"
#include "game/board/PictureViews.h"
#include "game/format/FileResult.h"
#include "game/platform/Messages.h"
#include "game/shell/ui/PictureBox.h"

#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

TZoomForm::TZoomForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setObjectName("ZoomForm");
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PaintBox1 = new TPictureBox(this);
    PaintBox1->setObjectName("PaintBox1");
    layout->addWidget(PaintBox1);
}

bool TZoomForm::Execute(const TJigsaw& board, bool stretch) {
    stretch_ = stretch;
    const TFileResult read = board.ReadFullPicture(picture_);
    if (!read.Ok()) {
        char text[1024];
        std::snprintf(text, sizeof text, "Jigsaw %s could not be zoomed. %s",
                      board.Pieces().Header().Title.c_str(), read.Reason.c_str());
        Messages::Show(TMsgKind::Error, text);
        return false;
    }
    // Blocks until a key or click accepts the dialog.
    exec();
    return true;
}

void TZoomForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The parent's screen is preferred, so the view covers the screen the game window is on.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen)
        setGeometry(screen->geometry());
}

void TZoomForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Runs after showEvent's setGeometry too, so the first scaling uses the full screen size.
    ScalePicture();
}

void TZoomForm::keyPressEvent(QKeyEvent*) {
    accept();
}

void TZoomForm::mousePressEvent(QMouseEvent*) {
    accept();
}

void TZoomForm::ScalePicture() {
    // The paint box fills the window.
    const TRect fit = FitPicture(picture_.Width(), picture_.Height(), width(), height(), stretch_);
    // With a zero-sized window or picture there is nothing to draw, so the paint box is cleared.
    if (fit.IsEmpty()) {
        PaintBox1->SetPicture({});
        return;
    }
    TMyBitmap scaled;
    scaled.Assign(picture_, true);
    // Resamples a separate bitmap, leaving picture_ at full size for the next resize.
    scaled.Resample(fit.Width(), fit.Height());
    PaintBox1->SetPicture(TPictureBox::ScreenImage(scaled));
}
