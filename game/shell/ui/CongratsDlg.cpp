/*
 * Builds the end-of-game congratulation dialog. Two pictures are painted at run time into
 * transparent pixmaps and set on labels. The labels and the Close button go to LayEndOfGame, which
 * lays them out and returns the status label. Execute puts the board's finish text into that label
 * and runs the dialog modally until Close accepts it.
 */
#include "game/shell/ui/CongratsDlg.h"

#include "game/shell/ui/EndOfGameLayout.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// One jigsaw piece with a knob on each side, the last one home.
QPixmap PiecePicture() {
    QPixmap picture(140, 140);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath piece;
    // The body is the middle 70x70 square of the 140x140 pixmap, which leaves 35 pixels on every
    // side for the knobs.
    piece.addRect(QRectF(35, 35, 70, 70));
    // Each knob straddles one edge of the body: the top one spans y 13 to 39, so it overlaps the
    // body (from y 35) by 4 pixels and the union joins the two into one outline.
    const QRectF knobs[] = {
        {58, 13, 24, 26}, {101, 58, 26, 24}, {58, 101, 24, 26}, {13, 58, 26, 24}};
    for (const QRectF& knob : knobs) {
        QPainterPath round;
        round.addEllipse(knob);
        // Uniting the paths leaves a single outer contour, so the pen strokes only the piece's
        // edge and not the knobs' inner arcs.
        piece = piece.united(round);
    }
    QLinearGradient fill(0, 0, 140, 140);
    fill.setColorAt(0, QColor(120, 200, 255));
    fill.setColorAt(1, QColor(30, 90, 190));
    p.setPen(QPen(QColor(20, 50, 110), 3));
    p.setBrush(fill);
    p.drawPath(piece);
    // A tick over it: solved.
    p.setPen(QPen(QColor(255, 230, 60), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(48, 72), QPointF(64, 90), QPointF(96, 50)}));
    return picture;
}

QPixmap TitlePicture() {
    QPixmap picture(340, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Arial", 24, QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 90));
    // The same text is drawn first shifted by 2,2 in translucent black, which leaves a drop shadow
    // under the coloured text drawn next.
    p.drawText(picture.rect().translated(2, 2), Qt::AlignCenter, "Congratulations!");
    p.setPen(QColor(200, 60, 20));
    p.drawText(picture.rect(), Qt::AlignCenter, "Congratulations!");
    return picture;
}

} // namespace

TCongratsDlg::TCongratsDlg(QWidget* parent) : TSkinDialog(parent, 0) {
    setObjectName("CongratsDlg");
    setWindowTitle("You solved it!");
    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setFixedSize(140, 140);
    ProgramIcon->setPixmap(PiecePicture());
    TitleImage = new QLabel(this);
    TitleImage->setObjectName("TitleImage");
    TitleImage->setPixmap(TitlePicture());
    OKButton = new QPushButton("Close", this);
    QFont bold = OKButton->font();
    bold.setBold(true);
    OKButton->setFont(bold);
    // LayEndOfGame needs all three widgets to exist already. It also makes the button the default
    // and connects it to accept, so nothing more is wired here.
    JigStatus = LayEndOfGame(*this, ProgramIcon, TitleImage, OKButton);
}

void TCongratsDlg::Execute(const QString& finishText) {
    // The text is set before exec so it shows from the first paint; exec blocks until the dialog
    // closes.
    JigStatus->setText(finishText);
    exec();
}
