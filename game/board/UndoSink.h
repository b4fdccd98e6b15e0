#pragma once

#include <string>

// Where the board records undo steps before it changes the game. The kind
// is the step's own name ("move pieces", "rotate pieces", "cheat", "tray
// operation", "arrange", "arrange tray", "size/shape", "move ghost"). The
// board works without one (nothing is recorded).
class TUndoSink {
  public:
    virtual ~TUndoSink() = default;
    virtual void RecordUndo(const std::string& kind) = 0;
    // For a step that may turn out to change nothing (a dialog the player
    // can cancel): the snapshot is taken by PrepareUndo and becomes a step
    // only at CommitUndo, so a cancel keeps the redo list.
    virtual void PrepareUndo(const std::string& kind) { FPrepared = kind; }
    virtual void CommitUndo() { RecordUndo(FPrepared); }

  private:
    std::string FPrepared;
};
