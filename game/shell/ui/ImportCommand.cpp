/*
 * Takes over the window's "Import" menu item and, when it is chosen, runs the jigsaw import dialog
 * over the jigsaws folder and the Wine prefixes that Import finds. This happens only while the
 * opening screen shows. The dialog gets the rebuild callback so it can refresh the opening screen.
 */
#include "game/shell/ui/ImportCommand.h"

#include "game/install/Import.h"
#include "game/install/ui/ImportDialogs.h"
#include "game/platform/Folders.h"
#include "game/shell/ui/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <utility>

TImportCommand::TImportCommand(QWidget* window, std::function<bool()> onOpeningScreen,
                               std::function<void()> rebuildOpeningScreen)
    : QObject(window), FWindow(window), FOnOpeningScreen(std::move(onOpeningScreen)),
      FRebuild(std::move(rebuildOpeningScreen)) {
    Item = ClaimItem(window, "Import");
    connect(Item, &QAction::triggered, this, [this] { ImportClick(); });
}

void TImportCommand::ImportClick() {
    // Outside the opening screen, only an information box appears and no dialog opens.
    if (!FOnOpeningScreen()) {
        QMessageBox::information(FWindow, QApplication::applicationDisplayName(),
                                 "You need to be in the opening screen to perform this function. "
                                 "Please return to that screen and try again.");
        return;
    }
    TImportJigsawsDlg dialog(Folders::JigsawsFolder(), Import::WinePrefixes(),
                             TImportPrompts::Boxes(), FWindow);
    dialog.RebuildTree = FRebuild;
    dialog.exec();
}
