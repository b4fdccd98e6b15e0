#pragma once

class QWidget;

// Dialogs are laid out for the fonts of the desktop they run on, not for
// fixed sizes: before a dialog shows it grows to what its layout asks for,
// and wide enough for the title bar to show the whole title.
namespace DialogFit {

// The width a title bar needs for the window's title with the program's name
// the window system adds after it, and room for the icon and the buttons.
int TitleBarWidth(const QWidget& window);

// At least the layout's size hint and the title bar's width; never smaller
// than it was.
void Fit(QWidget& window);

} // namespace DialogFit
