/*
 * Runs the View menu's toggles and the floating picture views for the jigsaw being played. Each
 * command flips a flag in TConfigValues or TPlaySettings. Refresh then brings the menu checks and
 * the ghost brightness buttons in line with the flags, and ShowPictureWindow or ShowMagnifier
 * brings the windows in line. Every view finds the board through Playing(), so nothing shows
 * unless a board is in playing mode. Turning a picture on goes through MayShowPictures, which
 * refuses for a jigsaw its sender put in mystery mode and asks before leaving the player's own.
 */
#include "game/shell/ui/ViewCommands.h"

#include "game/board/BoardDrawing.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/platform/Messages.h"
#include "game/shell/Config.h"
#include "game/shell/ui/LensPanel.h"
#include "game/shell/ui/LoupeForm.h"
#include "game/shell/ui/MainHost.h"
#include "game/shell/ui/MainMenu.h"
#include "game/shell/ui/OverlayForm.h"
#include "game/shell/ui/SpeedBar.h"
#include "game/shell/ui/WindowLayout.h"
#include "game/shell/ui/ZoomForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

namespace {

constexpr const char* SenderMysteryText =
    "This jigsaw was set to Mystery Mode by the person who sent it to you and the preview "
    "pictures have been deliberately hidden!";
constexpr const char* LeaveMysteryQuestion =
    "You are in Mystery Mode and the picture is hidden!\n\nPress Yes to exit Mystery Mode and "
    "reveal the jigsaw.";

// A floating window at its stored place and size, brought back on screen
// when too little of it would show.
void PlaceWindow(QWidget* window, int x, int y, int width, int height) {
    // The stored size never goes below the window's minimum; a stored 50x40 with a 200x150 minimum
    // opens at 200x150. KeepOnScreen then pulls the frame back when too little of it would show.
    const QSize least = window->minimumSize();
    window->resize(std::max(width, least.width()), std::max(height, least.height()));
    window->move(x, y);
    TWindowLayout::KeepOnScreen(window);
}

} // namespace

TViewCommands::TViewCommands(QWidget* owner, TPlaySettings& settings, TConfigValues& values,
                             TMainHost& host, std::function<TJigsaw*()> board)
    : owner_(owner), settings_(settings), values_(values), host_(host), board_(std::move(board)) {
    // The loupe reads its image, pointer and ratio through callbacks each time it asks, so it
    // follows the current board and settings without being told. Closing it by hand clears the
    // Loupe setting and its check.
    loupe_ = new TLoupeForm(owner_);
    loupe_->Source = [this] { return BoardImage(); };
    loupe_->Mouse = [this] { return BoardMouse ? BoardMouse() : QPoint(); };
    loupe_->Ratio = [this] { return values_.LoupeRatio; };
    loupe_->OnClosed = [this] {
        values_.Loupe = false;
        Refresh();
    };
    overlay_ = new TOverlayForm(owner_);
    // A mystery board gives the picture window nothing to draw, even while the window is open.
    overlay_->Picture = [this]() -> const TMyBitmap* {
        TJigsaw* board = Playing();
        return board && !board->Mystery ? &board->BoardPicture() : nullptr;
    };
    overlay_->OnClosed = [this] {
        values_.Picture = false;
        Refresh();
    };
}

// The windows belong to the main window, which deletes them.
TViewCommands::~TViewCommands() = default;

QAction* TViewCommands::AddToggle(const char* name, const char* caption,
                                  std::function<void()> act) {
    QAction* item = ViewMenu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    // owner_ is the connection's context object, so the connection ends when owner_ is destroyed.
    QObject::connect(item, &QAction::triggered, owner_, std::move(act));
    return item;
}

void TViewCommands::AddMenu(QMenu* menu) {
    ViewMenu = menu;
    // The three bars share ToggleBar; each lambda binds its own setting by reference.
    Toolbar = AddToggle("Toolbar", "&Tool bar", [this] { ToggleBar(values_.Toolbar); });
    Statusbar = AddToggle("Statusbar", "&Status bar", [this] { ToggleBar(values_.Statusbar); });
    Traybar = AddToggle("Traybar", "T&ray bar", [this] { ToggleBar(values_.Traybar); });
    ViewMenu->addSeparator();
    Picture = AddToggle("Picture", "&Picture", [this] { PictureClick(); });
    Picture->setShortcut(QKeySequence(Qt::Key_F3));
    Loupe = AddToggle("Loupe", "&Loupe", [this] { LoupeClick(); });
    Loupe->setShortcut(QKeySequence(Qt::Key_F4));
    Ghostpicture = AddToggle("Ghostpicture", "&Ghost picture", [this] { GhostpictureClick(); });
    Ghostpicture->setShortcut(QKeySequence(Qt::Key_F5));
    Zoompicture = ViewMenu->addAction("&Zoom picture");
    Zoompicture->setObjectName("Zoompicture");
    Zoompicture->setShortcut(QKeySequence(Qt::Key_F2));
    QObject::connect(Zoompicture, &QAction::triggered, owner_, [this] { ZoompictureClick(); });
    Refresh();
}

