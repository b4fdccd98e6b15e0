/*
 * Wires "Save As Gift..." to the jigsaw being played. The gift dialog is filled from the saved
 * settings, run, its choices are stored back, and the gift is exported into the documents folder's
 * "My Gifts". TGiftCommands owns the dialog and the gift show. It reads the board through the
 * board_ callback each time and leaves the writing to GiftExport. SaveAsGift drives ExportGift,
 * which needs an open board.
 */
#include "game/shell/ui/GiftCommands.h"

#include "game/shell/ui/GiftExport.h"

#include "game/board/Jigsaw.h"
#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"
#include "game/shell/Config.h"
#include "game/shell/ui/BoardMenus.h"
#include "game/shell/ui/GiftDlg.h"
#include "game/shell/ui/GiftShow.h"
#include "game/shell/ui/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <cassert>
#include <filesystem>

TGiftCommands::TGiftCommands(QWidget* window, std::function<TJigsaw*()> board,
                             const std::vector<TPieceTemplate>& templates)
    : window_(window), board_(std::move(board)), templates_(templates),
      dialog_(new TGiftDlg(window)), show_(new TGiftShow(window)) {
    // The gift player is looked for beside the game's own executable. WithSeparator keeps the
    // folder and the file name from running together.
    PlayerPath = Folders::WithSeparator(QCoreApplication::applicationDirPath().toStdString()) +
                 "tesserama-gift";
    ShowFolder = [](const std::string& folder) { Desktop::OpenLocalFile(folder); };
    // The supplied skin is preselected only when it is present, so a missing one leaves the edit
    // empty rather than naming a file that CheckInput would reject.
    const std::string skin = Folders::ProgramFolder() + "Skins/misc046.jpg";
    if (std::filesystem::is_regular_file(skin))
        dialog_->SkinEdit->setText(QString::fromStdString(skin));
}

TGiftCommands::~TGiftCommands() = default;

void TGiftCommands::ClaimItems(TBoardMenus& menus) {
    QAction* item = ClaimItem(window_, "FileSaveGiftItem");
    QObject::connect(item, &QAction::triggered, window_, [this] { SaveAsGift(); });
    menus.AddPlayItem(item);
}

void TGiftCommands::SaveAsGift() {
    // Does nothing unless a jigsaw is open and in play; in any other mode the command stays
    // silent.
    TJigsaw* board = board_ ? board_() : nullptr;
    if (!board || board->Mode() != TJigsaw::ModePlaying)
        return;
    if (Values) {
        // The error_code overload reports a bad or empty path as not a regular file instead of
        // throwing, so an unset skin falls back to the default.
        std::error_code ignored;
        const std::string& skin = Values->GiftSkinFile;
        dialog_->SkinEdit->setText(QString::fromStdString(
            std::filesystem::is_regular_file(skin, ignored) ? skin
                                                            : Config::DefaultGiftSkinFile()));
        dialog_->Email->setChecked(Values->EmailGift);
    }
    const bool accepted = dialog_->exec() == QDialog::Accepted;
    // Kept whether the gift is made or not.
    if (Values) {
        Values->GiftSkinFile = dialog_->SkinEdit->text().toStdString();
        Values->EmailGift = dialog_->Email->isChecked();
    }
    if (!accepted)
        return;
    const std::string folder = Folders::DocumentsFolder("My Gifts");
    // The folder is shown only when ExportGift returned a path, that is after the gift was written
    // and not after an error box.
    if (!ExportGift(folder).empty() && ShowFolder)
        ShowFolder(folder);
}

std::string TGiftCommands::ExportGift(const std::string& folder) {
    TJigsaw* board = board_ ? board_() : nullptr;
    assert(board);
    std::optional<TGiftRequest> request = GiftExport::RequestOf(*board, templates_);
    if (!request)
        return {};
    request->BoardColour = board->Info().BoardColour;
    request->PlayerPath = PlayerPath;
    request->OutputPath = Folders::WithSeparator(folder) + GiftFileName(request->JigsawPath);
    dialog_->FillRequest(*request);
    return GiftExport::WriteAndTell(*request);
}
