#pragma once

#include "game/base/HRTimer.h"
#include "game/board/Assist.h"
#include "game/board/BoardInput.h"
#include "game/board/BoardMode.h"
#include "game/board/GhostMove.h"
#include "game/board/JigsawOpen.h"
#include "game/board/Move.h"
#include "game/board/PieceHooks.h"
#include "game/board/Undo.h"
#include "game/format/FileResult.h"
#include "game/pieces/PieceTemplate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The start-up choices of a new game, from the header and the choose menus.
struct TStartChoices {
    int PieceCount = 0; // 0 keeps the jigsaw's own cut and seed
    int Style = 0;      // 0 keeps, 7 random
    int FunPieces = -1; // -1 keeps
    int Difficulty = 0;
    int Scale = 0; // percent
};

class TJigsaw;
struct TLayoutShot;

// Undo's view of the board: the snapshots the board takes and restores.
class TJigsawUndoState : public TUndoState {
  public:
    explicit TJigsawUndoState(TJigsaw& board) : FBoard(board) {}
    void SaveUndoState(TUndoEvent& event) override;
    void RestoreUndoState(const TUndoEvent& event) override;

  private:
    TJigsaw& FBoard;
};

// The piece images and the board picture as the piece set needs them.
class TJigsawPieceHooks : public TPieceHooks {
  public:
    explicit TJigsawPieceHooks(TJigsaw& board) : FBoard(board) {}
    void RotatePieces(const TPieceList& list, int extraTurn, bool showProgress) override;
    void SortColours() override;
    void ShowBusy(bool busy) override;

  private:
    TJigsaw& FBoard;
};

// The game session of the open jigsaw (modes, opening, saving, clock, undo
// snapshots, completion); it owns the piece set, the trays and the pointer.
class TJigsaw {
  public:
    static constexpr TBoardMode ModeOpening = TBoardMode::Opening;
    static constexpr TBoardMode ModeMaking = TBoardMode::Making;
    static constexpr TBoardMode ModePlaying = TBoardMode::Playing;

    // header and info are the open jigsaw's shared records. Undo steps go to
    // undo, or to the board's own History() when it is null.
    TJigsaw(TJigsawHeader& header, TBoardInfo& info, const TPlaySettings& settings,
            TBoardHost& host, const TPieceTemplates& templates, TUndoSink* undo = nullptr);
    ~TJigsaw();
    TJigsaw(const TJigsaw&) = delete;
    TJigsaw& operator=(const TJigsaw&) = delete;

    TPieces& Pieces() { return FPieces; }
    const TPieces& Pieces() const { return FPieces; }
    TBoxes& Trays() { return FTrays; }
    const TBoxes& Trays() const { return FTrays; }
    TMove& Pointer() { return FPointer; }
    const TMove& Pointer() const { return FPointer; }

    TBoardHost& Host() { return FHost; }
    const TPlaySettings& Settings() const { return FSettings; }
    TBoardInfo& Info() { return FInfo; }

    TBoardMode Mode() const { return FMode; }
    void SetMode(TBoardMode mode);

    // Handlers of the other modes; null ignores the input.
    TBoardInput* OpeningScreen = nullptr;
    TBoardInput* Maker = nullptr;
    // The board view's input, dispatched by mode.
    void BoardMouseDown(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y);
    void BoardMouseMove(const TShiftState& shift, int32_t x, int32_t y);
    void BoardMouseUp(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y);
    void BoardMouseWheel(const TShiftState& shift, int32_t x, int32_t y, int delta);
    void BoardKeyChanged(const TShiftState& shift, int key, bool down);

    // The opening screen's Play/Resume on a jigsaw (".jsm"): its saved game
    // when there is one, else a new game with the start-up choices. False
    // when nothing was opened.
    bool PlaySelected(const std::string& jigsawPath);
    // A new game of the jigsaw with the start-up choices, whether or not it
    // has a saved game.
    bool PlayNew(const std::string& jigsawPath);
    TStartChoices StartupChoices(const TJigsawHeader& header) const;
    // The size choice s as Scale for a picture on a board view of w x h.
    static int SizeToScale(int s, int32_t viewWidth, int32_t viewHeight,
                           const TJigsawHeader& header);
    // ".jss" resumes, anything else starts a new game. A failure has been
    // reported and leaves the board in mode 0.
    TFileResult OpenForPlay(const std::string& path, const TStartChoices& choices);
    // Saves into the jigsaw's saved-game file; a failure has been reported.
    TFileResult SaveCurrent();
    // Saves when modified and goes back to mode 0.
    void CloseGame();
    const std::string& JigsawPath() const { return FJigsawPath; }

