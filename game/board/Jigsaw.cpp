/*
 * TJigsaw runs one play session on the board: it routes input by mode, opens a jigsaw or a saved
 * game, lays pieces out when the view changes, saves, counts time, detects completion and rebuilds
 * pieces at a new size. FMode decides where input goes. In play, input goes to the pointer unless
 * an assist animation is running; in other modes it goes to the opening screen or the maker.
 * Opening always frees the previous game first, reads the file, and then starts or resumes.
 * FJigsawPath names the jigsaw the game belongs to, while FOpenedPath names the file the header
 * and picture are read from; the two differ once a game is resumed or saved.
 */
#include "game/board/Jigsaw.h"

#include "game/base/Random.h"
#include "game/board/BoardTexts.h"
#include "game/format/Days.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/PieceMasks.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/Messages.h"

#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// Output longer than 511 characters is cut short by vsnprintf, which always ends the buffer with a
// zero.
std::string Printf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Lower-cased so that ".JSS" and ".jss" are treated alike when telling a saved game from a jigsaw.
std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string JigsawOfSavedGame(const std::string& path) {
    // "Castle.jss" gives "Castle.jsm": the jigsaw of a saved game is the file with the same name
    // and the .jsm extension.
    return std::filesystem::path(path).replace_extension(".jsm").string();
}

// "Picture size" items 0..3 (4 is custom).
int SizeValue(int index) {
    // Out-of-range indexes are clamped, so 4 or more also gives 50. StartupChoices handles the
    // custom item 4 before calling. Index 1 gives 20.
    static constexpr int Sizes[4] = {40, 20, 30, 50};
    return Sizes[std::clamp(index, 0, 3)];
}

// "Fun pieces" items 0..5.
int FunPiecesValue(int index) {
    // Index 0 gives -1, and any index past 5 is treated as 5.
    static constexpr int Values[6] = {-1, 0, 1, 3, 6, 10};
    return Values[std::clamp(index, 0, 5)];
}

constexpr const char* TurnsQuestion =
    "The puzzle has rotated pieces but the rotation option is currently disabled. Press 'Yes' to "
    "turn all pieces the right way up or 'No' to re-enable rotation.";

} // namespace

TJigsaw::TJigsaw(TJigsawHeader& header, TBoardInfo& info, const TPlaySettings& settings,
                 TBoardHost& host, const TPieceTemplates& templates, TUndoSink* undo)
    : FInfo(info), FSettings(settings), FHost(host), FUndo(undo ? undo : &FHistory),
      FPieces(header, &FPieceHooks), FTrays(FPieces, info, settings, host, FUndo),
      FPointer(FPieces, FTrays, &FAssistHooks), FTemplates(templates), FRecord(info),
      FOpen(FPieces, info, templates) {}

TJigsaw::~TJigsaw() = default;

// ---- Modes and input ------------------------------------------------------

void TJigsaw::SetMode(TBoardMode mode) {
    // The mural keeps its own copy of the mode, so both copies are set before the host is told.
    FMode = mode;
    FTrays.Mural().Mode = mode;
    Host().ModeChanged(mode);
}

// While an animation runs only cheat clicks are taken (they queue behind
// it); auto-solve takes none.
void TJigsaw::BoardMouseDown(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) {
    // In modes other than play, the opening screen or the maker gets the click; when the chosen
    // pointer is null, the click is dropped.
    if (FMode == ModePlaying && FAssist.Busy()) {
        if (!FAssist.AutoSolving())
            (void)FPointer.CheatClick(button, shift, x, y);
    } else if (FMode == ModePlaying)
        FPointer.MouseDown(button, shift, x, y);
    else if (TBoardInput* input = FMode == ModeOpening ? OpeningScreen : Maker)
        input->MouseDown(button, shift, x, y);
}

void TJigsaw::BoardMouseMove(const TShiftState& shift, int32_t x, int32_t y) {
    // Unlike a click, a move made while an animation runs is dropped rather than queued.
    if (FMode == ModePlaying) {
        if (!FAssist.Busy())
            FPointer.MouseMove(shift, x, y);
    } else if (TBoardInput* input = FMode == ModeOpening ? OpeningScreen : Maker)
        input->MouseMove(shift, x, y);
}

void TJigsaw::BoardMouseUp(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) {
    if (FMode == ModePlaying) {
        if (!FAssist.Busy())
            FPointer.MouseUp(button, shift, x, y);
    } else if (TBoardInput* input = FMode == ModeOpening ? OpeningScreen : Maker)
        input->MouseUp(button, shift, x, y);
}

void TJigsaw::BoardMouseWheel(const TShiftState& shift, int32_t x, int32_t y, int delta) {
    if (FMode == ModePlaying) {
        if (!FAssist.Busy())
            FPointer.MouseWheel(shift, x, y, delta);
    } else if (TBoardInput* input = FMode == ModeOpening ? OpeningScreen : Maker)
        input->MouseWheel(shift, x, y, delta);
}

void TJigsaw::BoardKeyChanged(const TShiftState& shift, int key, bool down) {
    // In play, only the shift state reaches the pointer; the key and its direction reach the other
    // modes' inputs only.
    if (FMode == ModePlaying) {
        if (!FAssist.Busy())
            FPointer.KeyChanged(shift);
    } else if (TBoardInput* input = FMode == ModeOpening ? OpeningScreen : Maker)
        input->KeyChanged(shift, key, down);
}

