#include "game/shell/ui/AboutBox.h"

#include "game/platform/Desktop.h"
#include "game/platform/Product.h"
#include "game/shell/ui/SplashForm.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr int BandHeight = 112; // the shaded strip the texts stand on

// Without the splash picture: a plain sky of the same size.
QPixmap PlainPicture() {
    // The same size the dialog then takes, since the dialog sizes itself to whichever picture it
    // shows.
    QPixmap picture(480, 300);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(40, 70, 130));
    sky.setColorAt(1, QColor(230, 170, 110));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::white);
    p.setFont(QFont("Arial", 36, QFont::Bold));
    p.drawText(QRect(0, 20, 480, 80), Qt::AlignCenter, Product::Name);
    return picture;
}

// Labels sit at fixed points with no layout. Each is sized to its text and is transparent so the
// band shows through.
QLabel* Text(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet("color: white; background: transparent;");
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), FPicture(TSplashForm::PicturePath()) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    if (FPicture.isNull())
        FPicture = PlainPicture();
    // The logical size, so that a picture with a device pixel ratio above 1 does not make the
    // dialog larger on high-density screens.
    const QSize size = FPicture.deviceIndependentSize().toSize();
    setFixedSize(size);
    // With a 300-pixel picture the band starts at 188 and the labels at 196, 218, 238, 258 and
    // 276, all inside the band.
    const int top = size.height() - BandHeight + 8;
    Version = Text(this, "Version", Product::Version, 16, top);
    QFont bold = Version->font();
    bold.setBold(true);
    Version->setFont(bold);
    // Sized again because the bold font is wider than the one Text measured with.
    Version->adjustSize();
    Copyrite =
        Text(this, "Copyrite", "Copyright \u00a9 2026 the Tesserama developers", 16, top + 22);
    Comment = Text(this, "Comment", "", 16, top + 42);
    Text(this, "WebCaption", QString("Connect to %1 web site:").arg(Product::Name), 16, top + 62);
    WebLab = Text(this, "WebLab", Product::WebHost, 16, top + 80);
    QFont link = WebLab->font();
    link.setBold(true);
    link.setUnderline(true);
    WebLab->setFont(link);
    WebLab->setStyleSheet("color: #8cc8ff; background: transparent;");
    WebLab->setCursor(Qt::PointingHandCursor);
    WebLab->adjustSize();
    WebLab->installEventFilter(this);
    OKButton = new QPushButton("Close", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    OKButton->adjustSize();
    OKButton->move(size.width() - OKButton->width() - 16, size.height() - OKButton->height() - 14);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

QString TAboutBox::WebAddress() {
    return QString("https://") + Product::WebHost;
}

void TAboutBox::WebLabClick() {
    Desktop::OpenUrl(QUrl(WebAddress()));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WebLab && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        WebLabClick();
        // Consumed, so the label does nothing more with the release.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, FPicture);
    // Child labels paint after this, so they appear over the darkened band.
    p.fillRect(QRect(0, height() - BandHeight, width(), BandHeight), QColor(0, 0, 0, 150));
}
