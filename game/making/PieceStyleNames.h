#pragma once

// The piece styles as the dialogs that choose one show them, in style order
// 1..6: the name their buttons are known by and the hint ("short|long").
struct TPieceStyleName {
    const char* Name; // BtnX, LEDX
    const char* Hint;
};

inline constexpr int PieceStyleCount = 6;

inline constexpr TPieceStyleName PieceStyleNames[PieceStyleCount] = {
    {"Classic", "Classic|The traditional jigsaw piece style"},
    {"Blip", "Blip|Straight edges and round tabs"},
    {"Squares", "Squares|Straight edges and no tabs"},
    {"Stars", "Stars|Straight edges and pointed tabs"},
    {"Bubbles", "Bubbles|Curved edges and no tabs"},
    {"Mix", "Mixture|A random mixture of all the different styles"}};
