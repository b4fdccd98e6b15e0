/*
 * Shows the splash picture, loaded from the program folder at construction, in a borderless window
 * sized to it and centred on the primary screen. Each showing starts a two-second single-shot
 * timer that closes the window and then calls OnClosed.
 */
#include "game/shell/ui/SplashForm.h"

#include "game/platform/Folders.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(PicturePath()), CloseTimer(new QTimer(this)) {
    setObjectName("SplashForm");
    CloseTimer->setObjectName("Timer1");
    CloseTimer->setInterval(2000);
    CloseTimer->setSingleShot(true);
    connect(CloseTimer, &QTimer::timeout, this, &TSplashForm::CloseTimerTick);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a picture the size is left unset; ShowSplash then returns without showing anything.
    if (HasPicture())
        setFixedSize(picture_.deviceIndependentSize().toSize());
}

QString TSplashForm::PicturePath() {
    return QString::fromStdString(Folders::ProgramFolder()) + "Gui/Splash.png";
}

void TSplashForm::ShowSplash() {
    if (!HasPicture())
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->geometry().center());
        move(place.topLeft());
    }
    show();
    // repaint paints at once instead of waiting for the event loop, which may be busy starting the
    // game.
    repaint();
}

void TSplashForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The timer starts on each showing, so the two seconds count from when the window appears.
    CloseTimer->start();
}

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void TSplashForm::CloseTimerTick() {
    CloseTimer->stop();
    close();
    if (OnClosed)
        OnClosed();
}
