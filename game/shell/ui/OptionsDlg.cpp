/*
 * A modal five-tab preferences dialog whose controls edit the settings, config values, sound
 * assignments and piece templates reached through TOptionsTargets. Execute runs FormShow first,
 * which snapshots the settings, values and board colour and copies the sound assignments and
 * template selection into working copies. Most controls write through to the settings at once so
 * the game can show them live; Save (OKBtnClick) commits the working copies and the two values
 * read from their widgets, while Cancel or closing the window restores the snapshot. The Loading
 * flag is set while widgets are filled from the settings, so their change handlers neither write
 * back nor react. UpdateEnabling keeps dependent controls greyed in step with the boxes they
 * depend on.
 */
#include "game/shell/ui/OptionsDlg.h"

#include "game/pieces/Templates.h"
#include "game/platform/Help.h"
#include "game/shell/ui/TemplateGrid.h"
#include "game/sound/Sounds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cassert>

namespace {

// One help context per tab, in the order the Build*Page calls add the tabs; PageHelpContext picks
// by the current tab.
constexpr int HelpContexts[5] = {3900, 5000, 4000, 4100, 4300};
// The LoupeRatio value for each MagCombo entry, in the same order; LoadControls looks the index up
// by value.
constexpr int LoupeRatios[4] = {150, 200, 300, 400};

// Sets the object name and hands the widget back so creation and naming fit in one expression.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QComboBox* Choices(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* box = Named(new QComboBox(parent), name);
    for (const char* item : items)
        box->addItem(item);
    return box;
}

} // namespace

