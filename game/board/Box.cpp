#include "game/board/Box.h"

TRect TBox::InnerRect() const {
    if (IsBoard())
        return BoundsRect();
    return Rect(Left + Inset, Top + TitleHeight, Left + Width - Inset, Top + Height - Inset);
}

TRect TBox::TitleRect() const {
    return Rect(Left, Top, Left + Width, Top + TitleHeight);
}

TRect TBox::CloseButtonRect() const {
    return {};
}

std::string TBox::Title() const {
    return "Tray " + std::to_string(Number) + (Name.empty() ? "" : ": " + Name);
}
