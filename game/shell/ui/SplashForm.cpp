#include "game/shell/ui/SplashForm.h"

#include "game/platform/Folders.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(PicturePath()), Timer1(new QTimer(this)) {
    setObjectName("SplashForm");
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TSplashForm::Timer1Timer);
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    repaint();
}

void TSplashForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Timer1->start();
}

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void TSplashForm::Timer1Timer() {
    Timer1->stop();
    close();
    // The choose toolbar appears here once it exists, when its setting is on.
}
