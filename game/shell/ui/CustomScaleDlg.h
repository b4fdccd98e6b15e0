#pragma once

#include "game/widgets/ui/SkinDialog.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

// "Custom jigsaw size setting": the picture size behind the "Custom..."
// entry of "Picture size", relative to the playing area or to the original
// image.
class TCustomScaleDlg : public TSkinDialog {
  public:
    // The values the dialog changes ("Custom Size", "Custom Size (Area)",
    // "Custom Original Scaling").
    struct TValues {
        int CustomSize = 100;
        int CustomSizeArea = 40;
        bool OriginalScaling = false;
    };

    explicit TCustomScaleDlg(QWidget* parent = nullptr);

    // Shows the values (an area size stored as 0 reads as 40); the track bar
    // stores into them as it moves. Cancel puts them back.
    bool Execute(TValues& values);
    void SetValues(const TValues& values);
    const TValues& Values() const { return FValues; }

    QRadioButton* ScaleArea = nullptr;
    QRadioButton* ScaleOrig = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* RangeLabel = nullptr;
    QLabel* Scale = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void TrackBar1Change();
    void ModeClick();

  private:
    void ShowValue();

    TValues FValues;
    bool FUpdating = false;
};