    // The board view has a new size.
    void LayoutPlayArea(int32_t width, int32_t height);
    void ClockTick();
    void EditTimer();
    void EditPieceSize();
    bool Rescale(int scale);
    // The piece look of the settings (outline material, smoothing, auto
    // hide, shadows) applied to the open game and the board redrawn.
    void ApplyPieceLook();

    std::string PiecesText() const;
    std::string CreatedText() const;
    std::string SolvedText() const;
    std::string CheatText() const;
    std::string FinishText() const;
    std::string TimerText() const;
    std::string TimerHint() const;
    // The system's time separator (":" where it has none).
    static std::string TimeSeparator();

    TJigsawOpen& Open() { return FOpen; }
    THRTimer Clock;
    // Wall-clock date for saves, days since 30 December 1899 (tests set it).
    std::function<double()> Today;

    // The skin's cloth for the board texture; the main window fills it.
    const TMyBitmap* Texture = nullptr;
    // Mystery mode is in force for the open game: the picture and ghost
    // views stay off.
    bool Mystery = false;
    // The main window's "Rotation" option item: switched on when the player
    // keeps the turns of a resumed game.
    std::function<void(bool)> SetRotationOption;
    // The sound module's periodic step, run at the end of every play tick.
    std::function<void()> SoundStep;

    // The board picture the pieces were cut from (the ghost picture).
    const TMyBitmap& BoardPicture() const;
    // The whole picture at its own size, read again from the open file.
    TFileResult ReadFullPicture(TMyBitmap& picture) const;
    // Writes that picture as "JigPaper.bmp" in folder (ending with a
    // separator) for the desktop wallpaper. The old file is replaced only by
    // a complete new one.
    TFileResult MakeWallpaper(const std::string& folder) const;
    static constexpr const char* WallpaperName = "JigPaper.bmp";

    // "Disarrange" and "Disarrange Tray": the loose pieces of the tray are
    // scattered over it again (and turned at random while rotation is on).
    // A completed jigsaw only says there is nothing to disarrange.
    void Disarrange(TBox& tray);
    // The Cheat menu's "Right Way Up!": every turned piece upright, counted
    // as a cheat; nothing while cheating is not allowed.
    void RightWayUp();
    // The piece menu's "Unlock": the piece leaves its chunk.
    void UnlockPiece(TFormPiece& piece);
    // The piece menu's "Right Way Up!": the piece and its chunk upright, a
    // counted cheat.
    void TurnPieceUpright(TFormPiece& piece);

    // The last ten steps, for the Undo and Redo commands; emptied whenever a
    // jigsaw is opened. It is the board's undo sink unless one is set.
    TUndo& History() { return FHistory; }
    // The whole game as a snapshot, and back. Restoring keeps the clock, the
    // cheat count, auto-solved and a lapsed time limit as they are now: a
    // step taken back does not take back time played or help used.
    void SaveUndoState(TUndoEvent& event);
    void RestoreUndoState(const TUndoEvent& event);

    // Hints, cheats and auto-solve; their animations run on the window's
    // timer through AnimationTick.
    TAssist& Assist() { return FAssist; }
    void AnimationTick() { FAssist.Tick(); }
    // Whatever animation runs ends now, the board whole (before a command
    // changes it).
    void StopAssist();
    // A folder demonstration plays this game: it is never saved and its
    // completion asks nothing.
    bool Demonstrating = false;
    // The cheat commands of the menus; each records a "cheat" step and
    // queues the cheat, false when it cannot act (cheating off, no ghost,
    // no such piece).
    bool SolvePiece(TFormPiece& piece);
    bool ShowSolution(TFormPiece& piece);
    // The piece whose home lies under the board point on the ghost picture.
    bool FetchPieceAt(int32_t x, int32_t y);
    bool FindPieceAt(int32_t x, int32_t y);
    bool NeighbourCheat(TFormPiece& piece, int32_t x, int32_t y, bool fetch);
    // "Hint!": false (nothing counted) when there is nothing to show.
    bool Hint();
    void AutoSolve() { FAssist.StartAutoSolve(); }
    // "Move ghost": the ghost follows the mouse from the board point.
    bool MoveGhost(int32_t x, int32_t y);
    // The piece commands' conditions: cheating allowed, the ghost shown
    // and, for a piece, not yet at home on it.
    bool GhostCheatsAllowed(const TFormPiece* piece) const;
    bool OnGhost(int32_t x, int32_t y) const;
    // The first piece, in index order, whose home holds the board point on
    // the ghost picture; null when none.
    TFormPiece* PieceHomeAt(int32_t x, int32_t y);

