#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <QString>

class QLabel;
class QPushButton;

// "You solved it!": shown when the last two chunks join, with the board's
// account of the game (pieces, time, cheats).
class TCongratsDlg : public TSkinDialog {
  public:
    explicit TCongratsDlg(QWidget* parent = nullptr);

    void Execute(const QString& finishText);

    QLabel* ProgramIcon = nullptr;
    QLabel* TitleImage = nullptr;
    QLabel* JigStatus = nullptr;
    QPushButton* OKButton = nullptr;
};