// ---- Start-up choices -----------------------------------------------------

TStartChoices TJigsaw::StartupChoices(const TJigsawHeader& header) const {
    const TPlaySettings& s = Settings();
    TStartChoices c;
    TJigsawHeader fitted = header;
    // "Use jigsaw setting" keeps the cut as it is, even one that the grid
    // rule would not choose for its count (made elsewhere, or long ago).
    if (s.OpenDifficulty >= 1 && s.OpenDifficulty <= 4) {
        // The wanted count comes from the settings, measured against the jigsaw's own count, and
        // at least 1 is passed to ChooseGrid.
        const int wanted = s.ChosenPieceCount(header.PieceCount);
        const int count = TCutter::ChooseGrid(fitted, std::max(wanted, 1), header.PictureWidth,
                                              header.PictureHeight);
        // 0 means keep the jigsaw's own count. In that case fitted is reset, so the scale below is
        // worked out on the header as stored.
        c.PieceCount = count == header.PieceCount ? 0 : count;
        if (c.PieceCount == 0)
            fitted = header;
    }
    c.Difficulty = s.OpenDifficulty;
    c.Style = std::clamp(s.OpenStyle, 0, 7);
    c.FunPieces = FunPiecesValue(s.OpenFunPieces);
    // A custom size with original scaling uses CustomSize directly as the scale. Otherwise a share
    // of the view is turned into a scale for the fitted grid.
    if (s.OpenSize == 4 && s.CustomOriginalScaling)
        c.Scale = s.CustomSize;
    else {
        // An area size never chosen is stored as 0 and means the default share.
        const int area = s.CustomSizeArea > 0 ? s.CustomSizeArea : 40;
        const int size = s.OpenSize == 4 ? area : SizeValue(s.OpenSize);
        c.Scale = SizeToScale(size, s.Config.BoardWidth, s.Config.BoardHeight, fitted);
    }
    return c;
}

int TJigsaw::SizeToScale(int s, int32_t viewWidth, int32_t viewHeight,
                         const TJigsawHeader& header) {
    // Hands the share, the view size, the picture size and the column count to the cutter.
    return TCutter::AreaScale(s, false, viewWidth, viewHeight, header.PictureWidth,
                              header.PictureHeight, header.Columns);
}

// ---- Opening --------------------------------------------------------------

bool TJigsaw::PlaySelected(const std::string& jigsawPath) {
    const std::string saved = SavedGamePath(jigsawPath);
    std::error_code error;
    // A saved game beside the jigsaw takes priority and is resumed. The error_code keeps a failed
    // check from throwing, and such a failure counts as no saved game.
    if (std::filesystem::is_regular_file(saved, error))
        return OpenForPlay(saved, {}).Ok();
    return PlayNew(jigsawPath);
}

bool TJigsaw::PlayNew(const std::string& jigsawPath) {
    TJigsawHeader header;
    const TFileResult read = ReadJigsawHeader(jigsawPath, header);
    if (!read.Ok()) {
        // A jigsaw may vanish while the opening screen still shows it.
        Messages::Show(TMsgKind::Error, read.Status == TFileStatus::Missing
                                            ? "File " + jigsawPath + " could not be found."
                                            : read.Message);
        return false;
    }
    // An unplayable jigsaw is refused without any message from here.
    if (!IsPlayable(header, Settings().DeveloperMode))
        return false;
    return OpenForPlay(jigsawPath, StartupChoices(header)).Ok();
}

int32_t TJigsaw::ViewWidth() const {
    // A configured board width takes priority, then the width last laid out, then the opened board
    // area.
    if (Settings().Config.BoardWidth > 0)
        return Settings().Config.BoardWidth;
    return FViewWidth > 0 ? FViewWidth : FOpen.BoardArea().Width();
}

int32_t TJigsaw::ViewHeight() const {
    if (Settings().Config.BoardHeight > 0)
        return Settings().Config.BoardHeight;
    return FViewHeight > 0 ? FViewHeight : FOpen.BoardArea().Height();
}

TOpenRequest TJigsaw::MakeRequest(bool resume, const TStartChoices& choices) const {
    const TPlaySettings& s = Settings();
    TOpenRequest request;
    request.Choices.NewGame = !resume;
    request.Choices.BoardColour = s.BackgroundColor;
    request.Choices.DeveloperMode = s.DeveloperMode;
    request.Outlines = std::clamp(s.Config.OutlineIndex, 0, 4);
    request.Rotation = s.Config.Rotation;
    // A resumed game keeps the layout it was saved with, so only the difficulty comes from the
    // settings and choices is ignored.
    if (resume) {
        request.Choices.Difficulty = s.OpenDifficulty;
        return request;
    }
    request.Choices.FunPieces = choices.FunPieces;
    request.Choices.Style = choices.Style;
    request.Choices.Scale = choices.Scale;
    request.Choices.Difficulty = choices.Difficulty;
    request.PieceCount = choices.PieceCount;
    const int32_t w = Settings().Config.BoardWidth, h = Settings().Config.BoardHeight;
    // A fixed board area is sent only when both configured dimensions are positive.
    if (w > 0 && h > 0)
        request.BoardArea = Rect(0, 0, w, h);
    return request;
}

