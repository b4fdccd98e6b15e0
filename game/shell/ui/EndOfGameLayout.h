#pragma once

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The end-of-game windows share one face: a picture at the left, the title
// over the board's account at its right, and one button centred below.
// Returns the account's label (plain text, wrapping) laid out in the dialog.
QLabel* LayEndOfGame(QDialog& dialog, QWidget* picture, QWidget* title, QPushButton* button);
