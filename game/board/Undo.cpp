/*
 * Keeps the last Slots game snapshots in a ring for undo and redo, and names the step kinds for
 * captions. FPending is filled by the game's SaveUndoState and swapped into the ring by Push. Undo
 * and Redo move FCurrentIndex and pass the chosen slot to RestoreUndoState.
 */
#include "game/board/Undo.h"

#include <algorithm>
#include <cassert>

namespace {

// Indexed by the TUndoKind value, so the list must keep the enum's order and its twelve entries.
constexpr const char* KindNames[] = {"size/shape",    "arrange",         "arrange tray",
                                     "disarrange",    "disarrange tray", "tray operation",
                                     "auto-solve",    "move ghost",      "move pieces",
                                     "rotate pieces", "right way up",    "cheat"};

} // namespace

const char* UndoKindName(TUndoKind kind) {
    return KindNames[static_cast<int>(kind)];
}

std::optional<TUndoKind> UndoKindByName(const std::string& name) {
    for (size_t i = 0; i < std::size(KindNames); ++i)
        if (name == KindNames[i])
            return static_cast<TUndoKind>(i);
    return std::nullopt;
}

void TUndo::Snapshot(TUndoEvent& event, TUndoKind kind) {
    event.Kind = kind;
    // FPending holds whichever slot Push last swapped out, so the stream is emptied first.
    event.State.clear();
    FState.SaveUndoState(event);
}

void TUndo::Record(TUndoKind kind) {
    Snapshot(FPending, kind);
    Push();
}

void TUndo::Push() {
    // Steps undone and not redone are dropped. After 3 undos from an undo count of 5, the count
    // falls to 2 and writing resumes at the current slot.
    if (FRedoCount > 0) {
        FWriteIndex = FCurrentIndex;
        FUndoCount -= FRedoCount;
        FRedoCount = 0;
    }
    std::swap(FEvents[FWriteIndex], FPending);
    // Past ten pushes, the oldest snapshot is overwritten.
    FUndoCount = std::min(FUndoCount + 1, Slots);
    FWriteIndex = FCurrentIndex = Wrap(FWriteIndex + 1);
    Notify();
}

void TUndo::RecordUndo(const std::string& kind) {
    const std::optional<TUndoKind> known = UndoKindByName(kind);
    assert(known && "the board records undo steps by their kind names");
    if (known)
        Record(*known);
}

void TUndo::PrepareUndo(const std::string& kind) {
    const std::optional<TUndoKind> known = UndoKindByName(kind);
    assert(known && "the board records undo steps by their kind names");
    Snapshot(FPending, known.value_or(TUndoKind::SizeShape));
}

void TUndo::CommitUndo() {
    Push();
}

void TUndo::Undo() {
    if (!CanUndo())
        return;
    // The first undo of a run saves the live state, under the kind of the step being undone, for
    // the final Redo to return to.
    if (FRedoCount == 0)
        Snapshot(FExtra, FEvents[Wrap(FCurrentIndex - 1)].Kind);
    FCurrentIndex = Wrap(FCurrentIndex - 1);
    ++FRedoCount;
    FState.RestoreUndoState(FEvents[FCurrentIndex]);
    Notify();
}

void TUndo::Redo() {
    if (!CanRedo())
        return;
    FCurrentIndex = Wrap(FCurrentIndex + 1);
    --FRedoCount;
    // The last redo goes back to the live state, which only FExtra holds.
    FState.RestoreUndoState(FRedoCount == 0 ? FExtra : FEvents[FCurrentIndex]);
    Notify();
}

void TUndo::Clear() {
    for (TUndoEvent& event : FEvents)
        event = TUndoEvent{};
    FExtra = TUndoEvent{};
    FWriteIndex = FCurrentIndex = FUndoCount = FRedoCount = 0;
    Notify();
}

std::string TUndo::UndoCaption() const {
    if (!CanUndo())
        return {};
    return std::string("Undo ") + UndoKindName(FEvents[Wrap(FCurrentIndex - 1)].Kind);
}

std::string TUndo::RedoCaption() const {
    if (!CanRedo())
        return {};
    return std::string("Redo ") + UndoKindName(FEvents[FCurrentIndex].Kind);
}

void TUndo::Notify() {
    if (Changed)
        Changed();
}