TFileResult TJigsaw::OpenForPlay(const std::string& path, const TStartChoices& choices) {
    // The game in play is closed first, which may save it, before everything is freed.
    if (FMode == ModePlaying)
        CloseGame();
    FreeGame();
    FHistory.Clear();
    // The extension alone decides between resuming a saved game and starting a jigsaw afresh.
    const bool resume = LowerExtension(path) == ".jss";
    SetMode(ModePlaying);
    FTrays.Mural().ForgetPicture();
    Host().ShowBusy(true);
    const TFileResult result = FOpen.ReadJigsawFile(path, MakeRequest(resume, choices));
    Host().ShowBusy(false);
    if (!result.Ok()) {
        // On failure the half-opened game is freed and the opening screen returns before the
        // message is shown.
        FreeGame();
        SetMode(ModeOpening);
        Messages::Show(TMsgKind::Error, result.Message);
        return result;
    }
    // For a saved game the jigsaw path is its .jsm sibling, while FOpenedPath stays the .jss that
    // was read.
    FJigsawPath = resume ? JigsawOfSavedGame(path) : path;
    FOpenedPath = path;
    // Mystery is on when either the settings or the jigsaw's header asks for it.
    Mystery = Settings().MysteryMode || FPieces.Header().MysteryMark == TJigsawHeader::MysteryValue;
    FOpen.Images().SetSmooth(Settings().Config.Smooth);
    FOpen.Images().SetAutoHide(Settings().Config.AutoOutline);
    // The mural is set up before starting or resuming, because both lay pieces out over it.
    SetUpMural();
    if (resume)
        ResumeGame();
    else
        StartNewGame();
    FTrays.SetModified(false);
    Host().SetJigsawTitle(FPieces.Header().Title);
    FLastJoined = -1;
    // Asked only after resuming, since a saved game may hold turned pieces while rotation is now
    // switched off.
    if (resume)
        AskAboutTurns();
    return result;
}

const TMyBitmap& TJigsaw::BoardPicture() const {
    // After a successful Rescale, the resampled picture replaces the opened one until FreeGame.
    return FUseRescaled ? FRescaled : FOpen.BoardPicture();
}

TFileResult TJigsaw::ReadFullPicture(TMyBitmap& picture) const {
    return ReadJigsawPicture(FOpenedPath, FPieces.Header(), false, picture);
}

TFileResult TJigsaw::MakeWallpaper(const std::string& folder) const {
    std::error_code error;
    // ReadFullPicture reads the opened file again, so that file must still exist.
    if (!std::filesystem::is_regular_file(FOpenedPath, error))
        return TFileResult::MissingFile(FOpenedPath);
    TMyBitmap picture;
    if (TFileResult read = ReadFullPicture(picture); !read.Ok())
        return read;
    // folder is joined by plain concatenation, so it must end with a separator.
    const std::string path = folder + WallpaperName;
    std::string reason;
    if (!WriteFileAtomically(path, WriteBmpStream(picture), reason))
        return TFileResult::WriteFailure(path, reason);
    return TFileResult::Success();
}

void TJigsaw::SetUpMural() {
    const TPlaySettings& s = Settings();
    TMural& mural = FTrays.Mural();
    mural.Mode = FMode;
    mural.Gradient = s.PriGradient;
    mural.TextureEnabled = s.TexturesEnabled;
    mural.Texture = Texture;
    // The ghost is never shown in mystery mode, and its strength is clamped to 1..10.
    mural.GhostPicture = s.Config.Ghost && !Mystery;
    mural.GhostValue = std::clamp(s.GhostValue, 1, 10);
    // Points at this board's picture; FreeGame clears the pointer when the game ends.
    mural.Ghost = &BoardPicture();
    mural.SetGhostCentre(FPieces.Header().GhostCentreX, FPieces.Header().GhostCentreY);
    const TBoardColourChoice choice{s.BackgroundColor, s.BKGJigsaw, s.BKGMethod};
    mural.SetBoardColour(mural.StartColour(choice, Info().BoardColour, BoardPicture()));
    FTrays.Drawing().Images = &FOpen.Images();
    FTrays.Drawing().Shadows = s.Config.Shadows;
    FTrays.Drawing().CellHeight = FPieces.Header().CellHeight;
}

// The file layer has turned, scattered and colour-sorted the pieces over the
// board area; the board and its first trays follow.
void TJigsaw::StartNewGame() {
    const TRect area = FOpen.BoardArea();
    FTrays.ResetTrays(area);
    FTrays.Mural().ResizeBoard(area.Width(), area.Height());
    FTrays.CollectTrayPieces();
    FTrays.CreateInitialTrays();
    // The scatter knew nothing of the trays that now lie over the board.
    FTrays.ClearOpenTrays(FTrays.Board().Pieces);
    LayoutPlayArea(ViewWidth(), ViewHeight());
}