void TViewCommands::AddButtons() {
    SameAsItem(owner_, ClaimButton(owner_, "SpeedPicture"), "Picture");
    SameAsItem(owner_, ClaimButton(owner_, "SpeedLoupe"), "Loupe");
    SameAsItem(owner_, ClaimButton(owner_, "SpeedGhost"), "Ghostpicture");
    SameAsItem(owner_, ClaimButton(owner_, "SpeedZoom"), "Zoompicture");
    SpeedGhostOn = ClaimButton(owner_, "SpeedGhostOn");
    SpeedGhostOff = ClaimButton(owner_, "SpeedGhostOff");
    // The brightness buttons have no menu items and call GhostBrightness directly.
    QObject::connect(SpeedGhostOn, &QAbstractButton::clicked, owner_,
                     [this] { GhostBrightness(+1); });
    QObject::connect(SpeedGhostOff, &QAbstractButton::clicked, owner_,
                     [this] { GhostBrightness(-1); });
    Refresh();
}

void TViewCommands::AttachLens(TLensPanel* lens) {
    lens_ = lens;
    lens_->Source = [this] { return BoardImage(); };
    lens_->Ratio = [this] { return values_.LoupeRatio; };
}

void TViewCommands::Refresh() {
    // The menu checks exist only after AddMenu; Toolbar stands in for all five toggles made there.
    if (Toolbar) {
        Toolbar->setChecked(values_.Toolbar);
        Statusbar->setChecked(values_.Statusbar);
        Traybar->setChecked(values_.Traybar);
        Picture->setChecked(values_.Picture);
        Loupe->setChecked(values_.Loupe);
    }
    TJigsaw* board = Playing();
    const bool ghost = GhostShown();
    if (Ghostpicture)
        Ghostpicture->setChecked(ghost);
    // A hidden ghost comes back with either button; a shown one stops at
    // the ends of its range.
    if (SpeedGhostOn) {
        const int value = settings_.GhostValue;
        // With the ghost shown at 10, SpeedGhostOn is disabled and SpeedGhostOff enabled; with the
        // ghost hidden, both are enabled at any value; with no played board, both are disabled.
        SpeedGhostOn->setEnabled(board && (!ghost || value < MaxGhostValue));
        SpeedGhostOff->setEnabled(board && (!ghost || value > MinGhostValue));
    }
}

// The ghost's item says whether it shows: mystery mode hides it without
// changing the player's setting for later games.
bool TViewCommands::GhostShown() const {
    const TJigsaw* board = Playing();
    // The ghost counts as shown only when the setting is on and neither the player's mystery mode
    // nor the board's own mystery flag hides it.
    return settings_.Config.Ghost && !settings_.MysteryMode && !(board && board->Mystery);
}

TJigsaw* TViewCommands::Playing() const {
    TJigsaw* board = board_();
    // A board in any mode other than playing counts as no board.
    return board && board->Mode() == TJigsaw::ModePlaying ? board : nullptr;
}

const TMyBitmap* TViewCommands::BoardImage() const {
    TJigsaw* board = Playing();
    return board ? &board->Trays().Drawing().BoardImage() : nullptr;
}

bool TViewCommands::SenderMystery() const {
    const TJigsaw* board = Playing();
    // The sender's mystery mode is read from the jigsaw's header mark, not from the player's
    // settings.
    return board && board->Pieces().Header().MysteryMark == TJigsawHeader::MysteryValue;
}

bool TViewCommands::MayShowPictures() {
    // The sender's mystery mode is checked first and only gets a message, never a question. The
    // player's own mode is left only on Yes, through LeaveMystery.
    if (SenderMystery()) {
        Messages::Show(TMsgKind::Information, SenderMysteryText);
        return false;
    }
    if (!settings_.MysteryMode)
        return true;
    if (host_.Ask(LeaveMysteryQuestion, TAskButtons::YesNo) != TAnswer::Yes)
        return false;
    if (LeaveMystery)
        LeaveMystery();
    return true;
}

void TViewCommands::ToggleBar(bool& setting) {
    // The check is refreshed before Relayout shows or hides the bar.
    setting = !setting;
    Refresh();
    if (Relayout)
        Relayout();
}

void TViewCommands::PictureClick() {
    const bool on = !values_.Picture;
    // Only turning the picture on can be refused; turning it off never asks. A checkable QAction
    // ticks itself when triggered, so Refresh puts the check back to the unchanged setting.
    if (on && !MayShowPictures()) {
        Refresh();
        return;
    }
    values_.Picture = on;
    Refresh();
    ShowPictureWindow();
}

void TViewCommands::ShowPictureWindow() {
    TJigsaw* board = Playing();
    // The window hides when no board is played, the item is unticked, or the board itself is in
    // mystery mode.
    if (!board || !values_.Picture || board->Mystery) {
        overlay_->hide();
        return;
    }
    overlay_->show();
    overlay_->raise();
    overlay_->Refresh();
}

void TViewCommands::LoupeClick() {
    values_.Loupe = !values_.Loupe;
    Refresh();
    ShowMagnifier();
}

