#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <QString>

class QLineEdit;
class QPushButton;

// "Tray Description": a name or short description for a tray.
class TTrayDlg : public TSkinDialog {
  public:
    static constexpr int MaxLength = 128;

    explicit TTrayDlg(QWidget* parent = nullptr);

    // Shows text, all selected; true with the typed text on OK.
    bool Execute(QString& text);

    QLineEdit* Descrip = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
