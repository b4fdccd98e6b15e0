#pragma once

#include "game/board/PlaySettings.h"
#include "game/shell/Config.h"
#include "game/widgets/ui/SkinDialog.h"

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TTemplates;
class TTemplateGrid;

// What the preferences edit and how the game takes a change: the dialog
// writes the settings as its controls change (most act at once), and puts
// them back and has them applied again on Cancel.
struct TOptionsTargets {
    TPlaySettings* Settings = nullptr;
    TConfigValues* Values = nullptr;
    TTemplates* Templates = nullptr;
    std::vector<std::string>* SoundAssignments = nullptr;
    // A jigsaw is being played.
    std::function<bool()> Playing;
    // Applies the look settings again: skin, texture, board colour,
    // gradients, menu icons, loupe ratio.
    std::function<void()> ApplyLook;
    // The board colour a method (0 saved, 1 matching, 2 contrasting) gives
    // the open jigsaw; it then becomes the board colour.
    std::function<void(int method)> ApplyBoardMethod;
    // The colour the board shows now, and putting one back.
    std::function<TColor()> BoardColour;
    std::function<void(TColor)> SetBoardColour;
    // The colour dialog; false when cancelled.
    std::function<bool(TColor& colour)> ChooseColour;
    // A picture file, a wave file; false when cancelled.
    std::function<bool(std::string& file)> ChoosePicture;
    std::function<bool(std::string& file)> ChooseWave;
    // Yes/No question.
    std::function<bool(const std::string& text)> Ask;
    std::function<void(const std::string& text)> Inform;
    // Plays an assignment ("1".."12" or a wave file).
    std::function<void(const std::string& assignment)> PreviewSound;
    // OK changed the fun-piece selection while a jigsaw is played.
    std::function<void()> FunSelectionChanged;
};

// "Preferences": the advanced settings on five pages.
class TOptionsDlg : public TSkinDialog {
  public:
    TOptionsDlg(QWidget* parent, TOptionsTargets targets);
    ~TOptionsDlg() override;

    // Shows the dialog modally; true when closed with OK.
    bool Execute();
    // The steps around the modal loop, for Execute and for tests.
    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();
    int PageHelpContext() const;
    // What the dialog works on; tests answer its questions through it.
    TOptionsTargets& Targets() { return T; }

    QTabWidget* Pages = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;
    // Sounds.
    QListWidget* SndEventList = nullptr;
    QComboBox* SoundList = nullptr;
    QPushButton *PreviewSound = nullptr, *SndBrowse = nullptr, *SndDefaults = nullptr;
    // Fun pieces.
    TTemplateGrid* DrawGrid1 = nullptr;
    QPushButton *SelectAll = nullptr, *SelectNone = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel *NameLab = nullptr, *AuthLab = nullptr, *NodeLab = nullptr;
    // Display.
    QCheckBox *BKGJigsaw = nullptr, *PriGradient = nullptr, *BoxGradient = nullptr,
              *BoxMatchBG = nullptr, *SkinChk = nullptr, *TextureChk = nullptr, *BigMenu = nullptr,
              *BigPopup = nullptr, *ChooseBar = nullptr;
    QComboBox* BKGMethod = nullptr;
    QPushButton *BKGLoad = nullptr, *BKGChoose = nullptr, *TrayChoose = nullptr,
                *SkinBrowse = nullptr, *TextureBrowse = nullptr, *DisplayDefaults = nullptr;
    // Mouse.
    QCheckBox *LeftHold = nullptr, *WheelHold = nullptr, *WheelRot = nullptr, *WheelDir = nullptr,
              *BandEnclose = nullptr, *BandHilite = nullptr;
    QComboBox *MouseAction = nullptr, *SnapDist = nullptr;
    QRadioButton *BandInclude = nullptr, *BandOmit = nullptr, *ActionCtrl = nullptr,
                 *ActionAlt = nullptr;
    // Misc.
    QCheckBox *TimSeconds = nullptr, *BoxExplode = nullptr, *BoxHidden = nullptr,
              *ZoomDone = nullptr, *ZoomStretch = nullptr, *TipDisplay = nullptr,
              *PrintClear = nullptr, *AutoSave = nullptr;
    QSpinBox *BoxCreate = nullptr, *AutoTime = nullptr;
    QRadioButton *ScalePrim = nullptr, *ScaleTray = nullptr, *MagLens = nullptr,
                 *MagWindow = nullptr;
    QComboBox* MagCombo = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct TSnapshot {
        TPlaySettings Settings;
        TConfigValues Values;
        TColor BoardColour = 0;
    };

    void BuildSoundPage();
    void BuildFunPage();
    void BuildDisplayPage();
    void BuildMousePage();
    void BuildMiscPage();
    // Puts the settings into the controls without running their reactions.
    void LoadControls();
    void UpdateEnabling();
    void ShowEventSound();
    void SoundChosen(const QString& text);
    void ShowTemplateDetails(int index);
    void ResetDisplay();
    QCheckBox* Check(QWidget* page, const char* name, const char* caption, bool* setting,
                     std::function<void()> reaction = {});

    TOptionsTargets T;
    TSnapshot Snapshot;
    std::vector<std::string> Sounds; // the assignments being edited
    std::vector<uint8_t> Selected;   // the templates' flags being edited
    bool SelectionChanged = false;
    bool Loading = false;
    std::vector<std::pair<QCheckBox*, bool*>> Bound;
};