TOptionsDlg::TOptionsDlg(QWidget* parent, TOptionsTargets targets)
    : TSkinDialog(parent, HelpContexts[0]), T(std::move(targets)) {
    // These four are dereferenced unchecked everywhere below; each callback in T is instead tested
    // for null before use.
    assert(T.Settings && T.Values && T.Templates && T.SoundAssignments);
    setObjectName("OptionsDlg");
    setWindowTitle("Preferences");
    setModal(true);
    resize(604, 432);
    // Pages has to exist before the Build*Page calls, which each add their tab; their order fixes
    // the tab order HelpContexts follows.
    Pages = Named(new QTabWidget(this), "PageControl1");
    BuildSoundPage();
    BuildFunPage();
    BuildDisplayPage();
    BuildMousePage();
    BuildMiscPage();
    OKBtn = Named(new QPushButton("&Save", this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = Named(new QPushButton("Cancel", this), "CancelBtn");
    HelpBtn = Named(new QPushButton("&Help", this), "HelpBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);
    // OKBtnClick commits before accept(); accept does not emit rejected, so the snapshot is not
    // restored after Save.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    // reject() emits rejected, which runs CancelBtnClick and restores the snapshot.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { Help::ShowHelp(PageHelpContext()); });
    // Closing the window counts as Cancel.
    connect(this, &QDialog::rejected, this, [this] { CancelBtnClick(); });
}

TOptionsDlg::~TOptionsDlg() = default;

int TOptionsDlg::PageHelpContext() const {
    // The clamp covers -1 (no current tab) and keeps the index inside HelpContexts.
    return HelpContexts[std::clamp(Pages->currentIndex(), 0, 4)];
}

void TOptionsDlg::keyPressEvent(QKeyEvent* event) {
    // F1 is consumed here and shows the current tab's help; every other key goes to the base
    // dialog.
    if (event->key() == Qt::Key_F1) {
        Help::ShowHelp(PageHelpContext());
        return;
    }
    TSkinDialog::keyPressEvent(event);
}

// With a setting, the box is bound so LoadControls can refresh it and its toggle writes through;
// with null, only UpdateEnabling and the reaction run. While Loading, the handler does nothing,
// reaction included.
QCheckBox* TOptionsDlg::Check(QWidget* page, const char* name, const char* caption, bool* setting,
                              std::function<void()> reaction) {
    auto* box = Named(new QCheckBox(caption, page), name);
    if (setting)
        Bound.emplace_back(box, setting);
    connect(box, &QCheckBox::toggled, this, [this, setting, reaction](bool on) {
        if (Loading)
            return;
        if (setting)
            *setting = on;
        UpdateEnabling();
        if (reaction)
            reaction();
    });
    return box;
}

// ---------------------------------------------------------------- pages

void TOptionsDlg::BuildSoundPage() {
    auto* page = new QWidget;
    SndEventList = Named(new QListWidget(page), "SndEventList");
    // Row k of the event list is entry k of Sounds, the working copy that FormShow fills.
    for (const char* name : TSounds::EventNames)
        SndEventList->addItem(name);
    SoundList = Named(new QComboBox(page), "SoundList");
    // Editable so a file path can be typed, or placed there by Browse, besides picking a built-in
    // name.
    SoundList->setEditable(true);
    for (const char* name : TSounds::SoundNames)
        SoundList->addItem(name);
    PreviewSound = Named(new QPushButton("Preview", page), "PreviewSound");
    SndBrowse = Named(new QPushButton("Browse...", page), "SndBrowse");
    SndDefaults = Named(new QPushButton("Reset...", page), "SndDefaults");
    auto* layout = new QGridLayout(page);
    layout->addWidget(SndEventList, 0, 0, 4, 1);
    layout->addWidget(SoundList, 0, 1, 1, 2);
    layout->addWidget(PreviewSound, 1, 1);
    layout->addWidget(SndBrowse, 1, 2);
    layout->addWidget(SndDefaults, 2, 1);
    connect(SndEventList, &QListWidget::currentRowChanged, this, [this] { ShowEventSound(); });
    connect(SoundList, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { SoundChosen(text); });
    connect(PreviewSound, &QPushButton::clicked, this, [this] {
        const int event = SndEventList->currentRow();
        if (event >= 0 && T.PreviewSound)
            T.PreviewSound(Sounds[size_t(event)]);
    });
    connect(SndBrowse, &QPushButton::clicked, this, [this] {
        std::string file;
        // Setting the edit text fires currentTextChanged, so SoundChosen records the chosen file
        // for the current event.
        if (T.ChooseWave && T.ChooseWave(file))
            SoundList->setEditText(QString::fromStdString(file));
    });
    connect(SndDefaults, &QPushButton::clicked, this, [this] {
        if (T.Ask && !T.Ask("Are you sure you wish to restore all sounds to their default "
                            "assignments?"))
            return;
        // Event k plays built-in sound k, as the player's own defaults.
        for (int k = 1; k <= TSounds::EventCount; ++k)
            Sounds[size_t(k - 1)] = std::to_string(k);
        // Refreshes the combo so it shows the current event's restored default.
        ShowEventSound();
    });
    Pages->addTab(page, "Sounds");
}

void TOptionsDlg::SoundChosen(const QString& text) {
    const int event = SndEventList->currentRow();
    // Ignores the text change ShowEventSound makes under Loading, and any change while no valid
    // event row is selected.
    if (Loading || event < 0 || size_t(event) >= Sounds.size())
        return;
    const std::string chosen = text.toStdString();
    // The loop runs from 0 to BuiltInCount inclusive, so SoundNames[0] also matches; picking
    // SoundNames[3] stores "3", and any other text is stored as given, as a file name.
    for (int n = 0; n <= TSounds::BuiltInCount; ++n)
        if (chosen == TSounds::SoundNames[size_t(n)]) {
            Sounds[size_t(event)] = std::to_string(n);
            return;
        }
    Sounds[size_t(event)] = chosen;
}

void TOptionsDlg::ShowEventSound() {
    const int event = SndEventList->currentRow();
    if (event < 0 || size_t(event) >= Sounds.size())
        return;
    const std::string& sound = Sounds[size_t(event)];
    const int n = AssignmentNumber(sound);
    // "0" or a number from 1 to BuiltInCount shows the built-in name; anything else is shown as
    // the text stored.
    const bool builtIn = sound == "0" || (n >= 1 && n <= TSounds::BuiltInCount);
    // The previous flag is restored rather than cleared, so a call made while loading leaves
    // Loading set; meanwhile SoundChosen ignores the text it sets.
    const bool wasLoading = Loading;
    Loading = true;
    SoundList->setEditText(builtIn ? TSounds::SoundNames[size_t(std::max(n, 0))]
                                   : QString::fromStdString(sound));
    Loading = wasLoading;
}

void TOptionsDlg::BuildFunPage() {
    auto* page = new QWidget;
    DrawGrid1 = Named(new TTemplateGrid(page, *T.Templates, Selected), "DrawGrid1");
    auto* scroll = new QScrollArea(page);
    scroll->setWidget(DrawGrid1);
    scroll->setWidgetResizable(true);
    SelectAll = Named(new QPushButton("Select all", page), "SelectAll");
    SelectNone = Named(new QPushButton("Select None", page), "SelectNone");
    TrackBar1 = Named(new QSlider(Qt::Horizontal, page), "TrackBar1");
    // Preview size from 1 to 5, starting at 2; FormShow passes the slider's value to the grid each
    // time the dialog opens.
    TrackBar1->setRange(1, 5);
    TrackBar1->setValue(2);
    NameLab = Named(new QLabel(page), "NameLab");
    AuthLab = Named(new QLabel(page), "AuthLab");
    NodeLab = Named(new QLabel(page), "NodeLab");
    auto* side = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{SelectAll, SelectNone, TrackBar1, NameLab,
                                                      AuthLab, NodeLab})
        side->addWidget(w);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(scroll, 1);
    layout->addLayout(side);
    DrawGrid1->Toggled = [this](int index) {
        // Only the working selection flips; Save copies it into the templates, and
        // SelectionChanged tells Save to inform a playing game.
        Selected[size_t(index)] = !Selected[size_t(index)];
        SelectionChanged = true;
    };
    DrawGrid1->Hovered = [this](int index) { ShowTemplateDetails(index); };
    auto setAll = [this](uint8_t on) {
        // Selected holds uint8_t flags, so 1 and 0 stand for on and off; the grid is repainted to
        // show the new state.
        std::fill(Selected.begin(), Selected.end(), on);
        SelectionChanged = true;
        DrawGrid1->update();
    };
    connect(SelectAll, &QPushButton::clicked, this, [setAll] { setAll(1); });
    connect(SelectNone, &QPushButton::clicked, this, [setAll] { setAll(0); });
    connect(TrackBar1, &QSlider::valueChanged, this,
            [this](int size) { DrawGrid1->SetPreviewSize(size); });
    Pages->addTab(page, "Fun pieces");
}

void TOptionsDlg::ShowTemplateDetails(int index) {
    const TTemplates& templates = *T.Templates;
    NameLab->setText(QString("'%1'").arg(QString::fromStdString(templates.Title(index))));
    AuthLab->setText(QString("By: %1").arg(QString::fromStdString(templates.Author(index))));
    NodeLab->setText(QString("Vectors: %1").arg(templates.NodeCount(index)));
}

void TOptionsDlg::BuildDisplayPage() {
    auto* page = new QWidget;
    TPlaySettings& s = *T.Settings;
    TConfigValues& v = *T.Values;
    auto look = [this] {
        if (T.ApplyLook)
            T.ApplyLook();
    };
    // Only turning the box on, while a game is playing, applies the stored method to the board at
    // once.
    BKGJigsaw = Check(page, "BKGJigsaw", "Changes with jigsaw", &s.BKGJigsaw, [this] {
        if (T.Settings->BKGJigsaw && T.Playing && T.Playing() && T.ApplyBoardMethod)
            T.ApplyBoardMethod(T.Settings->BKGMethod);
    });
    BKGMethod =
        Choices(page, "BKGMethod",
                {"Use saved jigsaw color", "Auto (matching color)", "Auto (contrasting color)"});
    // The combo index is the method number: 0 to 2, one per item; -1 (no selection) is ignored.
    connect(BKGMethod, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Loading || index < 0)
            return;
        T.Settings->BKGMethod = index;
        if (T.Playing && T.Playing() && T.ApplyBoardMethod)
            T.ApplyBoardMethod(index);
    });
    PriGradient = Check(page, "PriGradient", "Gradient color", &s.PriGradient, look);
    BKGLoad = Named(new QPushButton("Get current", page), "BKGLoad");
    connect(BKGLoad, &QPushButton::clicked, this, [this] {
        // "Get current" always applies method 0, the first item, "Use saved jigsaw color".
        if (T.ApplyBoardMethod)
            T.ApplyBoardMethod(0);
    });
    BKGChoose = Named(new QPushButton("Choose...", page), "BKGChoose");
    connect(BKGChoose, &QPushButton::clicked, this, [this, look] {
        // ChooseColour edits a copy; when it returns false the setting and the look are left as
        // they were.
        TColor colour = T.Settings->BackgroundColor;
        if (!T.ChooseColour || !T.ChooseColour(colour))
            return;
        T.Settings->BackgroundColor = colour;
        look();
    });
    BoxGradient = Check(page, "BoxGradient", "Gradient color", &s.BoxGradient, look);
    BoxMatchBG = Check(page, "BoxMatchBG", "Same as main board", &s.BoxMatchBG, look);
    TrayChoose = Named(new QPushButton("Set default tray color...", page), "TrayChoose");
    connect(TrayChoose, &QPushButton::clicked, this, [this] {
        TColor colour = T.Settings->TrayColor;
        if (!T.ChooseColour || !T.ChooseColour(colour))
            return;
        BoxMatchBG->setChecked(colour != T.Settings->TrayColor);
        T.Settings->TrayColor = colour;
    });
    SkinChk = Check(page, "SkinChk", "Skins", &v.SkinsEnabled, look);
    SkinBrowse = Named(new QPushButton("Choose skin...", page), "SkinBrowse");
    TextureChk = Check(page, "TextureChk", "Board texture", &s.TexturesEnabled, look);
    TextureBrowse = Named(new QPushButton("Choose texture...", page), "TextureBrowse");
    // The picture is chosen on a copy and stored only when accepted. Ticking the box writes its
    // setting through Check's handler, but fires nothing if it was already ticked, so look() is
    // called here as well.
    auto browse = [this, look](std::string& file, QCheckBox* box) {
        std::string chosen = file;
        if (!T.ChoosePicture || !T.ChoosePicture(chosen))
            return;
        file = chosen;
        box->setChecked(true);
        look();
    };
    connect(SkinBrowse, &QPushButton::clicked, this,
            [this, browse] { browse(T.Values->SkinFile, SkinChk); });
    connect(TextureBrowse, &QPushButton::clicked, this,
            [this, browse] { browse(T.Values->TextureFile, TextureChk); });
    BigMenu = Check(page, "BigMenu", "Big main menu icons", &v.BigMenuIcons, look);
    BigPopup = Check(page, "BigPopup", "Big popup menu icons", &v.BigPopupIcons, look);
    // No reaction: the value is only written to the config values.
    ChooseBar = Check(page, "ChooseBar", "Use toolbar for Choose button", &v.UseToolbarForChoose);
    DisplayDefaults = Named(new QPushButton("Reset...", page), "DisplayDefaults");
    connect(DisplayDefaults, &QPushButton::clicked, this, [this] { ResetDisplay(); });

    auto* board = new QGroupBox("Board background color", page);
    auto* b = new QGridLayout(board);
    b->addWidget(BKGJigsaw, 0, 0);
    b->addWidget(BKGMethod, 0, 1);
    b->addWidget(PriGradient, 1, 0);
    b->addWidget(BKGLoad, 1, 1);
    b->addWidget(BKGChoose, 2, 1);
    auto* tray = new QGroupBox("Tray color", page);
    auto* t = new QVBoxLayout(tray);
    for (QWidget* w : std::initializer_list<QWidget*>{BoxGradient, BoxMatchBG, TrayChoose})
        t->addWidget(w);
    auto* feel = new QGroupBox("Look and feel", page);
    auto* f = new QGridLayout(feel);
    f->addWidget(SkinChk, 0, 0);
    f->addWidget(SkinBrowse, 0, 1);
    f->addWidget(TextureChk, 1, 0);
    f->addWidget(TextureBrowse, 1, 1);
    f->addWidget(BigMenu, 2, 0);
    f->addWidget(BigPopup, 3, 0);
    f->addWidget(ChooseBar, 4, 0);
    auto* layout = new QGridLayout(page);
    layout->addWidget(board, 0, 0);
    layout->addWidget(tray, 0, 1);
    layout->addWidget(feel, 1, 0);
    layout->addWidget(DisplayDefaults, 1, 1, Qt::AlignBottom | Qt::AlignRight);
    Pages->addTab(page, "Display");
}

