/*
 * Owns the main window's secondary dialogs and sends the window's events to them. The constructor
 * creates the choose toolbar and hooks the choose menu's SettingsShown so that a visible toolbar
 * mirrors the menu; the destructor removes the hook. ClaimItems creates the tips window and
 * connects the help items. StartShown, JigsawOpened, OpeningShown and ModeChanged then show or
 * hide the toolbar, the tips and "About this Jigsaw" according to the board's mode. Playing is the
 * common guard: it gives the board only while it is in playing mode.
 */
#include "game/shell/ui/DialogCommands.h"

#include "game/board/Jigsaw.h"
#include "game/shell/Config.h"
#include "game/shell/ui/AboutBox.h"
#include "game/shell/ui/AboutJigDlg.h"
#include "game/shell/ui/BoardMenus.h"
#include "game/shell/ui/ChooseDlg.h"
#include "game/shell/ui/ChooseMenu.h"
#include "game/shell/ui/MainMenu.h"
#include "game/shell/ui/QuickHelpDlg.h"
#include "game/shell/ui/TipDlg.h"

#include <QAction>
#include <QWidget>

TDialogCommands::TDialogCommands(QWidget* window, TConfigValues& values, TPlaySettings& settings,
                                 TChooseMenu& chooseMenu, std::function<TJigsaw*()> board)
    : window_(window), values_(values), settings_(settings), chooseMenu_(chooseMenu),
      board_(std::move(board)) {
    chooseBar_ = new TChooseDlg(window_, chooseMenu_, settings_, values_);
    // Only a visible toolbar refreshes its checks; a hidden one is left alone.
    chooseMenu_.SettingsShown = [this] {
        if (chooseBar_->isVisible())
            chooseBar_->ShowSettings();
    };
}

TDialogCommands::~TDialogCommands() {
    // The menu's hook captures this, so it is cleared here and the menu can never call into a
    // destroyed object.
    chooseMenu_.SettingsShown = nullptr;
}

void TDialogCommands::ClaimItems(TBoardMenus& menus) {
    QAction* moreTips = ClaimItem(window_, "MoreTips");
    // tips_ is created here, so before ClaimItems runs, ShowTips and OpeningShown skip it and
    // TipWindow must not be called.
    tips_ = new TTipDlg(window_, values_, moreTips);
    QObject::connect(moreTips, &QAction::triggered, window_, [this] { ShowTips(); });
    QObject::connect(ClaimItem(window_, "HelpQuickItem"), &QAction::triggered, window_,
                     [this] { ShowQuickHelp(); });
    QObject::connect(ClaimItem(window_, "HelpAboutItem"), &QAction::triggered, window_,
                     [this] { ShowAbout(); });
    aboutJigsaw_ = ClaimItem(window_, "HelpAboutJigItem");
    QObject::connect(aboutJigsaw_, &QAction::triggered, window_, [this] { ShowAboutJigsaw(); });
    menus.AddPlayItem(aboutJigsaw_);
    // The starting visibility follows the board now; ModeChanged keeps it in step afterwards.
    aboutJigsaw_->setVisible(Playing() != nullptr);
}

TJigsaw* TDialogCommands::Playing() const {
    // An empty board_ hook, a null board and any mode other than playing all give nullptr.
    TJigsaw* board = board_ ? board_() : nullptr;
    return board && board->Mode() == TJigsaw::ModePlaying ? board : nullptr;
}

void TDialogCommands::StartShown() {
    const TJigsaw* board = board_ ? board_() : nullptr;
    // The toolbar appears only if the board is on the opening screen when the splash goes.
    if (values_.ChooseToolbarOn && board && board->Mode() == TJigsaw::ModeOpening)
        chooseBar_->ShowBar();
}

// The tip comes up beside the game; the board keeps the keys, and the play
// clock (which runs while the main window is active) goes on.
void TDialogCommands::JigsawOpened() {
    if (!values_.TipDisplay)
        return;
    // Activity is read before the tip shows, because the tip may take the activation. If the main
    // window was active it is activated again, so the board keeps the keys and the play clock runs
    // on.
    const bool active = window_->isActiveWindow();
    ShowTips();
    if (active)
        window_->activateWindow();
}

void TDialogCommands::OpeningShown() {
    // A tip left open from the game is closed on the way back.
    if (tips_ && tips_->isVisible())
        tips_->close();
    if (values_.ChooseToolbarOn)
        chooseBar_->ShowBar();
}

// The toolbar belongs to the opening screen; it comes back there when it
// was left on.
void TDialogCommands::ModeChanged(TBoardMode mode) {
    // Any mode other than opening hides the toolbar; showing it again is left to OpeningShown.
    if (mode != TBoardMode::Opening)
        chooseBar_->hide();
    if (aboutJigsaw_)
        aboutJigsaw_->setVisible(mode == TBoardMode::Playing);
}

void TDialogCommands::ChooseClick(const QPoint& global) {
    if (values_.UseToolbarForChoose)
        chooseBar_->ShowAt(global);
    else
        chooseMenu_.Popup(global);
}

void TDialogCommands::ShowTips() {
    if (tips_)
        tips_->ShowTips();
}

void TDialogCommands::ShowQuickHelp() {
    TQuickHelpDlg dialog(window_);
    dialog.Execute(settings_.ActionKeyCtrl, settings_.BandInclude);
}

void TDialogCommands::ShowAbout() {
    TAboutBox dialog(window_);
    dialog.exec();
}

void TDialogCommands::ShowAboutJigsaw() {
    if (!Playing())
        return;
    TAboutJigDlg dialog(window_);
    // Read is a callback, so the dialog gets fresh information each time it calls it. Playing is
    // checked on every call, and if the game has ended an empty TInfo comes back.
    dialog.Read = [this] {
        TAboutJigDlg::TInfo info;
        // The game may have ended under the dialog (the end of the session).
        if (const TJigsaw* board = Playing()) {
            const TJigsawHeader& header = board->Pieces().Header();
            info.Title = QString::fromStdString(header.Title);
            info.Creator = QString::fromStdString(header.Creator);
            info.PiecesText = QString::fromStdString(board->PiecesText());
            info.CreatedText = QString::fromStdString(board->CreatedText());
            info.SolvedText = QString::fromStdString(board->SolvedText());
            info.Notes = QString::fromStdString(header.Notes);
        }
        return info;
    };
    dialog.EditInformation = [this] {
        // Edit is forwarded only when the hook is set and a game is still being played.
        if (EditPlayedInformation && Playing())
            EditPlayedInformation();
    };
    dialog.Execute();
}
