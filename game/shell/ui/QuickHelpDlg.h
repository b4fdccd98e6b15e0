#pragma once

#include "game/widgets/ui/SkinDialog.h"

#include <QString>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

// "Quick help - shortcuts": the mouse and key controls, in four groups, with
// the action key and the rubber band's way with chunks as the player set them.
class TQuickHelpDlg : public TSkinDialog {
  public:
    explicit TQuickHelpDlg(QWidget* parent = nullptr);

    // Fills every "%s" of the designed texts: the action key ("Ctrl" or
    // "Alt") and, in the chunks line, "Include" or "Omit".
    void FillTexts(bool actionKeyCtrl, bool bandInclude);
    void Execute(bool actionKeyCtrl, bool bandInclude);
    // Every label's text, top to bottom, left before right.
    QStringList Texts() const;

    QPushButton* OKBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

  private:
    // Each label with the text it was designed with.
    std::vector<std::pair<QLabel*, QString>> FDesigned;
};
