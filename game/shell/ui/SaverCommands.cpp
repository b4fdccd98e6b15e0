#include "game/shell/ui/SaverCommands.h"

#include "game/board/GiftWriter.h"
#include "game/board/Jigsaw.h"
#include "game/format/Days.h"
#include "game/format/JigsawReader.h"
#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/shell/ui/BoardMenus.h"
#include "game/shell/ui/GiftDlg.h"
#include "game/shell/ui/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <cassert>

TSaverCommands::TSaverCommands(QWidget* window, std::function<TJigsaw*()> board,
                               const TGiftDlg& dialog, const std::vector<TPieceTemplate>& templates)
    : window_(window), board_(std::move(board)), dialog_(dialog), templates_(templates) {
    PlayerPath = Folders::WithSeparator(QCoreApplication::applicationDirPath().toStdString()) +
                 "tesserama-gift";
}

void TSaverCommands::ClaimItems(TBoardMenus& menus) {
    QAction* item = ClaimItem(window_, "FileSaveSaverItem");
    QObject::connect(item, &QAction::triggered, window_, [this] {
        TJigsaw* board = board_ ? board_() : nullptr;
        if (board && board->Mode() == TJigsaw::ModePlaying)
            ExportScreenSaver();
    });
    menus.AddPlayItem(item);
}

// No dialog: the cut is the open game's, everything else the gift dialog's.
std::string TSaverCommands::ExportScreenSaver(const std::string& folder) {
    TJigsaw* board = board_ ? board_() : nullptr;
    assert(board && board->Mode() == TJigsaw::ModePlaying);
    TGiftRequest request;
    request.JigsawPath = board->JigsawPath();
    if (TFileResult read = ReadJigsawHeader(request.JigsawPath, request.Header); !read.Ok()) {
        Messages::Show(TMsgKind::Error, read.Message);
        return {};
    }
    const TJigsawHeader& open = board->Pieces().Header();
    TJigsawHeader& h = request.Header;
    h.Seed = open.Seed;
    h.PieceCount = open.PieceCount;
    h.Columns = open.Columns;
    h.Rows = open.Rows;
    h.Style = open.Style;
    h.Oddness = open.Oddness;
    h.FunPieces = open.FunPieces;
    h.Reserved1200 = open.Reserved1200; // the templates recorded for the cut
    request.ScreenSaver = true;
    request.PlayerPath = PlayerPath;
    request.OutputPath =
        Folders::WithSeparator(folder.empty() ? Folders::DataFolder() : folder) + SaverName;
    request.Outlines = board->Open().Outlines();
    request.Rotation = board->Settings().Config.Rotation;
    request.Templates = templates_;
    request.Now = DaysNow();
    dialog_.FillRequest(request);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TFileResult written = WriteGiftFile(request);
    QApplication::restoreOverrideCursor();
    if (!written.Ok()) {
        Messages::Show(TMsgKind::Error, written.Message);
        return {};
    }
    Messages::Show(TMsgKind::Information, GiftSavedText(request.OutputPath));
    return request.OutputPath;
}