void TOptionsDlg::ResetDisplay() {
    if (T.Ask && !T.Ask("This will return all the display settings on this page to their "
                        "default values. Press Yes if you wish to do this."))
        return;
    TPlaySettings& s = *T.Settings;
    TConfigValues& v = *T.Values;
    // The chained assignment sets all five board and tray flags to true.
    s.PriGradient = s.BKGJigsaw = s.BoxGradient = s.BoxMatchBG = s.TexturesEnabled = true;
    v.SkinsEnabled = v.BigMenuIcons = true;
    v.BigPopupIcons = v.UseToolbarForChoose = false;
    s.BKGMethod = 0;
    v.SkinFile = Config::DefaultSkinFile();
    v.TextureFile = Config::DefaultTextureFile();
    // The widgets are refreshed under Loading, so their reactions stay silent; the look is applied
    // once afterwards instead.
    LoadControls();
    if (T.ApplyLook)
        T.ApplyLook();
}

void TOptionsDlg::BuildMousePage() {
    auto* page = new QWidget;
    TPlaySettings& s = *T.Settings;
    LeftHold = Check(page, "LeftHold", "Click to hold", &s.LeftClickToHold);
    MouseAction = Choices(page, "MouseAction", {"Default", "Alternative"});
    // The handler only warns, when Alternative is picked while rotation is off; the index itself
    // becomes AltRight only at Save.
    connect(MouseAction, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!Loading && index == 1 && !T.Settings->Config.Rotation && T.Inform)
            T.Inform("Alternative mouse action is enabled. Don't forget to enable "
                     "\"Options/Rotating Pieces\" for piece rotation!");
    });
    WheelHold = Check(page, "WheelHold", "Click to hold", &s.WheelClickToHold);
    WheelRot = Check(page, "WheelRot", "Scroll to rotate", &s.WheelRotate);
    WheelDir = Check(page, "WheelDir", "Clockwise", &s.WheelClockwise);
    // Index 0 (Very Coarse) to 4 (Very Fine), stored as SnapDistance at Save; LoadControls clamps
    // the stored value into that range.
    SnapDist = Choices(page, "SnapDist", {"Very Coarse", "Coarse", "Medium", "Fine", "Very Fine"});
    BandEnclose = Check(page, "BandEnclose", "Must enclose", &s.BandEnclose);
    BandHilite = Check(page, "BandHilite", "Highlight selection", &s.BandHighlight);
    BandInclude = Named(new QRadioButton("Includes chunks", page), "BandInclude");
    BandOmit = Named(new QRadioButton("Omits chunks", page), "BandOmit");
    ActionCtrl = Named(new QRadioButton("Ctrl key", page), "ActionCtrl");
    ActionAlt = Named(new QRadioButton("Alt key", page), "ActionAlt");
    // The explicit groups keep each pair of radio buttons exclusive on its own, though all four
    // share the same page.
    auto* chunks = new QButtonGroup(page);
    chunks->addButton(BandInclude);
    chunks->addButton(BandOmit);
    auto* keys = new QButtonGroup(page);
    keys->addButton(ActionCtrl);
    keys->addButton(ActionAlt);
    // Only one button of each pair is connected: toggled fires when it turns off too, so choosing
    // "Omits chunks" unchecks this one and stores false.
    connect(BandInclude, &QRadioButton::toggled, this, [this](bool on) {
        if (!Loading)
            T.Settings->BandInclude = on;
    });
    // The board reads the action key at every press: it changes at once.
    connect(ActionCtrl, &QRadioButton::toggled, this, [this](bool on) {
        if (!Loading)
            T.Settings->ActionKeyCtrl = on;
    });
    auto* layout = new QGridLayout(page);
    auto* left = new QGroupBox("Left button", page);
    (new QVBoxLayout(left))->addWidget(LeftHold);
    auto* right = new QGroupBox("Right button", page);
    (new QVBoxLayout(right))->addWidget(MouseAction);
    auto* wheel = new QGroupBox("Wheel", page);
    auto* w = new QVBoxLayout(wheel);
    for (QWidget* c : std::initializer_list<QWidget*>{WheelHold, WheelRot, WheelDir})
        w->addWidget(c);
    auto* snap = new QGroupBox("Snap distance", page);
    (new QVBoxLayout(snap))->addWidget(SnapDist);
    auto* band = new QGroupBox("Rubber band", page);
    auto* bl = new QVBoxLayout(band);
    for (QWidget* c :
         std::initializer_list<QWidget*>{BandEnclose, BandHilite, BandInclude, BandOmit})
        bl->addWidget(c);
    auto* action = new QGroupBox("Action key", page);
    auto* al = new QVBoxLayout(action);
    al->addWidget(ActionCtrl);
    al->addWidget(ActionAlt);
    layout->addWidget(left, 0, 0);
    layout->addWidget(right, 1, 0);
    layout->addWidget(wheel, 2, 0);
    layout->addWidget(snap, 0, 1);
    layout->addWidget(band, 1, 1);
    layout->addWidget(action, 2, 1);
    Pages->addTab(page, "Mouse");
}

