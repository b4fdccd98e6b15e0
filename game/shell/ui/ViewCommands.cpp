#include "game/shell/ui/ViewCommands.h"

#include "game/board/Jigsaw.h"
#include "game/platform/Messages.h"
#include "game/shell/ui/MainHost.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr const char* SenderMystery =
    "This jigsaw was set to Mystery Mode by the person who sent it to you and the preview "
    "pictures have been deliberately hidden!";
constexpr const char* LeaveMysteryQuestion =
    "You are in Mystery Mode and the picture is hidden!\n\nPress Yes to exit Mystery Mode and "
    "reveal the jigsaw.";

} // namespace

TViewCommands::TViewCommands(QWidget* owner, TPlaySettings& settings, TMainHost& host,
                             std::function<TJigsaw*()> board)
    : owner_(owner), settings_(settings), host_(host), board_(std::move(board)) {}

void TViewCommands::AddMenu(QMenu* menu) {
    ViewMenu = menu;
    Ghostpicture = ViewMenu->addAction("&Ghost picture");
    Ghostpicture->setObjectName("Ghostpicture");
    Ghostpicture->setCheckable(true);
    Ghostpicture->setShortcut(QKeySequence(Qt::Key_F5));
    QObject::connect(Ghostpicture, &QAction::triggered, owner_, [this] { GhostpictureClick(); });
    Refresh();
}

void TViewCommands::Refresh() {
    if (Ghostpicture)
        Ghostpicture->setChecked(settings_.Config.Ghost);
}

bool TViewCommands::MayShowPictures() {
    TJigsaw* board = board_();
    const bool playing = board && board->Mode() == TJigsaw::ModePlaying;
    if (playing && board->Pieces().Header().MysteryMark == TJigsawHeader::MysteryValue) {
        Messages::Show(TMsgKind::Information, SenderMystery);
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

// The ghost goes on or off for this game and the ones after it; pieces
// placed on it stay where they lie.
void TViewCommands::GhostpictureClick() {
    const bool on = !settings_.Config.Ghost;
    if (on && !MayShowPictures()) {
        Refresh();
        return;
    }
    settings_.Config.Ghost = on;
    Refresh();
    TJigsaw* board = board_();
    if (!board || board->Mode() != TJigsaw::ModePlaying)
        return;
    board->StopAssist();
    board->Trays().Mural().GhostPicture = on && !board->Mystery;
    board->Trays().Drawing().RenderBackground();
}
