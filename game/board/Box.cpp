/*
 * Derives a tray's inner area, title bar, close button and title text area from its bounds and the
 * TBox constants; the board (number 0) has no frame, title text or close button.
 */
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
    if (IsBoard())
        return {};
    const int32_t right = Left + Width - CloseMargin;
    const int32_t top = Top + (TitleHeight - CloseSize) / 2;
    // Example: Left 0, Top 0, Width 200 gives right 191, top 4 and the square 175..191 by 4..20.
    return Rect(right - CloseSize, top, right, top + CloseSize);
}

TRect TBox::TitleTextRect() const {
    if (IsBoard())
        return {};
    return Rect(Left + Inset, Top, CloseButtonRect().Left, Top + TitleHeight);
}

std::string TBox::Title() const {
    return "Tray " + std::to_string(Number) + (Name.empty() ? "" : ": " + Name);
}
