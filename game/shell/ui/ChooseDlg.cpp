/*
 * Builds the non-modal, always-on-top tool window that mirrors the choose menu's groups as four
 * drop-down lists, a mystery check box and a demonstration button. Every choice is handed to the
 * TChooseMenu click handlers, which change the shared TPlaySettings; ShowSettings then copies the
 * settings back into the controls with signals blocked and FShowing set, so redisplay is never
 * taken for a new choice. The window's place and whether it is on are kept in TConfigValues:
 * ShowAt and moveEvent record the position, and done clears the on flag.
 */
#include "game/shell/ui/ChooseDlg.h"

#include "game/board/PlaySettings.h"
#include "game/platform/Help.h"
#include "game/shell/Config.h"
#include "game/shell/Reachable.h"
#include "game/shell/ui/ChooseMenu.h"
#include "game/widgets/ui/DialogFit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QColor MoneyGreen(192, 220, 192);

QComboBox* List(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// An index outside the list shows no selection (-1) instead of a stale item, and the blocker keeps
// the change from reaching any slot on the box's change signals.
void Select(QComboBox* box, int index) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace

TChooseDlg::TChooseDlg(QWidget* parent, TChooseMenu& menu, TPlaySettings& settings,
                       TConfigValues& values)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FMenu(menu), FSettings(settings),
      FValues(values) {
    setObjectName("ChooseDlg");
    setWindowTitle("Choose jigsaw settings");
    setModal(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, MoneyGreen);
    setPalette(colours);
    setAutoFillBackground(true);

    // The item order of each list must match the index order of the menu's groups, because the
    // chosen index is passed straight to the menu's click handlers.
    NumCombo =
        List(this, "NumCombo", {"Use jigsaw setting", "Easy", "Medium", "Hard", "Custom..."});
    SizeCombo = List(this, "SizeCombo", {"Default", "Small", "Medium", "Large", "Custom..."});
    StyleCombo = List(this, "StyleCombo",
                      {"Use jigsaw setting", "Classic", "Blip", "Squares", "Stars", "Bubbles",
                       "Mixture", "Surprise!"});
    FunCombo =
        List(this, "FunCombo", {"Use jigsaw setting", "None", "Sparse", "Medium", "Dense", "All"});
    MysteryChk = new QCheckBox("Mystery mode", this);
    MysteryChk->setObjectName("MysteryChk");
    DemoBtn = new QPushButton("Demonstration!", this);
    DemoBtn->setObjectName("DemoBtn");
    DemoBtn->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow("Number of pieces:", NumCombo);
    form->addRow("Picture size:", SizeCombo);
    form->addRow("Piece style:", StyleCombo);
    form->addRow("Fun pieces:", FunCombo);
    auto* row = new QHBoxLayout;
    row->addWidget(MysteryChk);
    row->addStretch();
    row->addWidget(DemoBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(row);

    // activated fires only on the player's choice, not on setCurrentIndex, so ShowSettings
    // selecting an item does not loop back into the menu.
    connect(NumCombo, &QComboBox::activated, this, [this](int index) { NumComboChange(index); });
    // The size list is redisplayed after the click because a cancelled "Custom..." dialog makes
    // the menu reset the size to 0.
    connect(SizeCombo, &QComboBox::activated, this, [this](int index) {
        FMenu.ScaleClick(index);
        ShowSettings();
    });
    connect(StyleCombo, &QComboBox::activated, this,
            [this](int index) { FMenu.StyleClick(index); });
    connect(FunCombo, &QComboBox::activated, this, [this](int index) { FMenu.FunClick(index); });
    connect(MysteryChk, &QCheckBox::clicked, this, [this] { MysteryChkClick(); });
    // The button only triggers the menu's demonstration action, and only while that action is
    // enabled, so the two share one enablement.
    connect(DemoBtn, &QPushButton::clicked, this, [this] {
        if (FMenu.PrefDemo->isEnabled())
            FMenu.PrefDemo->trigger();
    });
}

void TChooseDlg::ShowSettings() {
    FShowing = true;
    // Items 1 to 4 get captions with their piece counts, item 4 using the custom number, so a
    // changed custom number shows here; item 0 keeps "Use jigsaw setting".
    for (int i = 1; i <= 4; ++i)
        NumCombo->setItemText(i, TChooseMenu::DifficultyCaption(i, FSettings.CustomNumber));
    Select(NumCombo, FSettings.OpenDifficulty);
    Select(SizeCombo, FSettings.OpenSize);
    Select(StyleCombo, FSettings.OpenStyle);
    Select(FunCombo, FSettings.OpenFunPieces);
    {
        // The blocker keeps setChecked from emitting to any listener while the box follows the
        // settings.
        const QSignalBlocker quiet(MysteryChk);
        MysteryChk->setChecked(FSettings.MysteryMode);
    }
    FShowing = false;
}

// "Custom..." asks for the number; cancelled, the list goes back to "Use
// jigsaw setting" (the menu's click does both and tells the control panel).
void TChooseDlg::NumComboChange(int index) {
    // A change made while the lists are being set is not a choice and must not reach the menu.
    if (FShowing)
        return;
    FMenu.DifficultyClick(index);
    ShowSettings();
}

void TChooseDlg::MysteryChkClick() {
    if (FShowing)
        return;
    if (FMenu.MysteryClick)
        FMenu.MysteryClick();
    ShowSettings();
}

void TChooseDlg::ShowBar() {
    ShowAt(QPoint(FValues.ChooseToolbarX, FValues.ChooseToolbarY));
}

void TChooseDlg::ShowAt(const QPoint& global) {
    FValues.ChooseToolbarOn = true;
    ShowSettings();
    DialogFit::Fit(*this);
    // The primary screen goes first in the list, then every other screen once.
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->geometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->geometry();
    // KeepReachable gets the frame rectangle at the wanted point and the screen rectangles; the
    // window moves to the top-left of the rectangle it returns, and that place is then stored so
    // the next ShowBar opens there.
    move(KeepReachable(QRect(global, frameGeometry().size()), screens).topLeft());
    FValues.ChooseToolbarX = x();
    FValues.ChooseToolbarY = y();
    show();
    raise();
}

// Fitting again on every show also covers shows that do not come through ShowAt.
void TChooseDlg::showEvent(QShowEvent* event) {
    DialogFit::Fit(*this);
    QDialog::showEvent(event);
}

// F1 is consumed here; every other key keeps the dialog's own handling, such as Escape closing it.
void TChooseDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Help::ShowHelp(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TChooseDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Moves while the window is hidden are not stored as its place.
    if (isVisible()) {
        FValues.ChooseToolbarX = x();
        FValues.ChooseToolbarY = y();
    }
}

// done on an already hidden window leaves ChooseToolbarOn set.
void TChooseDlg::done(int result) {
    if (isVisible())
        FValues.ChooseToolbarOn = false;
    QDialog::done(result);
}
