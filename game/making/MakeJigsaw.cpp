/*
 * Checks and applies the choices for a new jigsaw. CheckMakeSettings tests a settings record
 * against a picture size and returns the first problem it finds as text. SetUpNewJigsaw fills a
 * header with the grid, the choices and cleared play statistics. MakeJigsawFile runs both, then
 * writes the pieces and picture with the save filter that matches the requested version.
 */
#include "game/making/MakeJigsaw.h"

#include "game/board/JigsawOpen.h"
#include "game/board/Pieces.h"
#include "game/format/JigsawWriter.h"
#include "game/pieces/Cutter.h"
#include "game/platform/Product.h"

namespace {

// Room of the header's texts, in bytes.
constexpr size_t TitleRoom = 64;
constexpr size_t NotesRoom = 1023; // one byte keeps the terminating zero

// The "Save New Jigsaw" filter that writes a format version.
int SaveFilterFor(int version) {
    // Version 5 maps to filter 1, and so does any version not listed; CheckMakeSettings already
    // limits versions to 5, 4, 3 and 1.
    switch (version) {
    case 4:
        return 2;
    case 3:
        return 3;
    case 1:
        return 4;
    default:
        return 1;
    }
}

} // namespace

std::string CheckMakeSettings(const TMakeSettings& s, int width, int height) {
    if (width < 1 || height < 1)
        return "The picture is empty.";
    // Pictures larger than the cutter's mask side are refused before a grid is chosen.
    if (width > TCutter::MaxMaskSide || height > TCutter::MaxMaskSide)
        return "A picture of " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels is too large to cut; at most " + std::to_string(TCutter::MaxMaskSide) +
               "x" + std::to_string(TCutter::MaxMaskSide) + " can be cut.";
    // The upper limit fits the 16-bit RequestedPieces field that SetUpNewJigsaw stores.
    if (s.Pieces < 1 || s.Pieces > 65535)
        return "The number of pieces must be 1..65535.";
    if (s.Style < 1 || s.Style > 6)
        return "The piece style must be 1..6.";
    if (s.Oddness < 0 || s.Oddness > 10)
        return "The oddness must be 0..10.";
    if (s.FunPieces < 0 || s.FunPieces > 10)
        return "The share of fun pieces must be 0..10.";
    if (s.Version != 5 && s.Version != 4 && s.Version != 3 && s.Version != 1)
        return "The format version must be 5, 4, 3 or 1.";
    // The limits count bytes, not characters, so multi-byte UTF-8 text reaches them sooner.
    if (s.Title.size() > TitleRoom || s.Creator.size() > TitleRoom)
        return "Title and creator may hold at most 64 bytes.";
    if (s.Notes.size() > NotesRoom)
        return "The notes may hold at most 1023 bytes.";
    // The grid's own count can differ from the requested count, so it is checked separately
    // against the same limit.
    const TGrid grid = TCutter::GridFor(s.Pieces, width, height);
    if (grid.Count() > 65535)
        return "The picture cannot be cut into that many pieces.";
    return {};
}

void SetUpNewJigsaw(TJigsawHeader& h, int width, int height, const TMakeSettings& s, double now) {
    // The grid is chosen first; the remaining fields do not depend on it.
    TCutter::ChooseGrid(h, s.Pieces, width, height);
    h.RequestedPieces = static_cast<uint16_t>(s.Pieces);
    h.Oddness = static_cast<uint16_t>(s.Oddness);
    h.Style = s.Style;
    h.FunPieces = static_cast<int16_t>(s.FunPieces);
    h.Seed = s.Seed;
    h.Scale = 100;
    // The header always says version 5. The version actually written comes from the save filter in
    // MakeJigsawFile.
    h.Version = 5;
    h.WriterVersion = Product::Version;
    h.SavedAt = now;
    h.ColourDepth = 32;
    h.Completed = 0;
    h.JoinedCount = 0;
    h.PlaySeconds = 0;
    h.CheatCount = 0;
    h.AutoSolved = 0;
    h.Reserved4323.clear();
    h.Difficulty = 0;
    h.GhostCentreX = 0.5f;
    h.GhostCentreY = 0.5f;
    h.Reserved4322 = 1;
    h.Title = s.Title;
    h.Creator = s.Creator;
    h.Notes = s.Notes;
    // Without Mystery, MysteryMark keeps whatever the header already held.
    if (s.Mystery)
        h.MysteryMark = TJigsawHeader::MysteryValue;
}

TFileResult MakeJigsawFile(const std::string& path, const TMyBitmap& picture,
                           const TMakeSettings& settings, double now,
                           const TPieceTemplates& templates) {
    const std::string problem = CheckMakeSettings(settings, picture.Width(), picture.Height());
    if (!problem.empty())
        return TFileResult::WriteFailure(path, problem);
    TJigsawHeader header;
    SetUpNewJigsaw(header, picture.Width(), picture.Height(), settings, now);
    TBoardInfo info;
    TPieces pieces(header);
    pieces.CreatePieces();
    TWriteRequest request;
    // The filter, not the header, selects the written format.
    request.SaveFilter = SaveFilterFor(settings.Version);
    request.Now = now;
    return WritePiecesFile(path, pieces, info, {}, templates, picture, request);
}