// The pieces lie as saved, against the saved board area; the ghost sits
// where it was on that board, and the layout then carries both to the view.
void TJigsaw::ResumeGame() {
    const TRect area = FOpen.BoardArea();
    FTrays.ResetTrays(area);
    FTrays.Mural().ResizeBoard(area.Width(), area.Height());
    FTrays.RestoreTrays(FOpen.Trays());
    FTrays.CollectTrayPieces();
    // Done before the layout, which puts every piece marked at home back onto the ghost.
    UpdateAtHomeByChunk();
    FTrays.SetModified(false);
    LayoutPlayArea(ViewWidth(), ViewHeight());
}

void TJigsaw::UpdateAtHomeByChunk() {
    // AtHome is worked out once per chunk, from the first of its pieces met, and copied to the
    // rest. With pieces a, b and c in chunk 7, only a is tested.
    std::map<int32_t, bool> chunkAtHome;
    for (TFormPiece* piece : FTrays.Board().Pieces) {
        const auto found = chunkAtHome.find(piece->Chunk);
        if (found == chunkAtHome.end()) {
            FTrays.UpdateAtHome(*piece);
            chunkAtHome[piece->Chunk] = piece->AtHome;
        } else {
            piece->AtHome = found->second;
        }
    }
}

void TJigsaw::AskAboutTurns() {
    // There is nothing to ask when rotation is on or when no piece is turned.
    if (Settings().Config.Rotation)
        return;
    const auto& records = FPieces.Records();
    if (std::none_of(records.begin(), records.end(),
                     [](const TFormPiece& p) { return p.Rotation != 0; }))
        return;
    if (Host().Ask(TurnsQuestion, TAskButtons::YesNo) == TAnswer::Yes) {
        TurnAllUpright();
        return;
    }
    // Answering No switches rotation back on, and the callback, when set, lets the interface show
    // the change.
    FPieces.RotationOption = true;
    if (SetRotationOption)
        SetRotationOption(true);
}

bool TJigsaw::SwitchRotation(bool on) {
    // Only switching off during play with turned pieces asks first. Declining keeps rotation on
    // and returns true, so the caller sees the option as it ended.
    if (!on && FMode == ModePlaying) {
        const auto& records = FPieces.Records();
        const bool turned = std::any_of(records.begin(), records.end(),
                                        [](const TFormPiece& p) { return p.Rotation != 0; });
        if (turned) {
            if (Host().Ask("Press 'Yes' to turn all pieces the right way up.",
                           TAskButtons::YesNo) != TAnswer::Yes)
                return FPieces.RotationOption = true;
            TurnAllUpright();
        }
    }
    FPieces.RotationOption = on;
    return on;
}

void TJigsaw::TurnAllUpright() {
    std::map<int32_t, bool> turnedChunks;
    TPieceList loose;
    for (TFormPiece& piece : FPieces.Records()) {
        if (piece.Rotation == 0)
            continue;
        if (piece.Joined) {
            if (!turnedChunks[piece.Chunk])
                FPointer.TurnPieces(piece, (4 - piece.Rotation) % 4, false);
            turnedChunks[piece.Chunk] = true;
        } else {
            // Loose pieces are collected here and turned together in one batch below.
            piece.PendingTurn = static_cast<uint8_t>((4 - piece.Rotation) % 4);
            loose.push_back(&piece);
        }
    }
    FPieces.ApplyPendingTurns(loose, 0, true);
    FTrays.SetModified(true);
    FTrays.Drawing().RenderBackground();
}

// ---- Layout ---------------------------------------------------------------

void TJigsaw::LayoutPlayArea(int32_t width, int32_t height) {
    // A zero or negative size leaves everything as it was.
    if (width <= 0 || height <= 0)
        return;
    FViewWidth = width;
    FViewHeight = height;
    FPieces.BoardViewWidth = width;
    // Outside play, or with no pieces, only the drawing surface is resized.
    if (FMode != ModePlaying || FPieces.Count() == 0) {
        FTrays.Drawing().ResizeBoard(width, height);
        return;
    }
    // Any running assist or ghost move is stopped before pieces change place under it.
    StopAssist();
    FTrays.Mural().ResizeBoard(width, height);
    FTrays.ResizeBoardArea(width, height);
    KeepChunksTogether(FTrays.Board());
    // Placed pieces stay on the ghost, which kept its centre fraction.
    const TRect ghost = FTrays.Mural().GhostRect();
    const TRect board = FTrays.Board().InnerRect();
    for (TFormPiece* piece : FTrays.Board().Pieces) {
        if (!piece->AtHome)
            continue;
        // A placed piece sits at its home offset from the ghost's top-left corner: a ghost at
        // (200, 100) and a home of (40, 60) put it at (240, 160).
        piece->Left = ghost.Left + piece->HomeLeft;
        piece->Top = ghost.Top + piece->HomeTop;
        FPieces.StoreScaleFree(*piece, board);
    }
    Host().TraysChanged();
    FTrays.Drawing().ResizeBoard(width, height);
}

void TJigsaw::KeepChunksTogether(TBox& tray) {
    const TRect inner = tray.InnerRect();
    const TFormPiece* anchor = nullptr;
    // The list is sorted by chunk, then index: a chunk's pieces follow its
    // first one.
    for (TFormPiece* piece : tray.Pieces) {
        // The first piece of each chunk becomes the anchor and keeps its place.
        if (!anchor || anchor->Chunk != piece->Chunk) {
            anchor = piece;
            continue;
        }
        // A piece that is not joined keeps its own place.
        if (!piece->Joined)
            continue;
        const TPiecePoint at = FPieces.ExpectedPosition(*piece, *anchor);
        piece->Left = at.X;
        piece->Top = at.Y;
        FPieces.StoreScaleFree(*piece, inner);
    }
}

