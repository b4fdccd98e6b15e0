#pragma once

// What the pointer is doing on the board in play: the moving layer's states,
// the trays' own among them. Idle is the only state a new game starts in.
enum class TAction {
    Idle,
    Selected,      // a rubber-band or menu selection floats, waiting to be dragged
    Band,          // the rubber band is being drawn
    DragPiece,     // a piece or chunk follows the mouse
    DragSelection, // a selection follows the mouse
    DragTray,      // pressed on a tray's title
    Ghost,         // the ghost picture follows the mouse
    DragTrayMoved, // the tray follows the mouse
    Preview,
    TrayEdge,   // hovering over a tray's edge
    TrayResize, // dragging a tray's edge
    TrayTitle   // pressed on a tray's close button
};
