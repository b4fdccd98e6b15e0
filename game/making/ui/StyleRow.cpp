/*
 * Builds the piece-style picker: each style gets a grid column with an icon tool button above a
 * radio light, and both controls pass that column's 1-based style to the caller's pick function.
 * StylePicture draws the button icons, and the returned pointers let the caller set the lights
 * itself.
 */
#include "game/making/ui/StyleRow.h"

#include "game/pieces/EdgeShapes.h"
#include "game/platform/Hints.h"
#include "game/widgets/ui/WidgetHints.h"

#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

TStyleRow CreateStyleRow(QWidget* parent, bool hintOnLights, std::function<void(int style)> pick) {
    TStyleRow result;
    result.Row = new QWidget(parent);
    auto* grid = new QGridLayout(result.Row);
    grid->setContentsMargins(0, 0, 0, 0);
    // Column i holds style i + 1, so pick and StylePicture get 1..PieceStyleCount. Every light has
    // result.Row as its parent, so Qt's default auto-exclusive radio buttons act as one group.
    for (int i = 0; i < PieceStyleCount; ++i) {
        const TPieceStyleName& style = PieceStyleNames[i];
        auto* button = new QToolButton(result.Row);
        button->setObjectName(QString("Btn") + style.Name);
        button->setText(ShortHint(style.Hint));
        button->setAutoRaise(true);
        button->setIcon(StylePicture(i + 1));
        button->setIconSize(QSize(32, 32));
        SetHint(button, style.Hint);
        auto* light = new QRadioButton(result.Row);
        light->setObjectName(QString("LED") + style.Name);
        if (hintOnLights)
            SetHint(light, style.Hint);
        grid->addWidget(button, 0, i, Qt::AlignHCenter);
        grid->addWidget(light, 1, i, Qt::AlignHCenter);
        result.Buttons[i] = button;
        result.Lights[i] = light;
        // parent is the context object, so these connections end when parent is destroyed.
        QObject::connect(button, &QToolButton::clicked, parent, [pick, i] { pick(i + 1); });
        QObject::connect(light, &QRadioButton::clicked, parent, [pick, i] { pick(i + 1); });
    }
    return result;
}

QIcon StylePicture(int style, int size) {
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // The sample piece with its knobs takes half as much again as its body.
    const int body = std::max(8, size * 5 / 8);
    // At the default 32 pixels the body is 20, and 20 plus half again is 30, which fits the
    // square; 8 is the floor for tiny sizes.
    DrawSamplePiece(&picture, body, style, 0, 100, 100, 1, 1);
    return QIcon(QPixmap::fromImage(picture));
}
