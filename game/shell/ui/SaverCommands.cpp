/*
 * Adds a play-mode menu command that writes the open jigsaw as a screen saver gift. The export
 * builds a gift request from the board and templates, marks it as a screen saver, sets the player
 * and output paths, lets the gift dialog fill in its part, and hands the request to GiftExport.
 */
#include "game/shell/ui/SaverCommands.h"

#include "game/shell/ui/GiftExport.h"

#include "game/board/Jigsaw.h"
#include "game/platform/Folders.h"
#include "game/shell/ui/BoardMenus.h"
#include "game/shell/ui/GiftDlg.h"
#include "game/shell/ui/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <cassert>

TSaverCommands::TSaverCommands(QWidget* window, std::function<TJigsaw*()> board,
                               const TGiftDlg& dialog, const std::vector<TPieceTemplate>& templates)
    : window_(window), board_(std::move(board)), dialog_(dialog), templates_(templates) {
    // The player is looked for beside the running program.
    PlayerPath = Folders::WithSeparator(QCoreApplication::applicationDirPath().toStdString()) +
                 "tesserama-gift";
}

void TSaverCommands::ClaimItems(TBoardMenus& menus) {
    QAction* item = ClaimItem(window_, "FileSaveSaverItem");
    QObject::connect(item, &QAction::triggered, window_, [this] {
        TJigsaw* board = board_ ? board_() : nullptr;
        // The item does nothing unless a jigsaw is being played, which the assert in
        // ExportScreenSaver requires.
        if (board && board->Mode() == TJigsaw::ModePlaying)
            ExportScreenSaver();
    });
    menus.AddPlayItem(item);
}

// No dialog: the cut is the open game's, everything else the gift dialog's.
std::string TSaverCommands::ExportScreenSaver(const std::string& folder) {
    TJigsaw* board = board_ ? board_() : nullptr;
    assert(board && board->Mode() == TJigsaw::ModePlaying);
    std::optional<TGiftRequest> request = GiftExport::RequestOf(*board, templates_);
    // When the board yields no request, nothing is written and the path is empty.
    if (!request)
        return {};
    request->ScreenSaver = true;
    request->PlayerPath = PlayerPath;
    request->OutputPath =
        Folders::WithSeparator(folder.empty() ? Folders::DataFolder() : folder) + SaverName;
    dialog_.FillRequest(*request);
    return GiftExport::WriteAndTell(*request);
}