void TOptionsDlg::BuildMiscPage() {
    auto* page = new QWidget;
    TPlaySettings& s = *T.Settings;
    TConfigValues& v = *T.Values;
    TimSeconds = Check(page, "TimSeconds", "Show seconds", &s.TimerSeconds);
    BoxExplode = Check(page, "BoxExplode", "Exploding", &s.BoxExplode);
    BoxCreate = Named(new QSpinBox(page), "BoxCreate");
    BoxCreate->setRange(0, 99);
    BoxHidden = Check(page, "BoxHidden", "Hidden", &s.BoxHidden);
    ZoomDone = Check(page, "ZoomDone", "Zoom picture", &s.ZoomDone);
    ZoomStretch = Check(page, "ZoomStretch", "Stretch picture", &s.ZoomStretch);
    TipDisplay = Check(page, "TipDisplay", "Enabled", &v.TipDisplay);
    ScalePrim = Named(new QRadioButton("To size of board", page), "ScalePrim");
    ScaleTray = Named(new QRadioButton("To size of tray", page), "ScaleTray");
    PrintClear = Check(page, "PrintClear", "Clear background", &v.PrintClear);
    AutoSave = Check(page, "AutoSave", "Auto Save", &s.AutoSave);
    AutoTime = Named(new QSpinBox(page), "AutoTime");
    AutoTime->setRange(1, 99);
    AutoTime->setSuffix(" minutes");
    MagLens = Named(new QRadioButton("Lens", page), "MagLens");
    MagWindow = Named(new QRadioButton("Window", page), "MagWindow");
    MagCombo = Choices(page, "MagCombo", {"1.5 x", "2 x", "3 x", "4 x"});
    auto* scale = new QButtonGroup(page);
    scale->addButton(ScalePrim);
    scale->addButton(ScaleTray);
    auto* mag = new QButtonGroup(page);
    mag->addButton(MagLens);
    mag->addButton(MagWindow);
    // Both spin boxes write through, except while the controls are being loaded.
    connect(BoxCreate, &QSpinBox::valueChanged, this, [this](int n) {
        if (!Loading)
            T.Settings->BoxCreate = n;
    });
    connect(AutoTime, &QSpinBox::valueChanged, this, [this](int n) {
        if (!Loading)
            T.Settings->AutoSaveMinutes = n;
    });
    // ScaleBoard and ScaleTray are stored as an opposite pair from the one button's state.
    connect(ScalePrim, &QRadioButton::toggled, this, [this](bool on) {
        if (Loading)
            return;
        T.Settings->ScaleBoard = on;
        T.Settings->ScaleTray = !on;
    });
    connect(MagLens, &QRadioButton::toggled, this, [this](bool on) {
        if (Loading)
            return;
        T.Values->MagLens = on;
        if (T.ApplyLook)
            T.ApplyLook();
    });
    connect(MagCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Loading || index < 0)
            return;
        // The four combo items keep index within 0 to 3; for example "3 x" is index 2 and stores
        // 300.
        T.Values->LoupeRatio = LoupeRatios[index];
        if (T.ApplyLook)
            T.ApplyLook();
    });
    auto* layout = new QGridLayout(page);
    int row = 0;
    // Two columns, each filled from row 0 down in the order listed.
    for (QWidget* w : std::initializer_list<QWidget*>{TimSeconds, BoxExplode, BoxCreate, BoxHidden,
                                                      ZoomDone, ZoomStretch, TipDisplay})
        layout->addWidget(w, row++, 0);
    row = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{ScalePrim, ScaleTray, PrintClear, AutoSave,
                                                      AutoTime, MagLens, MagWindow, MagCombo})
        layout->addWidget(w, row++, 1);
    Pages->addTab(page, "Misc");
}

