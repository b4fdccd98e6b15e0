#pragma once

#include "game/base/MyBitmap.h"
#include "game/board/BoardMode.h"

#include <cstdint>
#include <optional>

// How the board colour is chosen when a game starts or resumes.
struct TBoardColourChoice {
    TColor Setting = 11180151;      // "BackgroundColor"
    bool ChangesWithJigsaw = false; // "BKGJigsaw"
    int Method = 0;                 // "BKGMethod": 0 saved, 1 matching, 2 contrasting
};

// The board's background: board colour with the optional gradient and cloth
// texture, the opening screen's emblem and the ghost picture, composed once
// into a bitmap of the board's size that redraws copy rectangles from.
class TMural {
  public:
    // Plain inputs from the settings and the board.
    bool Gradient = false;                 // "PriGradient" ("Gradient color")
    bool TextureEnabled = false;           // "Textures Enabled" ("Board texture")
    const TMyBitmap* Texture = nullptr;    // the skin's cloth; null = none loaded
    const TMyBitmap* Emblem = nullptr;     // opening screen only; null = none
    TBoardMode Mode = TBoardMode::Playing; // the opening screen draws its emblem
    bool GhostPicture = false;             // "Ghostpicture"
    int GhostValue = 5;                    // "Ghost value" 0..10
    const TMyBitmap* Ghost = nullptr;      // the picture at the board scale

    void SetBoardColour(TColor colour) { FBoardColour = colour & 0xFFFFFF; }
    TColor BoardColour() const { return FBoardColour; }

    // Keeps the ghost's centre fractions.
    void ResizeBoard(int32_t width, int32_t height);
    int32_t Width() const { return FBackground.Width(); }
    int32_t Height() const { return FBackground.Height(); }

    // The fractions of the board size at which the ghost's centre sits (the
    // header's GhostCentreX/Y).
    void SetGhostCentre(float x, float y);
    float GhostCentreX() const { return FCentreX; }
    float GhostCentreY() const { return FCentreY; }
    // Moves the ghost's top-left and stores the new centre fractions.
    void SetGhostPosition(int32_t left, int32_t top);
    // The ghost picture's rectangle on the board (empty without a picture).
    TRect GhostRect() const;

    // Composes the background and copies it into the board image (which
    // takes the board's size).
    void RenderBackground(TMyBitmap& boardImage);
    const TMyBitmap& Background() const { return FBackground; }

    // Colour of a game being started or resumed; the picture's average is
    // taken once per opened game (ForgetPicture starts the next one).
    TColor StartColour(const TBoardColourChoice& choice, TColor savedColour,
                       const TMyBitmap& picture);
    void ForgetPicture() { FAverage.reset(); }

    // red + 256 green + 65536 blue, averaged over a 10-pixel grid.
    static TColor AverageColour(const TMyBitmap& picture);

  private:
    void FillRows();
    void DrawEmblem();
    void DrawGhost();

    TMyBitmap FBackground;
    TColor FBoardColour = 11180151;
    float FCentreX = 0.5f, FCentreY = 0.5f;
    std::optional<TColor> FAverage;
};
