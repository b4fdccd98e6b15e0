#pragma once

#include "game/board/UndoSink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What can be undone, in the order of the kinds' numbers.
enum class TUndoKind : uint8_t {
    SizeShape,
    Arrange,
    ArrangeTray,
    Disarrange,
    DisarrangeTray,
    TrayOperation,
    AutoSolve,
    MoveGhost,
    MovePieces,
    RotatePieces,
    RightWayUp,
    Cheat
};

// The name after "Undo " or "Redo " ("move pieces", "size/shape", ...).
const char* UndoKindName(TUndoKind kind);
std::optional<TUndoKind> UndoKindByName(const std::string& name);

// One snapshot of the whole game: the state stream (header, board record,
// piece states, tray records) and the cut settings of the moment.
struct TUndoEvent {
    TUndoKind Kind = TUndoKind::MovePieces;
    std::vector<uint8_t> State;
    bool RotationOn = false;
    int32_t Scale = 0, Oddness = 0, Style = 0, FunPieces = 0;
};

// The game as undo sees it: it fills a snapshot and is put back from one.
class TUndoState {
  public:
    virtual ~TUndoState() = default;
    virtual void SaveUndoState(TUndoEvent& event) = 0;
    virtual void RestoreUndoState(const TUndoEvent& event) = 0;
};

// The last ten snapshots in a ring, walked back by Undo and forth by Redo.
// The state current at the first undo is kept apart so that the last redo
// can return to it although it was never recorded.
class TUndo : public TUndoSink {
  public:
    static constexpr int Slots = 10;

    explicit TUndo(TUndoState& state) : FState(state) {}

    // Snapshots the game just before a step of this kind changes it; steps
    // undone and not redone are dropped.
    void Record(TUndoKind kind);
    void RecordUndo(const std::string& kind) override;
    void PrepareUndo(const std::string& kind) override;
    void CommitUndo() override;
    void Undo();
    void Redo();
    // Forgets everything (a jigsaw was opened).
    void Clear();

    bool CanUndo() const { return FRedoCount < FUndoCount; }
    bool CanRedo() const { return FRedoCount > 0; }
    // "Undo move pieces"; empty when there is nothing to undo. Likewise redo.
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    int UndoCount() const { return FUndoCount; }
    int RedoCount() const { return FRedoCount; }

    // The captions or their enabling changed.
    std::function<void()> Changed;

  private:
    static int Wrap(int index) { return (index % Slots + Slots) % Slots; }
    void Snapshot(TUndoEvent& event, TUndoKind kind);
    // Takes the snapshot in FPending as the next step.
    void Push();
    void Notify();

    TUndoState& FState;
    std::array<TUndoEvent, Slots> FEvents;
    TUndoEvent FExtra;   // the state shown when undoing started
    TUndoEvent FPending; // a prepared step
    int FWriteIndex = 0, FCurrentIndex = 0;
    int FUndoCount = 0, FRedoCount = 0;
};