// ---------------------------------------------------------------- showing

void TOptionsDlg::LoadControls() {
    Loading = true;
    // setChecked fires each box's toggled signal, but Loading stops the write-back and the
    // reactions.
    for (auto& [box, setting] : Bound)
        box->setChecked(*setting);
    const TPlaySettings& s = *T.Settings;
    const TConfigValues& v = *T.Values;
    // Stored values outside the combos' ranges are shown clamped; the setting itself stays
    // unchanged here.
    BKGMethod->setCurrentIndex(std::clamp(s.BKGMethod, 0, 2));
    MouseAction->setCurrentIndex(s.AltRight ? 1 : 0);
    SnapDist->setCurrentIndex(std::clamp(s.SnapDistance, 0, 4));
    BandInclude->setChecked(s.BandInclude);
    BandOmit->setChecked(!s.BandInclude);
    ActionCtrl->setChecked(s.ActionKeyCtrl);
    ActionAlt->setChecked(!s.ActionKeyCtrl);
    BoxCreate->setValue(s.BoxCreate);
    AutoTime->setValue(std::clamp(s.AutoSaveMinutes, 1, 99));
    ScalePrim->setChecked(s.ScaleBoard);
    ScaleTray->setChecked(!s.ScaleBoard);
    MagLens->setChecked(v.MagLens);
    MagWindow->setChecked(!v.MagLens);
    const int* ratio = std::find(std::begin(LoupeRatios), std::end(LoupeRatios), v.LoupeRatio);
    // A ratio not in the table, such as 250, shows "2 x" (index 1) without altering the stored
    // value.
    MagCombo->setCurrentIndex(ratio == std::end(LoupeRatios) ? 1 : int(ratio - LoupeRatios));
    Loading = false;
    // The Check handlers skipped UpdateEnabling while loading, so it runs once here, after the
    // flag is cleared.
    UpdateEnabling();
}