// ---- Saving and closing ---------------------------------------------------

void TJigsaw::StoreScaleFreePositions() {
    // Covers only the board's pieces; Rescale stores the pieces of the other trays itself.
    const TRect board = FTrays.Board().InnerRect();
    for (TFormPiece* piece : FTrays.Board().Pieces)
        FPieces.StoreScaleFree(*piece, board);
}

TFileResult TJigsaw::SaveCurrent() {
    // In these cases there is nothing to save, and success is reported.
    if (FMode != ModePlaying || FPieces.Count() == 0 || FJigsawPath.empty() || Demonstrating)
        return TFileResult::Success();
    TJigsawHeader& h = FPieces.Header();
    h.GhostCentreX = FTrays.Mural().GhostCentreX();
    h.GhostCentreY = FTrays.Mural().GhostCentreY();
    // Board sizes are clamped to the 16-bit header fields, so 70000 becomes 65535.
    h.BoardAreaWidth = static_cast<uint16_t>(std::clamp<int32_t>(FTrays.Board().Width, 0, 65535));
    h.BoardAreaHeight = static_cast<uint16_t>(std::clamp<int32_t>(FTrays.Board().Height, 0, 65535));
    Info().BoardColour = FTrays.Mural().BoardColour();

    const std::string target = SavedGamePath(FJigsawPath);
    TJigsawBlocks blocks;
    // Positions are stored relative to the board before the trays and blocks are taken.
    StoreScaleFreePositions();
    blocks.Trays = FTrays.StoreTrays();
    FPieces.StoreBlocks(blocks);
    // The file carries the two-plane mask atlas of the seed, as every jigsaw
    // file does; the board keeps its own atlas fields.
    TFileAtlas atlas;
    TPieceMasks fileMasks(h, FTemplates);
    if (!fileMasks.BuildFileAtlas(h.Style, true, atlas)) {
        const TFileResult failed = TFileResult::WriteFailure(target, fileMasks.Error());
        Messages::Show(TMsgKind::Error, failed.Message);
        return failed;
    }
    // Each home takes the file atlas's place and size but keeps the board's colour key. A piece
    // turned by an odd number of quarter turns lies sideways, so its width and height are swapped.
    // The loop stops at the shorter of the two lists.
    for (size_t i = 0; i < blocks.Homes.size() && i < atlas.Homes.size(); ++i) {
        TPieceHome home = atlas.Homes[i];
        home.ColourKey = blocks.Homes[i].ColourKey;
        if (FPieces.Piece(int(i)).Rotation & 1)
            std::swap(home.Width, home.Height);
        blocks.Homes[i] = home;
    }
    blocks.Mask = std::move(atlas.Mask);

    TWriteRequest request;
    request.PlayMode = true;
    request.BoardImage = &FTrays.Drawing().BoardImage();
    request.Now = Today ? Today() : DaysNow();
    // ApplyTo writes the file atlas's cell and mask sizes into the header for the save. The
    // board's own values are kept here and put back afterwards, whether or not the save succeeds.
    const uint16_t cellWidth = h.CellWidth, cellHeight = h.CellHeight;
    const uint16_t maskWidth = h.MaskWidth, maskHeight = h.MaskHeight;
    const int32_t maskSize = h.MaskSize;
    atlas.ApplyTo(h);
    Host().ShowBusy(true);
    const TFileResult result = SaveGame(target, FOpenedPath, h, Info(), blocks, request);
    Host().ShowBusy(false);
    h.CellWidth = cellWidth;
    h.CellHeight = cellHeight;
    h.MaskWidth = maskWidth;
    h.MaskHeight = maskHeight;
    h.MaskSize = maskSize;
    if (!result.Ok()) {
        Messages::Show(TMsgKind::Error, result.Message);
        return result;
    }
    // The header now describes the saved game: its picture is read from there.
    FOpenedPath = target;
    FTrays.SetModified(false);
    return result;
}

void TJigsaw::CloseGame() {
    // The assist is stopped before saving, so the save sees the pieces at rest.
    StopAssist();
    if (FMode == ModePlaying && FTrays.Modified() && !Demonstrating)
        (void)SaveCurrent(); // a failure has been shown; closing goes on
    FreeGame();
    if (FMode != ModeOpening)
        SetMode(ModeOpening);
    Host().SetJigsawTitle("");
}

void TJigsaw::StopAssist() {
    FAssist.Abort();
    FGhostMove.Cancel();
}

void TJigsaw::FreeGame() {
    StopAssist();
    FPointer.ResetPointer();
    FTrays.Drawing().Images = nullptr;
    FTrays.Mural().Ghost = nullptr;
    FPieces.FreePieces();
    // The trays are reset to the last laid-out view size.
    FTrays.ResetTrays(Rect(0, 0, FViewWidth, FViewHeight));
    FJigsawPath.clear();
    FOpenedPath.clear();
    FRescaled.SetSize(0, 0);
    FUseRescaled = false;
    Mystery = false;
    FTrays.SetModified(false);
}

