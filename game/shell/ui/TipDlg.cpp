/*
 * Shows the tip window beside the game without taking focus and without blocking it. ShowTips
 * reads the beginner or expert tip file from the program folder, as the shared config values
 * choose, shows the stored tip number and disables the more-tips action while the window is open.
 * The arrow buttons step through the list, and changing the level reloads it from the first tip.
 * Closing writes the don't-show choice and the next tip number back into the values and enables
 * the action again.
 */
#include "game/shell/ui/TipDlg.h"

#include "game/platform/Folders.h"
#include "game/shell/Config.h"
#include "game/widgets/ui/WidgetHints.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A light bulb: the window's picture.
QPixmap BulbPicture() {
    QPixmap picture(48, 64);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(20, 20), 22);
    glow.setColorAt(0, QColor(255, 255, 210));
    glow.setColorAt(1, QColor(250, 205, 40));
    p.setPen(QPen(QColor(150, 110, 0), 1.5));
    p.setBrush(glow);
    QPainterPath bulb;
    bulb.addEllipse(QRectF(6, 4, 36, 36));
    QPainterPath neck;
    neck.addRect(QRectF(16, 34, 16, 10));
    // The ball and neck are united so one outline runs around both, with no line where they meet.
    p.drawPath(bulb.united(neck));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(170, 170, 175));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(15, 44 + i * 5, 18, 5), 2, 2);
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QRectF(20, 58, 8, 5));
    return picture;
}

} // namespace

TTipDlg::TTipDlg(QWidget* parent, TConfigValues& values, QAction* moreTips)
    : TSkinDialog(parent, 0), TipsFolder(Folders::ProgramFolder()), FValues(values),
      FMoreTips(moreTips) {
    setObjectName("TipDlg");
    setWindowTitle("Tip of the jigsaw");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    // It comes up beside the game without taking the keys from the board.
    setAttribute(Qt::WA_ShowWithoutActivating);
    TipImage = new QLabel(this);
    TipImage->setObjectName("TipImage");
    TipImage->setPixmap(BulbPicture());
    TipImage->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    TipLabel = new QLabel(this);
    TipLabel->setObjectName("TipLabel");
    TipLabel->setFont(QFont("Arial", 10));
    TipLabel->setWordWrap(true);
    TipLabel->setTextFormat(Qt::PlainText);
    TipLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // A fixed label size keeps the window the same size however long a tip is.
    TipLabel->setFixedSize(211, 153);
    PrevBtn = new QPushButton("<", this);
    PrevBtn->setObjectName("PrevBtn");
    SetHint(PrevBtn, "Show previous tip");
    NextBtn = new QPushButton(">", this);
    NextBtn->setObjectName("NextBtn");
    SetHint(NextBtn, "Show next tip");
    OKBtn = new QPushButton("&OK", this);
    OKBtn->setObjectName("OKBtn");
    // Being the default button, OK answers the Enter key.
    OKBtn->setDefault(true);
    TipBeg = new QRadioButton("Beginner", this);
    TipBeg->setObjectName("TipBeg");
    TipExp = new QRadioButton("Expert", this);
    TipExp->setObjectName("TipExp");
    NoShow = new QCheckBox("Don't show again", this);
    NoShow->setObjectName("NoShow");

    auto* text = new QHBoxLayout;
    text->addWidget(TipImage);
    text->addWidget(TipLabel);
    auto* steps = new QHBoxLayout;
    steps->addWidget(PrevBtn);
    steps->addWidget(NextBtn);
    steps->addStretch();
    steps->addWidget(OKBtn);
    auto* choices = new QHBoxLayout;
    choices->addWidget(TipBeg);
    choices->addWidget(TipExp);
    choices->addStretch();
    choices->addWidget(NoShow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addLayout(choices);
    layout->addLayout(steps);
    connect(PrevBtn, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { Step(1); });
    // accept leads to done, where the choices are written back.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // clicked fires only on user clicks, so the setChecked calls in ShowTips do not reach
    // LevelClick.
    connect(TipBeg, &QRadioButton::clicked, this, [this] { LevelClick(); });
    connect(TipExp, &QRadioButton::clicked, this, [this] { LevelClick(); });
}

void TTipDlg::LoadTips() {
    FTips.Load(TipsFolder + (FValues.TipBeginner ? "tips.txt" : "tipsexp.txt"));
    // With no tips the arrow buttons are disabled, since there is nothing to step to.
    PrevBtn->setEnabled(!FTips.Empty());
    NextBtn->setEnabled(!FTips.Empty());
}

// An empty list shows no tip: there is no line to read.
void TTipDlg::ShowTip(int number) {
    // Step and done pass numbers one past either end, so the shown tip is whatever Wrap makes of
    // them.
    FNumber = FTips.Wrap(number);
    TipLabel->setText(FTips.Empty() ? QString() : QString::fromStdString(FTips.Tip(FNumber)));
}

void TTipDlg::ShowTips() {
    // A second call while open only brings the window forward and keeps the current tip and level.
    if (isVisible()) {
        raise();
        return;
    }
    if (FMoreTips)
        FMoreTips->setEnabled(false);
    TipBeg->setChecked(FValues.TipBeginner);
    TipExp->setChecked(!FValues.TipBeginner);
    LoadTips();
    ShowTip(FValues.TipNumber);
    show();
}

void TTipDlg::Step(int by) {
    ShowTip(FNumber + by);
}

void TTipDlg::LevelClick() {
    // Clicking the level that is already in use keeps the list and the current tip.
    if (TipBeg->isChecked() == FValues.TipBeginner)
        return;
    FValues.TipBeginner = TipBeg->isChecked();
    LoadTips();
    // A new level starts from its first tip.
    ShowTip(0);
}

void TTipDlg::done(int result) {
    // Only a visible window writes back; the checkbox is cleared so the next showing starts
    // unchecked.
    if (isVisible()) {
        FValues.TipDisplay = !NoShow->isChecked();
        NoShow->setChecked(false);
        // The next showing starts with the tip after this one.
        FValues.TipNumber = FNumber + 1;
        if (FMoreTips)
            FMoreTips->setEnabled(true);
    }
    TSkinDialog::done(result);
}