void TViewCommands::ShowMagnifier() {
    // The lens is used when the MagLens preference is on and a lens is attached; otherwise the
    // loupe window is. Shown with a lens: the loupe hides and the lens opens at LensX/LensY, or
    // repaints if already open. Shown without a lens: the loupe shows. Not shown: both hide.
    const bool shown = Playing() && values_.Loupe;
    const bool lens = shown && values_.MagLens && lens_;
    if (lens_ && !lens)
        lens_->hide();
    if (!shown || lens)
        loupe_->hide();
    if (lens && !lens_->isVisible())
        lens_->ShowAt(QPoint(values_.LensX, values_.LensY));
    else if (lens)
        lens_->update();
    else if (shown)
        loupe_->show();
}

// The ghost goes on or off for this game and the ones after it; pieces
// placed on it stay where they lie.
void TViewCommands::GhostpictureClick() {
    // on is the opposite of what shows now, not of the setting. Under mystery mode the ghost is
    // hidden with its setting still on, so a click counts as turning it on and goes through
    // MayShowPictures.
    const bool on = !GhostShown();
    if (on && !MayShowPictures()) {
        Refresh();
        return;
    }
    // The setting is stored before the board check, so it holds for later games even with no board
    // played.
    settings_.Config.Ghost = on;
    Refresh();
    TJigsaw* board = Playing();
    if (!board)
        return;
    board->StopAssist();
    board->Trays().Mural().GhostPicture = on && !board->Mystery;
    board->Trays().Drawing().RenderBackground();
}

void TViewCommands::GhostBrightness(int step) {
    TJigsaw* board = Playing();
    if (!board || settings_.MysteryMode || SenderMystery())
        return;
    TMural& mural = board->Trays().Mural();
    // The first press of either button while the ghost is off only turns it on, at the value it
    // had.
    if (!settings_.Config.Ghost) {
        settings_.Config.Ghost = true;
    } else {
        // The step is clamped to 1..10; at 10, +1 gives 10 again, so only the checks refresh and
        // the board is not redrawn.
        const int value = std::clamp(settings_.GhostValue + step, MinGhostValue, MaxGhostValue);
        if (value == settings_.GhostValue) {
            Refresh();
            return;
        }
        settings_.GhostValue = value;
        mural.GhostValue = value;
    }
    Refresh();
    board->StopAssist();
    // The mural shows the ghost unless the board itself is a mystery one.
    mural.GhostPicture = !board->Mystery;
    board->Trays().Drawing().RenderBackground();
}

void TViewCommands::ZoompictureClick() {
    // The menu's zoom checks mystery mode first; ZoomPicture does not.
    if (!Playing() || !MayShowPictures())
        return;
    ZoomPicture(true);
}

void TViewCommands::ZoomPicture(bool stretch) {
    TJigsaw* board = Playing();
    if (!board)
        return;
    // The zoom form lives only for this call.
    TZoomForm zoom(owner_);
    zoom.Execute(*board, stretch);
}

void TViewCommands::ReadBounds() {
    // The lens only takes its position; its size is not stored.
    PlaceWindow(loupe_, values_.LoupeX, values_.LoupeY, values_.LoupeWidth, values_.LoupeHeight);
    PlaceWindow(overlay_, values_.OverlayX, values_.OverlayY, values_.OverlayWidth,
                values_.OverlayHeight);
    if (lens_)
        lens_->move(values_.LensX, values_.LensY);
}

void TViewCommands::StoreBounds() {
    // Places are stored whether or not the windows are showing.
    values_.LoupeX = loupe_->x();
    values_.LoupeY = loupe_->y();
    values_.LoupeWidth = loupe_->width();
    values_.LoupeHeight = loupe_->height();
    values_.OverlayX = overlay_->x();
    values_.OverlayY = overlay_->y();
    values_.OverlayWidth = overlay_->width();
    values_.OverlayHeight = overlay_->height();
    if (lens_) {
        values_.LensX = lens_->x();
        values_.LensY = lens_->y();
    }
}

void TViewCommands::GameOpened() {
    TJigsaw* board = Playing();
    if (!board)
        return;
    // Under either mystery mode the Picture setting is cleared before the views show, so the
    // picture window stays closed; the Loupe setting is kept.
    if (settings_.MysteryMode || board->Mystery)
        values_.Picture = false;
    Refresh();
    ShowPictureWindow();
    ShowMagnifier();
}

void TViewCommands::GameClosed() {
    // The settings are left alone, so the next GameOpened shows the same views again.
    overlay_->hide();
    loupe_->hide();
    if (lens_)
        lens_->hide();
    Refresh();
}

void TViewCommands::MysteryEntered() {
    // Only the picture window closes; the ghost's check goes off through Refresh, because
    // GhostShown is false under mystery mode. The magnifier is not touched.
    values_.Picture = false;
    overlay_->hide();
    Refresh();
}

void TViewCommands::BoardInvalidated(const TRect& r) {
    if (lens_)
        lens_->BoardChanged(r);
}

void TViewCommands::ViewResized() {
    if (lens_)
        lens_->ViewResized();
}