// ---- Clock ----------------------------------------------------------------

void TJigsaw::ClockTick() {
    // The opening screen's marker check belongs to the opening screen.
    if (FMode != ModePlaying || FPieces.Count() == 0)
        return;
    FPointer.BandTick();
    ShowSolved();
    ShowTimer();
    AutoSave();
    CountPlayTime();
    CheckCompletion();
    if (SoundStep)
        SoundStep();
}

void TJigsaw::ShowSolved() {
    if (!Settings().ShowNum)
        return;
    const TJigsawHeader& h = FPieces.Header();
    // The count is updated on every tick; the longer hint is rebuilt only when the joined count
    // has changed.
    Host().SetSolvedText(Printf("Solved %d of %d", h.JoinedCount, h.PieceCount));
    if (h.JoinedCount == FLastJoined)
        return;
    FLastJoined = h.JoinedCount;
    // Integer percent: 37 joined out of 120 gives 30.
    const int percent = h.PieceCount > 0 ? h.JoinedCount * 100 / h.PieceCount : 0;
    // One second is added so that a fresh game does not divide by zero. For example, 30 joined
    // after 599 seconds gives 30 * 60 / 600 = 3.0 per minute, shown with the system locale's
    // decimal sign.
    const double perMinute = h.JoinedCount * 60.0 / (double(h.PlaySeconds) + 1);
    const std::string rate = QLocale::system().toString(perMinute, 'f', 1).toStdString();
    Host().SetSolvedHint(
        Printf("|Jigsaw is %d%% complete, %s pieces solved per minute", percent, rate.c_str()));
}

void TJigsaw::ShowTimer() {
    if (!Settings().ShowTimer)
        return;
    const TBoardInfo& info = FRecord;
    // None when the timer is off, Expired once the limit has been reached, and Set otherwise.
    const TAlarmState alarm = !info.TimerOn ? TAlarmState::None
                              : info.TimeUp ? TAlarmState::Expired
                                            : TAlarmState::Set;
    Host().SetTimerText(TimerText(), alarm);
    Host().SetTimerHint(TimerHint());
}

void TJigsaw::AutoSave() {
    const TPlaySettings& s = Settings();
    const int32_t played = FPieces.Header().PlaySeconds;
    const int minutes = std::clamp(s.AutoSaveMinutes, 1, 99);
    // Saves at every whole multiple of the interval but never at 0. With 5 minutes that means at
    // 300, 600 and 900 seconds of play, and only when something has changed.
    if (s.AutoSave && FTrays.Modified() && !Demonstrating && played / 60 >= minutes &&
        played % (minutes * 60) == 0)
        (void)SaveCurrent(); // a failure has been shown; play goes on
}

bool TJigsaw::Playing() {
    // Time stops once the jigsaw is completed or the window is minimised. An inactive window
    // counts only while auto-solve runs.
    if (FPieces.Header().Completed)
        return false;
    TBoardHost& host = Host();
    if (host.Minimised())
        return false;
    return host.WindowActive() || FPointer.SolvingAuto;
}

void TJigsaw::CountPlayTime() {
    if (!Playing())
        return;
    TBoardInfo& info = Info();
    TJigsawHeader& h = FPieces.Header();
    // The limit fires only when the count equals it exactly, and it clears TimerOn, so it fires
    // once.
    if (info.TimerOn && !info.TimeUp && h.PlaySeconds == info.TimeLimit) {
        info.TimeUp = 1;
        if (Settings().ShowTimer)
            Host().SetTimerText(TimerText(), TAlarmState::Expired);
        Host().PlaySound("Countdown timer");
        Host().ShowTimeUp();
        info.TimerOn = 0;
    }
    // Counted after the limit check, so the alarm goes off on the tick at which PlaySeconds equals
    // the limit.
    h.PlaySeconds += 1;
}

void TJigsaw::CheckCompletion() {
    // Acts only when the pieces have flagged a possible finish, and the flag is cleared whatever
    // the outcome.
    if (!FPieces.AllJoinedPending)
        return;
    FPieces.AllJoinedPending = false;
    TJigsawHeader& h = FPieces.Header();
    if (h.Completed)
        return;
    const auto& records = FPieces.Records();
    // records is not empty here, because ClockTick returns early when there are no pieces. The
    // jigsaw is whole when every piece shares the first piece's chunk.
    const int32_t chunk = records.front().Chunk;
    if (!std::all_of(records.begin(), records.end(),
                     [chunk](const TFormPiece& p) { return p.Chunk == chunk; }))
        return;
    h.Completed = 1;
    // Marked modified so that the completed state gets saved.
    FTrays.SetModified(true);
    Host().PlaySound("Finish a jigsaw");
    // A demonstration goes on to its next jigsaw without asking anybody.
    if (Demonstrating)
        return;
    Host().ShowCongratulation(FinishText());
    if (Settings().ZoomDone)
        Host().ShowZoomedPicture(Settings().ZoomStretch);
}

// ---- Timer and piece size -------------------------------------------------

