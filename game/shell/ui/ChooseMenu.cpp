/*
 * Builds the choose popup: four radio groups (number of pieces, picture size, piece style, fun
 * pieces), a mystery check and a demonstration action, all bound to one TPlaySettings. AddGroup
 * makes each submenu, keeps its actions in a vector whose positions are the setting values, and
 * wires each action to a click handler with that position. The click handlers write the setting,
 * run the custom dialogs for the "Custom..." entries and call ShowSettings, which re-checks every
 * group from the settings and then calls the SettingsShown hook. Popup refreshes the checks before
 * showing, since the settings may have changed elsewhere.
 */
#include "game/shell/ui/ChooseMenu.h"

#include "game/board/PlaySettings.h"
#include "game/making/ui/StyleRow.h"
#include "game/shell/PanelText.h"
#include "game/shell/ui/CustomDlg.h"
#include "game/shell/ui/CustomScaleDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

namespace {

// Index 0 is the default entry of every group; the number and size groups put "Custom..." fifth,
// which this index must match.
constexpr int CustomIndex = 4; // "Custom..." of the number and of the size

} // namespace

TChooseMenu::TChooseMenu(QWidget* owner, TPlaySettings& settings)
    : owner_(owner), settings_(settings) {
    // The runner starts as the modal one; both custom dialogs are made once here and reused by
    // every click.
    runner_ = ModalMenuRunner();
    CustomDlg = new TCustomDlg(owner_);
    CustomScaleDlg = new TCustomScaleDlg(owner_);

    PopupPref = new QMenu(owner_);
    PopupPref->setObjectName("PopupPref");
    // The three fixed difficulties are captioned with a custom number of 0 because only the custom
    // item's caption uses that number.
    PrefDifficulty =
        AddGroup("PrefDifficulty", "Number of pieces",
                 {{"DifficultyDefaultItem", "Use jigsaw setting"},
                  {"DifficultyEasyItem", DifficultyCaption(1, 0)},
                  {"DifficultyMediumItem", DifficultyCaption(2, 0)},
                  {"DifficultyHardItem", DifficultyCaption(3, 0)},
                  {"DifficultyCustomItem", DifficultyCaption(4, settings_.CustomNumber)}},
                 difficulty_, &TChooseMenu::DifficultyClick);
    PrefScale = AddGroup("PrefScale", "Picture size",
                         {{"ScaleDefaultItem", "Default"},
                          {"ScaleSmallItem", "Small"},
                          {"ScaleMediumItem", "Medium"},
                          {"ScaleLargeItem", "Large"},
                          {"ScaleCustomItem", "Custom..."}},
                         scale_, &TChooseMenu::ScaleClick);
    PrefStyle = AddGroup("PrefStyle", "Piece style",
                         {{"StyleDefaultItem", "Use jigsaw setting"},
                          {"StyleClassicItem", "Classic"},
                          {"StyleBlipItem", "Blip"},
                          {"StyleSquaresItem", "Squares"},
                          {"StyleStarsItem", "Stars"},
                          {"StyleBubblesItem", "Bubbles"},
                          {"StyleMixtureItem", "Mixture"},
                          {"StyleSurpriseItem", "Surprise!"}},
                         style_, &TChooseMenu::StyleClick);
    // The six styles show their pieces, as the style buttons of the making
    // dialogs do.
    for (int style = 1; style <= PieceStyleCount && style < int(style_.size()); ++style)
        style_[style]->setIcon(StylePicture(style, 24));
    PrefFun = AddGroup("PrefFun", "Fun pieces",
                       {{"MenuItem25", "Use jigsaw setting"},
                        {"MenuItem26", "None"},
                        {"MenuItem27", "Sparse"},
                        {"MenuItem28", "Medium"},
                        {"MenuItem29", "Dense"},
                        {"MenuItem30", "All"}},
                       fun_, &TChooseMenu::FunClick);
    PopupPref->addSeparator();
    PrefMystery = PopupPref->addAction("Mystery mode");
    PrefMystery->setObjectName("PrefMystery");
    PrefMystery->setCheckable(true);
    // The owner widget is the connection's context, so the handler is dropped together with the
    // owner.
    QObject::connect(PrefMystery, &QAction::triggered, owner_, [this] {
        if (MysteryClick)
            MysteryClick();
        // No to the question leaves the mode, and the check, as they were.
        PrefMystery->setChecked(settings_.MysteryMode);
    });
    // The main window runs the demonstration.
    PrefDemo = PopupPref->addAction("Demonstration!");
    PrefDemo->setObjectName("PrefDemo");
}

