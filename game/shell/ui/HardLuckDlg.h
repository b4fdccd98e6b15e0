#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <QString>

class QLabel;
class QPushButton;

// "Time limit": the time limit has run out; the board's account of how far
// the jigsaw got.
class THardLuckDlg : public TSkinDialog {
  public:
    explicit THardLuckDlg(QWidget* parent = nullptr);

    void Execute(const QString& solvedText);

    QWidget* TitleText = nullptr; // "Time's up!", shadowed
    QLabel* Picture = nullptr;
    QLabel* JigStatus = nullptr;
    QPushButton* OKButton = nullptr;
};
