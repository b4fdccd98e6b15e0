#pragma once

#include "game/base/MyBitmap.h"

#include <QImage>
#include <functional>
#include <string>

class QPainter;
class TGui;

// The skin: a tiled background picture and a cloth texture. The background's
// average colour becomes the colour of the board's panels and of the trays.
class TSkin {
  public:
    // gui: re-tinted after each Apply (may be null). programFolder: where the
    // default skin files lie; empty means the program folder.
    explicit TSkin(TGui* gui = nullptr, std::string programFolder = {});

    void Apply(const std::string& backgroundFile, const std::string& textureFile);
    // Tiles the background from (-x, -y) over the whole canvas, when skins are on.
    void TileBackground(QPainter& canvas, int32_t x, int32_t y) const;
    void TileBackground(TMyBitmap& target, int32_t x, int32_t y) const;

    // Skins switched off: panels take the button-face colour, nothing is tiled.
    bool SkinsOn = true;
    // The board view's size; the average colour looks at rows up to the
    // smaller of the two (0: all rows).
    int32_t ViewWidth = 0, ViewHeight = 0;
    // Told the new panel colour; the main window gives it to its panels.
    std::function<void(TColor)> OnPanelColour;

    const QImage& Background() const { return FBackground; }
    TColor PanelColour() const { return FPanelColour; }
    const std::string& BackgroundFile() const { return FBackgroundFile; }
    const std::string& TextureFile() const { return FTextureFile; }
    const TMyBitmap& Texture() const { return FTexture; }

  private:
    std::string Existing(const std::string& file, const char* fallback) const;
    void LoadTexture();
    void LoadBackground();

    TGui* FGui;
    std::string FProgramFolder;
    QImage FBackground;
    TMyBitmap FBackgroundBits;
    TColor FPanelColour = 0;
    std::string FBackgroundFile, FTextureFile;
    TMyBitmap FTexture;
};