// One builder serves all four groups through the member-function pointer; each action's index is
// the group's size just before it is appended, so the first item of an empty group gets 0.
QAction* TChooseMenu::AddGroup(const char* name, const QString& caption,
                               const std::vector<TItem>& items, std::vector<QAction*>& group,
                               void (TChooseMenu::*choose)(int)) {
    QMenu* menu = PopupPref->addMenu(caption);
    menu->setObjectName(QString(name) + "Menu");
    menu->menuAction()->setObjectName(name);
    // The exclusive group unchecks the other items when the player checks one; Check sets every
    // item explicitly anyway.
    auto* radio = new QActionGroup(menu);
    radio->setExclusive(true);
    for (const TItem& item : items) {
        QAction* action = menu->addAction(item.Caption);
        action->setObjectName(item.Name);
        action->setCheckable(true);
        radio->addAction(action);
        const int index = int(group.size());
        QObject::connect(action, &QAction::triggered, owner_,
                         [this, choose, index] { (this->*choose)(index); });
        group.push_back(action);
    }
    return menu->menuAction();
}

// A throwaway TPlaySettings holding only the index and custom number gives the piece count, so the
// caption reads as the difficulty word followed by "(N pieces)", with "..." added only for index
// 4.
QString TChooseMenu::DifficultyCaption(int index, int customNumber) {
    TPlaySettings chosen;
    chosen.OpenDifficulty = index;
    chosen.CustomNumber = customNumber;
    const QString caption =
        QString::asprintf("%s (%d %s)", TPanelText::DifficultyWord(index).c_str(),
                          TPanelText::ChosenPieceCount(chosen, 0), "pieces");
    return index == CustomIndex ? caption + "..." : caption;
}

// Each item is set explicitly, so at most one item ends up checked.
void TChooseMenu::Check(const std::vector<QAction*>& group, int index) {
    // A hand-edited setting out of range checks nothing.
    for (int i = 0; i < int(group.size()); ++i)
        group[i]->setChecked(i == index);
}

void TChooseMenu::ShowSettings() {
    // Only the custom caption depends on the settings; the fixed captions stay as built.
    difficulty_[CustomIndex]->setText(DifficultyCaption(CustomIndex, settings_.CustomNumber));
    Check(difficulty_, settings_.OpenDifficulty);
    Check(scale_, settings_.OpenSize);
    Check(style_, settings_.OpenStyle);
    Check(fun_, settings_.OpenFunPieces);
    PrefMystery->setChecked(settings_.MysteryMode);
    if (SettingsShown)
        SettingsShown();
}

void TChooseMenu::Popup(const QPoint& global) {
    ShowSettings();
    runner_(PopupPref, global);
}

// The index is stored before the dialog, so accepting keeps it with the new number, while
// cancelling resets it to 0 and keeps the old number; for example, a custom 150 then cancelled
// gives OpenDifficulty 0 and CustomNumber 150. DifficultyChanged is told after the redisplay
// either way.
void TChooseMenu::DifficultyClick(int index) {
    settings_.OpenDifficulty = index;
    if (index == CustomIndex) {
        int number = settings_.CustomNumber;
        if (CustomDlg->Execute(number))
            settings_.CustomNumber = number;
        else
            settings_.OpenDifficulty = 0;
    }
    ShowSettings();
    if (DifficultyChanged)
        DifficultyChanged();
}

// The current custom values go into the dialog and are written back whatever the outcome; a
// cancelled dialog resets OpenSize to 0, and a fixed size writes them back with OriginalScaling
// cleared.
void TChooseMenu::ScaleClick(int index) {
    settings_.OpenSize = index;
    TCustomScaleDlg::TValues values{settings_.CustomSize, settings_.CustomSizeArea,
                                    settings_.CustomOriginalScaling};
    if (index == CustomIndex) {
        if (!CustomScaleDlg->Execute(values))
            settings_.OpenSize = 0;
    } else {
        // The fixed sizes are shares of the playing area; the custom size
        // starts from there the next time.
        values.OriginalScaling = false;
    }
    settings_.CustomSize = values.CustomSize;
    settings_.CustomSizeArea = values.CustomSizeArea;
    settings_.CustomOriginalScaling = values.OriginalScaling;
    ShowSettings();
}

// Style and fun have no custom entry, so the index is stored as chosen.
void TChooseMenu::StyleClick(int index) {
    settings_.OpenStyle = index;
    ShowSettings();
}

void TChooseMenu::FunClick(int index) {
    settings_.OpenFunPieces = index;
    ShowSettings();
}
