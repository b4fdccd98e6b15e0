#pragma once

#include "game/making/PieceStyleNames.h"

#include <array>
#include <functional>

class QIcon;
class QRadioButton;
class QToolButton;
class QWidget;

// The row of piece-style buttons with their lights beneath, as the make-a-
// jigsaw and piece size dialogs show it (objects "BtnClassic".."BtnMix" and
// "LEDClassic".."LEDMix"). Either control of a column picks its style 1..6.
struct TStyleRow {
    QWidget* Row = nullptr;
    std::array<QToolButton*, PieceStyleCount> Buttons{};
    std::array<QRadioButton*, PieceStyleCount> Lights{};
};

TStyleRow CreateStyleRow(QWidget* parent, bool hintOnLights, std::function<void(int style)> pick);

// The picture of a piece style 1..6 (a sample piece of that shape on a
// transparent square of `size` pixels): the style buttons show it, and so
// do the menus that choose a style.
QIcon StylePicture(int style, int size = 32);