void TOptionsDlg::UpdateEnabling() {
    // "Get current" is only usable while a game is playing.
    BKGLoad->setEnabled(T.Playing && T.Playing());
    BKGMethod->setEnabled(BKGJigsaw->isChecked());
    WheelDir->setEnabled(WheelRot->isChecked());
    AutoTime->setEnabled(AutoSave->isChecked());
    ZoomStretch->setEnabled(ZoomDone->isChecked());
}

void TOptionsDlg::FormShow() {
    // Taken before any edit, so Cancel can bring everything back; without a BoardColour callback
    // the colour is stored as 0.
    Snapshot = {*T.Settings, *T.Values, T.BoardColour ? T.BoardColour() : TColor(0)};
    Sounds = *T.SoundAssignments;
    // One entry per event: missing entries become "0" and extra ones are dropped.
    Sounds.resize(TSounds::EventCount, "0");
    // Re-read so the working selection starts from the templates' stored Enabled flags.
    T.Templates->ReadTemplates();
    Selected.clear();
    for (const TPieceTemplate& t : T.Templates->Items)
        Selected.push_back(t.Enabled);
    SelectionChanged = false;
    DrawGrid1->SetPreviewSize(TrackBar1->value());
    LoadControls();
    // Selecting the first event fills the sound combo; the explicit ShowEventSound covers a row
    // that was already current.
    if (SndEventList->currentRow() < 0)
        SndEventList->setCurrentRow(0);
    ShowEventSound();
}