void TJigsaw::EditTimer() {
    TBoardInfo& info = Info();
    TTimerValues values;
    values.TimerOn = info.TimerOn != 0;
    values.CountDown = info.CountDown != 0;
    values.TimeLimit = info.TimeLimit;
    if (!Host().EditTimer(values, FPieces.Header().PlaySeconds))
        return;
    FTrays.SetModified(true);
    info.TimerOn = values.TimerOn ? 1 : 0;
    info.CountDown = values.CountDown ? 1 : 0;
    info.TimeLimit = values.TimeLimit;
    // TimeUp follows the new limit at once: with a limit of 600 and 700 seconds played, time is
    // already up.
    info.TimeUp = FPieces.Header().PlaySeconds >= info.TimeLimit ? 1 : 0;
    ShowTimer();
}

void TJigsaw::EditPieceSize() {
    if (FMode != ModePlaying || FPieces.Count() == 0)
        return;
    // Recorded only when the dialog changed something, so a cancel keeps the
    // redo list.
    FUndo->PrepareUndo("size/shape");
    TJigsawHeader& h = FPieces.Header();
    const int16_t scale = h.Scale;
    const uint16_t oddness = h.Oddness;
    const int32_t style = h.Style;
    const int16_t funPieces = h.FunPieces;
    const bool applied = Host().EditPieceSize();
    // When the dialog changed none of these fields, nothing is recorded and nothing is restored.
    if (h.Scale == scale && h.Oddness == oddness && h.Style == style && h.FunPieces == funPieces)
        return;
    // Changes that were applied become one undo step.
    if (applied) {
        FUndo->CommitUndo();
        return;
    }
    // Otherwise the dialog's changes are undone: the three fields are put back and the pieces
    // rebuilt at the old scale. If that fails, an error is shown and the pieces are rebuilt at
    // 100.
    h.Oddness = oddness;
    h.Style = style;
    h.FunPieces = funPieces;
    if (Rescale(scale))
        return;
    Messages::Show(TMsgKind::Error, BoardTexts::PieceSizeError);
    Rescale(100);
}

// The picture is read before anything changes, and masks that cannot be
// made at the new size are made again at the old one: a failure leaves the
// game as it was.
bool TJigsaw::Rescale(int scale) {
    // 0 means no change and counts as success. A negative scale, or no game in play, fails.
    if (scale == 0)
        return true;
    if (FMode != ModePlaying || FPieces.Count() == 0 || scale < 0)
        return false;
    TJigsawHeader& h = FPieces.Header();
    TMyBitmap picture;
    // The picture is read first, so a failed read changes nothing.
    if (!ReadJigsawPicture(FOpenedPath, h, false, picture).Ok())
        return false;
    // Every piece keeps its place relative to its tray across the new size.
    StoreScaleFreePositions();
    // Trays after the first keep their pieces' positions relative to their own inner rectangles.
    for (int i = 1; i < FTrays.TrayListCount(); ++i)
        for (TFormPiece* piece : FTrays.TrayAtIndex(i).Pieces)
            FPieces.StoreScaleFree(*piece, FTrays.TrayAtIndex(i).InnerRect());
    const int16_t oldScale = h.Scale;
    const uint16_t oldWidth = h.BoardWidth, oldHeight = h.BoardHeight;
    h.Scale = static_cast<int16_t>(std::clamp(scale, 1, 32767));
    // The board size is the scale as a percentage of the picture: scale 50 with a picture 1024
    // pixels wide gives 512. Both dimensions are clamped to the 16-bit range.
    h.BoardWidth = static_cast<uint16_t>(std::clamp(h.Scale * h.PictureWidth / 100, 1, 65535));
    h.BoardHeight = static_cast<uint16_t>(std::clamp(h.Scale * h.PictureHeight / 100, 1, 65535));

    Host().ShowBusy(true);
    // The seed is reset before each build so the masks take the same shapes as before.
    Rng::SetSeed(static_cast<uint32_t>(h.Seed));
    const bool cut = FOpen.Masks().BuildAll(FPieces.Records(), FOpen.Outlines(), h.Style);
    if (!cut) {
        // The old size and the old masks come back, leaving the game as it was.
        h.Scale = oldScale;
        h.BoardWidth = oldWidth;
        h.BoardHeight = oldHeight;
        Rng::SetSeed(static_cast<uint32_t>(h.Seed));
        FOpen.Masks().BuildAll(FPieces.Records(), FOpen.Outlines(), h.Style);
    } else {
        FTrays.SetModified(true);
        FPieces.ComputeThickness();
        FPieces.ComputeEdgeClasses();
        FPieces.UpdateJoinedSides();
        // Resampled only when the picture size differs from the new board size.
        if (picture.Width() != h.BoardWidth || picture.Height() != h.BoardHeight)
            picture.Resample(h.BoardWidth, h.BoardHeight);
        FRescaled.Assign(picture, false);
        FUseRescaled = true;
        FOpen.Images().DrawPieceImages(FRescaled, FOpen.Masks().Atlas());
    }
    Host().ShowBusy(false);
    if (!cut)
        return false;
    FTrays.Mural().Ghost = &FRescaled;
    FTrays.Drawing().CellHeight = h.CellHeight;
    // Each piece goes back to its place relative to its tray, or relative to the board when its
    // tray is not found.
    for (TFormPiece& piece : FPieces.Records()) {
        TBox* tray = FTrays.FindTray(piece.Tray);
        FPieces.PlaceFromScaleFree(piece, tray ? tray->InnerRect() : FTrays.Board().InnerRect());
    }
    for (int i = 0; i < FTrays.TrayListCount(); ++i)
        KeepChunksTogether(FTrays.TrayAtIndex(i));
    LayoutPlayArea(ViewWidth(), ViewHeight());
    return true;
}

