/*
 * Builds the "Time limit" dialog shown when the time limit runs out: a shadowed title, an alarm
 * clock painted in code and an OK button. LayEndOfGame arranges them and returns the status label,
 * which Execute fills with the board's account before showing the dialog modally.
 */
#include "game/shell/ui/HardLuckDlg.h"

#include "game/shell/ui/EndOfGameLayout.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The title drawn twice, white and then red one pixel up and left, so that
// it stands out from any skin.
class TShadowedTitle : public QWidget {
  public:
    TShadowedTitle(const QString& text, QWidget* parent) : QWidget(parent), FText(text) {
        setObjectName("TitleText");
        setFixedSize(260, 44);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(QFont("Arial", 24, QFont::Bold));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, FText);
        p.setPen(Qt::red);
        // The red copy is drawn second, so it lies on top and the white one shows only as a
        // one-pixel edge below and to the right.
        p.drawText(rect().translated(-1, -1), Qt::AlignCenter, FText);
    }

  private:
    QString FText;
};

// An alarm clock with its hands at the limit.
QPixmap ClockPicture() {
    QPixmap picture(96, 96);
    // The transparent fill keeps every pixel the painter does not touch see-through, so only the
    // clock shows over the dialog's skin.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.setBrush(QColor(210, 40, 40));
    // The two bells and then the two legs are drawn before the face, so the face covers their
    // inner ends.
    p.drawEllipse(QRectF(10, 6, 22, 22));
    p.drawEllipse(QRectF(64, 6, 22, 22));
    p.drawLine(QPointF(24, 86), QPointF(30, 76));
    p.drawLine(QPointF(72, 86), QPointF(66, 76));
    p.setBrush(QColor(250, 250, 240));
    p.setPen(QPen(QColor(180, 30, 30), 5));
    p.drawEllipse(QRectF(14, 14, 68, 68));
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    // Both hands start at the face's centre (48,48): one goes straight up to 24 and the other
    // right to 64.
    p.drawLine(QPointF(48, 48), QPointF(48, 24));
    p.drawLine(QPointF(48, 48), QPointF(64, 48));
    return picture;
}

} // namespace

THardLuckDlg::THardLuckDlg(QWidget* parent) : TSkinDialog(parent, 0) {
    setObjectName("HardLuckDlg");
    setWindowTitle("Time limit");
    TitleText = new TShadowedTitle("Time's up!", this);
    Picture = new QLabel(this);
    Picture->setObjectName("Picture");
    Picture->setPixmap(ClockPicture());
    OKButton = new QPushButton("&OK", this);
    // LayEndOfGame places the picture, the title and the button, and hands back the label that
    // Execute later writes into.
    JigStatus = LayEndOfGame(*this, Picture, TitleText, OKButton);
}

void THardLuckDlg::Execute(const QString& solvedText) {
    // The text is set before exec so that it shows from the first paint; exec blocks until the
    // dialog closes.
    JigStatus->setText(solvedText);
    exec();
}
