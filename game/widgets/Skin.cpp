/*
 * Chooses the background and texture files, falling back to files under the program folder, and
 * loads both, reporting unreadable ones. It then derives a panel colour and pushes it to the
 * callback and the TGui, which reloads its tinted images. TileBackground repeats the background
 * over a painter's device or a bitmap from a given offset.
 */
#include "game/widgets/Skin.h"

#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/widgets/Gui.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

bool IsFile(const std::string& path) {
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

// The first tile's start: at or left of 0, so that tiles laid from -offset
// cover the canvas from its edge.
int32_t FirstTile(int32_t offset, int32_t size) {
    // The double modulo handles negative offsets: offset 130 with size 100 gives -30, and offset
    // -30 gives -70.
    const int32_t m = ((offset % size) + size) % size;
    return -m;
}

// Reads a picture; a missing or unreadable one is reported and gives a null image.
QImage ReadPicture(const std::string& path) {
    // The message tells a missing file apart from one that exists but cannot be read.
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        Messages::Show(TMsgKind::Error,
                       IsFile(path) ? "File " + path + " is not a picture the game can read."
                                    : "File " + path + " could not be found.");
    return image;
}

} // namespace

TSkin::TSkin(TGui* gui, std::string programFolder)
    : FGui(gui), FProgramFolder(std::move(programFolder)) {
    if (FProgramFolder.empty())
        FProgramFolder = Folders::ProgramFolder();
    FProgramFolder = Folders::WithSeparator(FProgramFolder);
}

std::string TSkin::Existing(const std::string& file, const char* fallback) const {
    // The fallback path is not checked here; ReadPicture reports it if it is missing too.
    return IsFile(file) ? file : FProgramFolder + fallback;
}

void TSkin::Apply(const std::string& backgroundFile, const std::string& textureFile) {
    FTextureFile = Existing(textureFile, "Skins/Textures/cloth001.jpg");
    FBackgroundFile = Existing(backgroundFile, "Skins/misty.jpg");
    LoadTexture();
    LoadBackground();
    // With skins on, the colour is the average of the background's first min(ViewWidth,
    // ViewHeight) rows; with skins off, it is the system button face colour.
    if (SkinsOn) {
        const int32_t limit = std::min(ViewWidth, ViewHeight);
        FPanelColour = AverageColour(FBackground, false, limit);
    } else
        FPanelColour = ButtonFaceColour();
    if (OnPanelColour)
        OnPanelColour(FPanelColour);
    if (FGui) {
        // The colour must be set before LoadImages, which tints the tray with it.
        FGui->SetSkinColour(FPanelColour);
        FGui->LoadImages();
    }
}

void TSkin::LoadTexture() {
    const QImage texture = ReadPicture(FTextureFile);
    if (texture.isNull()) {
        FTexture.SetSize(0, 0);
        return;
    }
    // Other depths only trigger a warning; the texture is loaded anyway.
    if (texture.depth() != 24 && texture.depth() != 32)
        Messages::Show(TMsgKind::Warning, "Please switch your desktop to 24-bit or 32-bit color "
                                          "to run this game correctly.");
    FTexture.AssignImage(texture);
}

void TSkin::LoadBackground() {
    FBackground = ReadPicture(FBackgroundFile);
    if (!FBackground.isNull())
        FBackground = FBackground.convertToFormat(QImage::Format_RGB32);
    // The bitmap is cleared first so a failed load leaves it empty, which the bitmap overload of
    // TileBackground then skips.
    FBackgroundBits.SetSize(0, 0);
    if (!FBackground.isNull())
        FBackgroundBits.AssignImage(FBackground);
}

void TSkin::TileBackground(QPainter& canvas, int32_t x, int32_t y) const {
    const int32_t w = FBackground.width(), h = FBackground.height();
    // Nothing is drawn when skins are off or no background is loaded; tiles run until they pass
    // the device's right and bottom edges.
    if (!SkinsOn || w <= 0 || h <= 0 || !canvas.device())
        return;
    const int32_t right = canvas.device()->width(), bottom = canvas.device()->height();
    for (int32_t ty = FirstTile(y, h); ty < bottom; ty += h)
        for (int32_t tx = FirstTile(x, w); tx < right; tx += w)
            canvas.drawImage(tx, ty, FBackground);
}

void TSkin::TileBackground(TMyBitmap& target, int32_t x, int32_t y) const {
    const int32_t w = FBackgroundBits.Width(), h = FBackgroundBits.Height();
    if (!SkinsOn || w <= 0 || h <= 0)
        return;
    for (int32_t ty = FirstTile(y, h); ty < target.Height(); ty += h)
        for (int32_t tx = FirstTile(x, w); tx < target.Width(); tx += w)
            target.Blit(Rect(tx, ty, tx + w, ty + h), FBackgroundBits, FBackgroundBits.BoundsRect(),
                        TBlitMode::Copy);
}
