/*
 * Cuts a board picture into the classic piece set for a jigsaw file being built. CutForBuild works
 * on a copy of the header: a TCutter fed by Mersenne draws from the header's Seed builds the
 * version one preview, TPieceMasks then extracts the atlas from that cutter, and SetColourKeys
 * ranks the pieces by colour. The order is fixed, because each step reads what the one before it
 * produced.
 */
#include "game/install/BuildCut.h"

#include "game/base/MyBitmap.h"
#include "game/install/MersenneDraws.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/FormPiece.h"
#include "game/pieces/PieceImages.h"

#include <cassert>
#include <vector>

namespace {

// The colour order of the pieces as the game sorts them, from the picture
// inside each home rectangle.
void SetColourKeys(const TJigsawHeader& header, const TMyBitmap& picture, TFileAtlas& atlas) {
    // One form piece per home, index for index, so the keys sorted below map straight back to
    // atlas.Homes[i].
    std::vector<TFormPiece> pieces(atlas.Homes.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TPieceHome& home = atlas.Homes[i];
        pieces[i].HomeLeft = home.HomeLeft;
        pieces[i].HomeTop = home.HomeTop;
        pieces[i].Width = home.Width;
        pieces[i].Height = home.Height;
    }
    TPieceImages images(header, pieces);
    images.SortColours(picture);
    for (size_t i = 0; i < pieces.size(); ++i)
        atlas.Homes[i].ColourKey = static_cast<uint32_t>(pieces[i].ColourKey);
}

} // namespace

bool CutForBuild(const TJigsawHeader& header, const TMyBitmap& picture, TFileAtlas& atlas,
                 std::string& error) {
    assert(picture.Width() == header.BoardWidth && picture.Height() == header.BoardHeight);
    TJigsawHeader h = header; // the walk may touch the board sizes; the caller's stay
    const TPieceTemplates none;
    TCutter cutter(h, none);
    TMersenneDraws draws(h.Seed);
    // The lambda holds draws by reference; both are locals of this call, so draws outlives every
    // draw the cutter makes here.
    cutter.RandomSource = [&draws](int32_t n) { return draws.Random(n); };
    cutter.CurveRule = TCurveRule::Installer;
    if (!cutter.BuildVersionOnePreview()) {
        error = cutter.Error();
        return false;
    }
    TPieceMasks masks(h, none);
    // Reads the cut just built, so it runs only after BuildVersionOnePreview has succeeded.
    if (!masks.ExtractFileAtlas(cutter, atlas, true)) {
        error = masks.Error();
        return false;
    }
    // Comes last because it reads the home rectangles that the extraction filled in.
    SetColourKeys(h, picture, atlas);
    return true;
}