// True only when the dialog closed through Save.
bool TOptionsDlg::Execute() {
    FormShow();
    return exec() == QDialog::Accepted;
}

void TOptionsDlg::OKBtnClick() {
    *T.SoundAssignments = Sounds;
    TTemplates& templates = *T.Templates;
    // Bounded by both sizes, so a selection and a template list of different lengths never index
    // past either.
    for (size_t i = 0; i < templates.Items.size() && i < Selected.size(); ++i)
        templates.Items[i].Enabled = Selected[i];
    templates.ApplyDisabled();
    std::string error;
    // A failed save is reported, but the remaining settings are still committed.
    if (!templates.SaveDisabled(error) && T.Inform)
        T.Inform(error);
    if (SelectionChanged && T.Playing && T.Playing() && T.FunSelectionChanged)
        T.FunSelectionChanged();
    // These two are read from their widgets only at Save; nothing writes them through while the
    // dialog is open.
    T.Settings->AltRight = MouseAction->currentIndex() == 1;
    T.Settings->SnapDistance = SnapDist->currentIndex();
    SelectionChanged = false;
}

void TOptionsDlg::CancelBtnClick() {
    *T.Settings = Snapshot.Settings;
    *T.Values = Snapshot.Values;
    // The board colour goes back through its callback, since it is not part of the settings
    // objects.
    if (T.SetBoardColour)
        T.SetBoardColour(Snapshot.BoardColour);
    // The templates as saved: switched-off ones come back off.
    T.Templates->ReadTemplates();
    // The widgets are refreshed to the restored values, then the look is reapplied so the game
    // drops any live changes.
    LoadControls();
    if (T.ApplyLook)
        T.ApplyLook();
}
