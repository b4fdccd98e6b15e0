/*
 * Builds the toolbar as one row of fixed-size TMyButton widgets on the given bar, in the order of
 * the constructor's calls. Each button gets an object name, a hint, a symbol number stored in Tag
 * and an optional caption. Buttons made by AddPending start disabled and carry PendingProperty.
 * SameAsItem lets a button trigger a menu action found by name when it is clicked.
 */
#include "game/shell/ui/SpeedBar.h"

#include "game/shell/ui/MainMenu.h"
#include "game/widgets/ui/MyButton.h"
#include "game/widgets/ui/WidgetHints.h"

#include <QAction>
#include <QBoxLayout>
#include <QWidget>

// The layout is installed on bar, so bar owns it and every button added to it.
TSpeedBar::TSpeedBar(QWidget* bar) : bar_(bar), row_(new QHBoxLayout(bar)) {
    row_->setContentsMargins(4, 3, 4, 3);
    row_->setSpacing(2);
    // Only the Back and colour buttons are kept as pointers; the others are left to be found by
    // their object names.
    BackButton = AddButton("SpeedButton1", "Back|Go back to the opening screen", 2, {});
    AddPending("SpeedPicture", "Picture", 0, "P");
    AddPending("SpeedLoupe", "Loupe", 0, "L");
    AddPending("SpeedGhost", "Ghost Picture", 0, "H");
    AddGhostBrightness();
    AddPending("SpeedZoom", "Zoom", 0, "Z");
    ColourButton = AddButton("SpeedColor", "Board color", 0, "C");
    AddPending("SpeedSize", "Piece size and shape", 0, "Sz");
    AddButton("SpeedEdge", "Arrange at edge", 0, "E");
    AddButton("SpeedGrid", "Arrange in grid", 0, "G");
    AddButton("SpeedNewBox", "New tray", 4, {});
    AddButton("SpeedSound", "Sound", 0, "S");
    AddPending("SpeedHint", "Hint", 0, "?");
    AddPending("SpeedHelp", "Quick Help", 0, "Q");
    // The stretch after the last button keeps all buttons packed at the start of the row.
    row_->addStretch(1);
}

QAbstractButton* TSpeedBar::AddButton(const char* name, const QString& hint, int32_t symbol,
                                      const QString& caption) {
    auto* b = new TMyButton(bar_);
    b->setObjectName(name);
    b->setFixedSize(ButtonSize, ButtonSize);
    b->Tag = symbol;
    b->setText(caption);
    SetHint(b, hint);
    row_->addWidget(b);
    return b;
}

QAbstractButton* TSpeedBar::AddPending(const char* name, const QString& hint, int32_t symbol,
                                       const QString& caption) {
    QAbstractButton* b = AddButton(name, hint, symbol, caption);
    b->setEnabled(false);
    // PendingProperty marks a button still waiting for its command; it stays disabled until
    // something enables it.
    b->setProperty(PendingProperty, true);
    return b;
}

void TSpeedBar::AddGhostBrightness() {
    auto* pair = new QWidget(bar_);
    pair->setObjectName("GhostBrightness");
    auto* column = new QVBoxLayout(pair);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    // Repeats AddPending's steps with a 15 by 14 size, parented to pair and placed in the column
    // instead of the row; no Tag is set.
    const auto small = [&](const char* name, const QString& hint, const QString& caption) {
        auto* b = new TMyButton(pair);
        b->setObjectName(name);
        b->setFixedSize(15, 14);
        b->setText(caption);
        SetHint(b, hint);
        b->setEnabled(false);
        b->setProperty(PendingProperty, true);
        column->addWidget(b);
    };
    small("SpeedGhostOn", "Brighten ghost", "+");
    small("SpeedGhostOff", "Fade ghost", "~");
    // The two small buttons share one slot of the row, between the ghost and zoom buttons.
    row_->addWidget(pair);
}

void SameAsItem(QWidget* window, QAbstractButton* button, const QString& item) {
    // The action is looked up at each click rather than now, so the item may be created later;
    // with no match the click does nothing.
    QObject::connect(button, &QAbstractButton::clicked, window, [window, item] {
        if (QAction* action = window->findChild<QAction*>(item))
            action->trigger();
    });
}
