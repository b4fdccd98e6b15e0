/*
 * Builds the Options menu and ties each checkable item to a field of TPlaySettings. Plain toggles
 * made by Toggle write their bool through a pointer kept in toggles_, then run an optional
 * follow-up. Piece-look changes reach the board only while it is playing; panel changes go to
 * PanelsChanged. Rotation and mystery mode are settled elsewhere, so their items re-read the
 * setting after each click. ShowSettings copies the settings back onto every check; AddMenu calls
 * it last, and it has to be called again after the settings change outside this menu.
 */
#include "game/shell/ui/OptionsCommands.h"

#include "game/board/Jigsaw.h"
#include "game/board/PlaySettings.h"
#include "game/shell/ui/SoundCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>

TOptionsCommands::TOptionsCommands(QObject* parent, TPlaySettings& settings, TSoundCommands& sound)
    : QObject(parent), settings_(settings), sound_(sound) {}

void TOptionsCommands::AddMenu(QMenu* menu) {
    sound_.AddMenuItems(menu);
    AddOutlines(menu);
    TJigConfig& c = settings_.Config;
    // Shared by the three look toggles so the open game redraws its pieces after any of them
    // flips.
    const auto look = [this] { LookChanged(); };
    AntiAlias = Toggle(menu, "AntiAlias", "&Smooth", c.Smooth, look);
    AutoOutline = Toggle(menu, "AutoOutline", "&Auto hide", c.AutoOutline, look);
    Shadows = Toggle(menu, "Shadows", "Sha&dows", c.Shadows, look);
    menu->addSeparator();
    // Read by the arrange commands when they run.
    SortByShape = Toggle(menu, "SortByShape", "Sort by S&hape", settings_.SortByShape, {});
    SortByColor = Toggle(menu, "SortByColor", "Sort by &Color", settings_.SortByColor, {});
    menu->addSeparator();
    const auto panels = [this] {
        if (PanelsChanged)
            PanelsChanged();
    };
    ShowTimer = Toggle(menu, "ShowTimer", "&Timer display", settings_.ShowTimer, panels);
    ShowNum = Toggle(menu, "ShowNum", "&Number display", settings_.ShowNum, panels);
    menu->addSeparator();

    Rotation = menu->addAction("&Rotating Pieces");
    Rotation->setObjectName("Rotation");
    Rotation->setCheckable(true);
    // The board may keep the option on (the player would rather keep the
    // turns); the item shows what it decided.
    connect(Rotation, &QAction::triggered, this, [this](bool on) {
        // Without a board the click sets the option as asked; with one, SwitchRotation returns the
        // value the board actually kept.
        TJigsaw* board = Board ? Board() : nullptr;
        settings_.Config.Rotation = board ? board->SwitchRotation(on) : on;
        // Qt has already flipped the check to the clicked state, so it is set again from the
        // stored result, which may differ.
        Rotation->setChecked(settings_.Config.Rotation);
    });
    Mystery = menu->addAction("M&ystery Mode");
    Mystery->setObjectName("Mystery");
    Mystery->setCheckable(true);
    connect(Mystery, &QAction::triggered, this, [this] {
        // The answer decides; until then the item keeps the setting.
        Mystery->setChecked(settings_.MysteryMode);
        if (MysteryClick)
            MysteryClick();
    });
    menu->addSeparator();
    AdvOptions = menu->addAction("&Preferences...");
    AdvOptions->setObjectName("AdvOptions");
    AdvOptions->setShortcut(Qt::Key_F8);
    connect(AdvOptions, &QAction::triggered, this, [this] {
        if (Preferences)
            Preferences();
    });
    ShowSettings();
}

void TOptionsCommands::AddOutlines(QMenu* menu) {
    QMenu* outlines = menu->addMenu("&Outlines");
    outlines->setObjectName("Outlines");
    // The exclusive group keeps one material checked at a time; each item's captured index i is
    // what gets stored in OutlineIndex.
    auto* group = new QActionGroup(outlines);
    group->setExclusive(true);
    // Names and Captions are parallel to OutlineItems and to OutlineIndex: entry i of each is the
    // same material.
    static constexpr const char* Names[OutlineCount] = {
        "OutlinesNone", "OutlineFoil", "OutlinesPaper", "OutlinesCard", "OutlinesWood"};
    static constexpr const char* Captions[OutlineCount] = {"&None", "&Foil", "&Paper", "&Card",
                                                           "&Wood"};
    for (int i = 0; i < OutlineCount; ++i) {
        QAction* item = outlines->addAction(Captions[i]);
        item->setObjectName(Names[i]);
        item->setCheckable(true);
        group->addAction(item);
        OutlineItems[i] = item;
        connect(item, &QAction::triggered, this, [this, i] {
            settings_.Config.OutlineIndex = i;
            LookChanged();
        });
    }
}

QAction* TOptionsCommands::Toggle(QMenu* menu, const char* name, const QString& caption,
                                  bool& setting, std::function<void()> then) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    // The handler keeps only this pointer, so the field has to live as long as the menu item does.
    bool* value = &setting;
    connect(item, &QAction::triggered, this, [value, then](bool on) {
        *value = on;
        if (then)
            then();
    });
    // Recorded so ShowSettings can later set each check from its field.
    toggles_.emplace_back(item, value);
    return item;
}

void TOptionsCommands::ShowSettings() {
    // A stored index out of range is shown, not changed: 7 shows Wood (4), -1 shows None (0).
    const int outline = std::clamp(settings_.Config.OutlineIndex, 0, OutlineCount - 1);
    // The items are null until AddMenu has run, so ShowSettings may be called before the menu
    // exists.
    if (OutlineItems[outline])
        OutlineItems[outline]->setChecked(true);
    for (const auto& [item, value] : toggles_)
        item->setChecked(*value);
    if (Rotation)
        Rotation->setChecked(settings_.Config.Rotation);
    if (Mystery)
        Mystery->setChecked(settings_.MysteryMode);
}

void TOptionsCommands::LookChanged() {
    if (TJigsaw* board = Playing())
        board->ApplyPieceLook();
}

TJigsaw* TOptionsCommands::Playing() const {
    TJigsaw* board = Board ? Board() : nullptr;
    // Only a board in ModePlaying is returned; any other mode, or no board, gives null, so look
    // changes then only update the settings.
    return board && board->Mode() == TJigsaw::ModePlaying ? board : nullptr;
}