void TJigsaw::ApplyPieceLook() {
    if (FMode != ModePlaying || FPieces.Count() == 0)
        return;
    const TJigConfig& c = Settings().Config;
    const int outlines = std::clamp(c.OutlineIndex, 0, 4);
    // The outlines are rebuilt only when the index has changed, and only that step shows the busy
    // state.
    if (outlines != FOpen.Outlines()) {
        Host().ShowBusy(true);
        FOpen.ChangeOutlines(outlines, BoardPicture());
        Host().ShowBusy(false);
    }
    FOpen.Images().SetSmooth(c.Smooth);
    FOpen.Images().SetAutoHide(c.AutoOutline);
    FTrays.Drawing().Shadows = c.Shadows;
    LayoutPlayArea(ViewWidth(), ViewHeight());
}

// ---- Texts ----------------------------------------------------------------

std::string TJigsaw::PiecesText() const {
    const TJigsawHeader& h = FPieces.Header();
    // For example: "120 pieces 12x10 (1024x768)".
    return Printf("%d pieces %dx%d (%dx%d)", h.PieceCount, h.Columns, h.Rows, h.PictureWidth,
                  h.PictureHeight);
}

std::string TJigsaw::CreatedText() const {
    return ::CreatedText(FPieces.Header());
}

std::string TJigsaw::CheatText() const {
    const TJigsawHeader& h = FPieces.Header();
    // Auto-solve takes priority over the cheat count.
    if (h.AutoSolved)
        return ". You used Auto-solve!";
    switch (h.CheatCount) {
    case 0:
        return " without cheating!";
    case 1:
        return " by cheating once!";
    default:
        return " by cheating " + Printf("%d times!", h.CheatCount);
    }
}

std::string TJigsaw::SolvedText() const {
    const TJigsawHeader& h = FPieces.Header();
    return Printf("You have solved %d out of %d pieces", h.JoinedCount, h.PieceCount) + CheatText();
}

std::string TJigsaw::FinishText() const {
    const TJigsawHeader& h = FPieces.Header();
    return Printf("You solved all %d pieces in %d minutes and %d seconds", h.PieceCount,
                  h.PlaySeconds / 60, h.PlaySeconds % 60) +
           CheatText();
}

std::string TJigsaw::TimeSeparator() {
    // The separator is the first character of the locale's long time format that is not a letter,
    // a space or a quote: "HH:mm:ss" gives ":". ":" is also the fallback.
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != '\'')
            return QString(c).toStdString();
    return ":";
}

std::string TJigsaw::TimerText() const {
    const TJigsawHeader& h = FPieces.Header();
    const TBoardInfo& info = FRecord;
    int32_t t = h.PlaySeconds;
    // Once time is up, the value shown stays at the limit, so a count-down reads 0. Counting down
    // with a limit of 600 and 150 seconds played gives 450, shown as 00:07:30 with seconds on.
    if (info.TimerOn) {
        if (info.TimeUp)
            t = info.TimeLimit;
        if (info.CountDown)
            t = info.TimeLimit - t;
    }
    // A negative value is shown as 0.
    t = std::max(t, 0);
    const std::string sep = TimeSeparator();
    if (Settings().TimerSeconds)
        return Printf("%.2d%s%.2d%s%.2d", t / 3600, sep.c_str(), t / 60 % 60, sep.c_str(), t % 60);
    return Printf("%.2d%s%.2d", t / 3600, sep.c_str(), t / 60 % 60);
}

std::string TJigsaw::TimerHint() const {
    const TBoardInfo& info = FRecord;
    const char* units =
        Settings().TimerSeconds ? "hours, minutes and seconds" : "hours and minutes";
    // The expired text takes priority over the count-down text.
    if (info.TimerOn && info.TimeUp)
        return "|Time limit has expired!  Reset using Tools menu.";
    if (info.TimerOn && info.CountDown)
        return Printf("|Time in %s before alarm", units);
    return Printf("|Time in %s since jigsaw started", units);
}

// ---- Piece images ---------------------------------------------------------

void TJigsawPieceHooks::RotatePieces(const TPieceList& list, int extraTurn, bool showProgress) {
    TPieceImages& images = FBoard.Open().Images();
    // With no image atlas, only the records' rotation changes; otherwise the images turn as well.
    if (images.Atlas().Width() == 0) {
        TPieces::TurnRecords(list, extraTurn);
        return;
    }
    images.RotatePieces(list, extraTurn, showProgress);
}

void TJigsawPieceHooks::SortColours() {
    // Colour sorting needs a picture, and with none it is skipped.
    if (FBoard.BoardPicture().Width() > 0)
        FBoard.Open().Images().SortColours(FBoard.BoardPicture());
}

void TJigsawPieceHooks::ShowBusy(bool busy) {
    FBoard.Host().ShowBusy(busy);
}