    // The "Rotating Pieces" command. Switching off while a game holds turned
    // pieces asks first: Yes turns them all upright, No keeps the option on.
    // Returns the option as it now stands.
    bool SwitchRotation(bool on);

  protected:
    // Every turned piece upright: chunks turn as a whole, loose pieces
    // through their pending turns.
    void TurnAllUpright();

  private:
    // The pointer's cheat clicks and ghost drag, answered by the helps.
    class TAssistAdapter : public TAssistHooks {
      public:
        explicit TAssistAdapter(TJigsaw& board) : FBoard(board) {}
        void FetchNeighbour(TFormPiece& piece, TFormPiece& neighbour) override {
            FBoard.FetchNeighbour(piece, neighbour);
        }
        void ShowNeighbour(TFormPiece& piece, TFormPiece& neighbour) override {
            FBoard.ShowNeighbour(piece, neighbour);
        }
        void SolveOntoGhost(TFormPiece* piece, int32_t x, int32_t y) override {
            FBoard.SolveOntoGhost(piece, x, y);
        }
        void FlashSolution(TFormPiece* piece) override { FBoard.FlashSolution(piece); }
        void StartGhostMove(int32_t x, int32_t y) override { FBoard.StartGhostMove(x, y); }
        void GhostMoveTo(int32_t x, int32_t y) override { FBoard.GhostMoveTo(x, y); }
        void GhostRelease(int32_t x, int32_t y) override { FBoard.GhostRelease(x, y); }

      private:
        TJigsaw& FBoard;
    };

    void FetchNeighbour(TFormPiece& piece, TFormPiece& neighbour);
    void ShowNeighbour(TFormPiece& piece, TFormPiece& neighbour);
    void SolveOntoGhost(TFormPiece* piece, int32_t x, int32_t y);
    void FlashSolution(TFormPiece* piece);
    void StartGhostMove(int32_t x, int32_t y);
    void GhostMoveTo(int32_t x, int32_t y);
    void GhostRelease(int32_t x, int32_t y);
    void RecordCheat();
    int32_t ViewWidth() const;
    int32_t ViewHeight() const;
    TOpenRequest MakeRequest(bool resume, const TStartChoices& choices) const;
    void SetUpMural();
    void StartNewGame();
    void ResumeGame();
    void UpdateAtHomeByChunk();
    void AskAboutTurns();
    void FreeGame();
    void StoreScaleFreePositions();
    // Where pieces and open trays lie, and the redraw of what changed
    // between two such shots.
    TLayoutShot ShootLayout();
    void RedrawChanges(const TLayoutShot& before, const TLayoutShot& after);
    // Pieces of a joined chunk placed one by one (scaled, or at a new size)
    // are drawn back to the chunk's first piece.
    void KeepChunksTogether(TBox& tray);
    void ShowSolved();
    void ShowTimer();
    void AutoSave();
    void CountPlayTime();
    void CheckCompletion();
    bool Playing();

    TBoardInfo& FInfo;
    const TPlaySettings& FSettings;
    TBoardHost& FHost;
    TJigsawPieceHooks FPieceHooks{*this};
    TAssistAdapter FAssistHooks{*this};
    TUndoSink* FUndo; // the history, unless the owner gave another sink
    TPieces FPieces;
    TBoxes FTrays;
    TMove FPointer;
    const TPieceTemplates& FTemplates;
    const TBoardInfo& FRecord; // the shared board record, for the texts
    TJigsawOpen FOpen;
    TBoardMode FMode = ModeOpening;
    std::string FJigsawPath; // the ".jsm" of the open game
    std::string FOpenedPath; // the file whose picture the header describes
    int32_t FLastJoined = -1;
    int32_t FViewWidth = 0, FViewHeight = 0;
    TMyBitmap FRescaled; // the board picture after a rescale
    bool FUseRescaled = false;
    TJigsawUndoState FUndoState{*this};
    TUndo FHistory{FUndoState};
    TAssist FAssist{*this};
    TGhostMove FGhostMove{*this};
};
