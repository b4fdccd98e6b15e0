#pragma once

#include "game/widgets/ui/SkinDialog.h"

class QLineEdit;
class QPushButton;

// "Custom difficulty setting": the number of pieces behind the "Custom..."
// entry of "Number of pieces".
class TCustomDlg : public TSkinDialog {
  public:
    explicit TCustomDlg(QWidget* parent = nullptr);

    // Shows number, selected; true with the typed number on OK.
    bool Execute(int& number);
    void SetNumber(int number);
    // The typed number: non-numbers count as 0, above 65534 becomes 65535.
    int Number() const;
    static int ParseNumber(const QString& text);

    QLineEdit* CustomEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
