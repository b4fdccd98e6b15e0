/*
 * Gathers a gift request from the jigsaw file on disk and the game in play, then writes it and
 * reports the outcome. The caller goes on only with the output path that WriteAndTell returns.
 * Errors on either step are shown here, so callers need only test for an empty result.
 */
#include "game/shell/ui/GiftExport.h"

#include "game/board/Jigsaw.h"
#include "game/format/Days.h"
#include "game/format/JigsawReader.h"
#include "game/platform/Messages.h"

#include <QApplication>

namespace GiftExport {

std::optional<TGiftRequest> RequestOf(TJigsaw& board,
                                      const std::vector<TPieceTemplate>& templates) {
    TGiftRequest request;
    request.JigsawPath = board.JigsawPath();
    // The header read from disk supplies every field left untouched below; only the cut fields are
    // replaced, from the game as it was opened.
    if (TFileResult read = ReadJigsawHeader(request.JigsawPath, request.Header); !read.Ok()) {
        Messages::Show(TMsgKind::Error, read.Message);
        return std::nullopt;
    }
    const TJigsawHeader& open = board.Pieces().Header();
    TJigsawHeader& h = request.Header;
    h.Seed = open.Seed;
    h.PieceCount = open.PieceCount;
    h.Columns = open.Columns;
    h.Rows = open.Rows;
    h.Style = open.Style;
    h.Oddness = open.Oddness;
    h.FunPieces = open.FunPieces;
    h.Reserved1200 = open.Reserved1200; // the templates recorded for the cut
    request.Outlines = board.Open().Outlines();
    request.Rotation = board.Settings().Config.Rotation;
    request.Templates = templates;
    // The request is stamped with today's day count at the moment it is built.
    request.Now = DaysNow();
    return request;
}

std::string WriteAndTell(const TGiftRequest& request) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TFileResult written = WriteGiftFile(request);
    // The cursor is restored before either message box, so the box is not shown under the busy
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!written.Ok()) {
        Messages::Show(TMsgKind::Error, written.Message);
        return {};
    }
    Messages::Show(TMsgKind::Information, GiftSavedText(request.OutputPath));
    return request.OutputPath;
}

} // namespace GiftExport
