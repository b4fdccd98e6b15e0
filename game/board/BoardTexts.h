#pragma once

// Messages the board shows that a dialog acting on the board shows as well.
namespace BoardTexts {

// A scale whose pieces cannot be drawn; the scale goes back to 100 %.
inline constexpr const char* PieceSizeError =
    "Insufficient graphics resources to set such a large piece size - reducing the number of "
    "Windows desktop colors may help. Setting scale factor back to 100%...";

} // namespace BoardTexts
