/*
 * Offers the create menu, opens the make-a-jigsaw dialog for a new or edited jigsaw, and edits a
 * jigsaw file's texts. The maker and its generate dialog exist only between Attach and Detach, so
 * every command first checks for the maker and for the opening-screen mode, then quietly does
 * nothing without them. The capture, wallpaper and picture-file commands, and EditJigsawClick with
 * its settings from the file, all put a picture in the maker and end in EnterMakingMode. From
 * there the generate dialog's Save runs the information dialog and FinishMaking, while its Cancel
 * goes straight to FinishMaking with no path, which only hides and stops things.
 */
#include "game/shell/ui/JigsawMaking.h"

#include "game/board/Jigsaw.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/making/JigsawMaker.h"
#include "game/making/ui/GenerateDlg.h"
#include "game/making/ui/NewDlg.h"
#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/platform/Product.h"
#include "game/platform/Wallpaper.h"
#include "game/shell/Config.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/ui/MainHost.h"
#include "game/shell/ui/PaintBox.h"
#include "game/shell/ui/PicFoldersDlg.h"

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <filesystem>

namespace {

// The title a picture file gives: its name up to the first ".".
std::string TitleOfFile(const std::string& path) {
    // Only the last part of the path counts, and it is cut at the first dot, so
    // "/pics/sea.view.jpg" gives "sea" and a name with no dot is kept whole.
    const std::string name = std::filesystem::path(path).filename().string();
    return name.substr(0, name.find('.'));
}

} // namespace

TJigsawMaking::TJigsawMaking(QMainWindow& window, TPaintBox& view, TMainHost& host,
                             TConfigValues& config, TPlaySettings& settings, TJigsawHeader& header)
    : window_(window), view_(view), host_(host), config_(config), settings_(settings),
      header_(header) {
    // The menu exists before any board, so the main window can hang it on its button from the
    // start.
    CreatePopupCreate();
}

TJigsawMaking::~TJigsawMaking() {
    Detach();
}

// Both dialogs are parented to the main window; the list tool's OnList is set on the new generate
// dialog, so CreateListTool must come after it.
void TJigsawMaking::Attach(TJigsaw& board, TPieceTemplates& templates) {
    board_ = &board;
    maker_ = std::make_unique<TJigsawMaker>(board, templates);
    generateDlg_ = new TGenerateDlg(*maker_, &window_);
    generateDlg_->OnSave = [this] { MakerSave(); };
    generateDlg_->OnCancel = [this] { FinishMaking({}); };
    newDlg_ = new TNewDlg(&window_);
    CreateListTool();
}

void TJigsawMaking::Detach() {
    // The maker is stopped while the dialog that drives it still exists, then the dialog goes,
    // then the maker.
    if (maker_)
        maker_->Stop();
    delete generateDlg_;
    generateDlg_ = nullptr;
    maker_.reset();
    board_ = nullptr;
}

void TJigsawMaking::CreatePopupCreate() {
    PopupCreate = new QMenu(&window_);
    PopupCreate->setObjectName("PopupCreate");
    PopupCreate->setToolTipsVisible(true); // the hint of a disabled item
    QAction* capture = PopupCreate->addAction("Create from screen capture");
    capture->setObjectName("CreateCaptureItem");
    // The window is the connection's context, so the item stops calling this object once the
    // window is gone.
    QObject::connect(capture, &QAction::triggered, &window_, [this] { CreateCaptureItemClick(); });
    QAction* wallpaper = PopupCreate->addAction("Create from current wallpaper");
    wallpaper->setObjectName("CreateWallpaper");
    QObject::connect(wallpaper, &QAction::triggered, &window_, [this] { CreateWallpaperClick(); });
    QMenu* import = PopupCreate->addMenu("Create from picture file");
    import->setObjectName("CreateImportItem");
    // Item 0 is the pictures folder; items 1..8 start blank and get their text and visibility from
    // UpdatePicItems below.
    for (int k = 0; k < int(PicItem.size()); ++k) {
        QAction* item = import->addAction(k == 0 ? "Look in Desktop pictures" : "");
        item->setObjectName(QString("PicItem%1").arg(k));
        QObject::connect(item, &QAction::triggered, &window_,
                         [this, k] { CreateImportItemClick(k); });
        PicItem[k] = item;
    }
    import->addSeparator();
    QAction* add = import->addAction("Add new place to look...");
    add->setObjectName("PicItemAdd");
    QObject::connect(add, &QAction::triggered, &window_, [this] { PicItemAddClick(); });
    UpdatePicItems();

    ChoosePictureFile = [this](const QString& folder, QString& file) {
        file = QFileDialog::getOpenFileName(
            &window_, "Open picture", folder,
            "Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp);;All files (*)");
        return !file.isEmpty();
    };
    CaptureScreen = [](QImage& screen) {
        QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary)
            return false;
        // Window id 0 grabs the whole primary screen; a null or empty image counts as a failed
        // capture.
        screen = primary->grabWindow(0).toImage();
        return !screen.isNull() && screen.width() > 0 && screen.height() > 0;
    };
}

void TJigsawMaking::UpdatePicItems() {
    for (int k = 1; k < int(PicItem.size()); ++k) {
        // Place k shows folder k-1, so PicFolders needs at least eight entries; item 0 keeps its
        // fixed text.
        const std::string& folder = config_.PicFolders[k - 1];
        PicItem[k]->setText("Look in " + QString::fromStdString(folder));
        PicItem[k]->setVisible(!folder.empty());
    }
}

void TJigsawMaking::UpdateWallpaperItem() {
    QAction* item = PopupCreate->findChild<QAction*>("CreateWallpaper");
    if (!item)
        return;
    // The item is checked each time the menu is about to be offered, as a wallpaper can be set or
    // removed between showings.
    const bool found = !Wallpaper::WallpaperFile().empty();
    item->setEnabled(found);
    const QString hint =
        found ? QString() : "No wallpaper picture can be read from this desktop's settings";
    item->setToolTip(hint);
    item->setStatusTip(hint);
}

void TJigsawMaking::CreateCaptureItemClick() {
    if (!maker_ || board_->Mode() != TJigsaw::ModeOpening || captureInProgress_)
        return;
    // The window gets out of the picture; showing it again must not set
    // anything up a second time.
    captureInProgress_ = true;
    // The main window is taken off the screen so it is not in the capture.
    window_.hide();
    QEventLoop wait;
    // A quarter second in a local event loop lets the window system actually remove the window
    // before the grab, while events are still processed.
    QTimer::singleShot(250, &wait, &QEventLoop::quit);
    wait.exec();
    QImage screen;
    const bool captured = CaptureScreen && CaptureScreen(screen);
    window_.show();
    captureInProgress_ = false;
    if (!captured) {
        Messages::Show(TMsgKind::Information, "I'm sorry, the screen capture failed.");
        return;
    }
    maker_->SetPicture(screen);
    // An empty path tells MakeJigsaw to use the picture just given to the maker.
    MakeJigsaw({}, "Untitled");
}

void TJigsawMaking::CreateWallpaperClick() {
    if (!maker_ || board_->Mode() != TJigsaw::ModeOpening)
        return;
    const std::string file = Wallpaper::WallpaperFile();
    if (file.empty()) {
        Messages::Show(TMsgKind::Information,
                       "That's odd, you don't appear to have a background (wallpaper) image set. "
                       "Please let me know if you actually do, as this may be a bug, thanks.");
        return;
    }
    // The wallpaper file is looked up again here, not trusted from the menu's state, since it may
    // have gone since the menu was built.
    MakeJigsaw(file, "Untitled");
}

void TJigsawMaking::CreateImportItemClick(int place) {
    if (!maker_ || board_->Mode() != TJigsaw::ModeOpening || place < 0 ||
        place >= int(PicItem.size()))
        return;
    // Place 0 opens in the system pictures folder; place 3, for example, opens in PicFolders[2].
    const QString folder = place == 0
                               ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                               : QString::fromStdString(config_.PicFolders[place - 1]);
    QString file;
    // A cancelled file dialog, or no dialog set, leaves everything as it was.
    if (!ChoosePictureFile || !ChoosePictureFile(folder, file))
        return;
    const std::string path = file.toStdString();
    MakeJigsaw(path, TitleOfFile(path));
}

// The places dialog edits all eight folders; its "..." buttons pick a
// picture with the same file dialog as "Create from picture file".
void TJigsawMaking::PicItemAddClick() {
    TPicFoldersDlg dialog(&window_);
    // The dialog's own picture chooser goes through ChoosePictureFile, so replacing that one hook
    // changes both.
    dialog.ChoosePictureFile = [this](const QString& folder, QString& file) {
        return ChoosePictureFile && ChoosePictureFile(folder, file);
    };
    // The item texts are refreshed only when the dialog was accepted and the folders may have
    // changed.
    if (dialog.Execute(config_.PicFolders))
        UpdatePicItems();
}

void TJigsawMaking::MakeJigsaw(const std::string& path, const std::string& title) {
    if (!maker_ || !Tree())
        return;
    // For a screen capture the path is empty, so the name is empty too.
    makingName_ = std::filesystem::path(path).filename().string();
    if (!path.empty()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            Messages::Show(TMsgKind::Error, "File " + path + " could not be found.");
            // The picture is cleared on a missing or unreadable file, so the HasPicture check
            // below stops, rather than cutting a picture left over from before.
            maker_->ClearPicture();
        } else {
            std::string problem;
            if (!maker_->LoadPicture(path, problem)) {
                Messages::Show(TMsgKind::Error, problem);
                maker_->ClearPicture();
            }
        }
    }
    // Without a picture there is nothing to cut: the opening screen stays.
    if (!maker_->HasPicture())
        return;
    const std::string folder =
        Tree()->CurrentFolder ? Tree()->CurrentFolder->Path() : Folders::JigsawsFolder();
    newDlg_->Prefill(title, folder, config_.CreatorName, "");
    header_.Title = title;
    header_.Creator = config_.CreatorName;
    header_.Notes.clear();
    // A new cut starts from fixed settings: 100 pieces, oddness 5 and no fun pieces; only the
    // style comes from the configuration.
    maker_->Count = 100;
    maker_->Oddness = 5;
    maker_->FunPieces = 0;
    // The saved style is held to 1..6, so a stored 9 gives style 6 and 0 gives style 1.
    maker_->Style = std::clamp(config_.PieceStyle, 1, 6);
    maker_->NewSeed();
    EnterMakingMode("Make a jigsaw");
}

void TJigsawMaking::CreateListTool() {
    // The yes/no question ignores its second argument; only a Yes answer counts as true.
    listTool_.Ask = [this](const std::string& text, bool) {
        return host_.Ask(text, TAskButtons::YesNo) == TAnswer::Yes;
    };
    listTool_.Show = [](const std::string& text) { Messages::Show(TMsgKind::Information, text); };
    listTool_.ChooseList = [this](std::string& path) {
        const QString chosen = QFileDialog::getSaveFileName(
            &window_, "jiglist.txt", QString::fromStdString(path), "Pack lists (*.txt)", nullptr,
            QFileDialog::DontConfirmOverwrite);
        path = chosen.toStdString();
        return !chosen.isEmpty();
    };
    generateDlg_->OnList = [this] {
        std::string folder = Tree() && Tree()->CurrentFolder ? Tree()->CurrentFolder->Path()
                                                             : Folders::JigsawsFolder();
        // A trailing slash is removed, so "/home/j/Jigsaws/" is passed as "/home/j/Jigsaws".
        if (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        // The list gets the maker's settings at the moment of the press, so changes made in the
        // dialog are included.
        listTool_.Press(folder, makingName_, maker_->Count, maker_->Oddness, maker_->Seed,
                        maker_->Style);
    };
}

void TJigsawMaking::EnterMakingMode(const QString& caption) {
    // The board is sized to the view, so the cut fits the space the player sees.
    settings_.Config.BoardWidth = view_.width();
    settings_.Config.BoardHeight = view_.height();
    // The view shows the board image the maker draws on, so the cut appears as it is made.
    view_.SetBoardImage(&board_->Trays().Drawing().BoardImage());
    maker_->SetSizeRule(TPictureSize::Original);
    maker_->Start(view_.width(), view_.height());
    // The rest of the window is switched to making before the dialog shows.
    if (MakingShown)
        MakingShown(true);
    view_.update();
    generateDlg_->setWindowTitle(caption);
    generateDlg_->SetMakerMode(settings_.DeveloperMode);
    generateDlg_->show();
    // Prepare runs only after the dialog is shown.
    generateDlg_->Prepare();
}

// The make-a-jigsaw dialog's OK: the information dialog names and saves the
// cut; cancelled, making goes on.
void TJigsawMaking::MakerSave() {
    // The information dialog is given the maker and the board's piece and creation texts to show
    // beside the title, creator and notes.
    newDlg_->SetMaker(maker_.get(), QString::fromStdString(board_->PiecesText()),
                      QString::fromStdString(board_->CreatedText()));
    newDlg_->SetInfoOnly(false);
    if (newDlg_->exec() == QDialog::Accepted) {
        config_.CreatorName = newDlg_->Creator();
        // The creator typed here is remembered as the default for the next jigsaw.
        FinishMaking(newDlg_->SavedPath());
        return;
    }
    // Cancelling the information dialog goes back to the cut, which continues where it was.
    generateDlg_->Resume();
}

void TJigsawMaking::FinishMaking(const std::string& savedPath) {
    generateDlg_->hide();
    maker_->Stop();
    // The picture is dropped in every case, so the next create command cannot reuse it.
    maker_->ClearPicture();
    window_.setWindowTitle(Product::Name);
    if (MakingShown)
        MakingShown(false);
    // Without a saved file (cancelled making) the opening screen is not rebuilt.
    if (savedPath.empty())
        return;
    // A jigsaw saved over an existing one has its thumbnail drawn again.
    if (TJigNode* node = Tree()->FindNodeOfPath(savedPath))
        node->ForgetThumbnail();
    if (RebuildOpeningScreen)
        RebuildOpeningScreen();
}

void TJigsawMaking::EditJigsawClick() {
    if (!Tree() || !maker_ || board_->Mode() != TJigsaw::ModeOpening)
        return;
    TJigNode* node = Tree()->CurrentNode;
    if (!node)
        return;
    // Editing works on the current node, so with several selected it would be unclear which one
    // the player meant.
    if (node->Parent && node->Parent->SelectedNodes().size() > 1) {
        Messages::Show(TMsgKind::Information,
                       "You have more than one jigsaw selected. Please select the one jigsaw "
                       "that you wish to edit and try again.");
        return;
    }
    // Recutting a started jigsaw would not match its saved progress, so only its texts can be
    // changed.
    if (node->Started()) {
        Messages::Show(TMsgKind::Information,
                       "This jigsaw has already been started so you can only edit the title and "
                       "description. If you want to redesign the pieces as well, please select "
                       "'Start Over' in the menu and try again.");
        EditJigsawInformation();
        return;
    }
    const std::string path = node->FullPath();
    TJigsawHeader header;
    // An unreadable or unplayable header ends the edit without a message.
    if (!ReadJigsawHeader(path, header).Ok() || !IsPlayable(header, settings_.DeveloperMode))
        return;
    if (header.MysteryMark == TJigsawHeader::MysteryValue) {
        Messages::Show(TMsgKind::Information, "This jigsaw was set to Mystery Mode by the person "
                                              "who sent it to you and can't be edited.");
        return;
    }
    TMyBitmap picture;
    const TFileResult read = ReadJigsawPicture(path, header, false, picture);
    if (!read.Ok()) {
        Messages::Show(TMsgKind::Error, read.Message);
        return;
    }
    // The window title names the jigsaw while it is being edited.
    window_.setWindowTitle(
        QString("%1 - %2").arg(QString::fromStdString(header.Title), Product::Name));
    const std::string folder = node->Parent ? node->Parent->Path() : Folders::JigsawsFolder();
    // Passing the file's path lets the information dialog treat the save as going to that jigsaw.
    newDlg_->Prefill(header.Title, folder, header.Creator, header.Notes, path);
    header_.Title = header.Title;
    header_.Creator = header.Creator;
    header_.Notes = header.Notes;
    maker_->SetPicture(picture);
    makingName_ = node->Name;
    // Count, oddness, fun pieces, style and seed come from the file, so the maker starts from the
    // jigsaw's own cut instead of a new seed.
    maker_->Count = header.PieceCount;
    maker_->Oddness = header.Oddness;
    maker_->FunPieces = header.FunPieces;
    maker_->Style = std::clamp<int>(header.Style, 1, 6);
    maker_->Seed = header.Seed;
    EnterMakingMode("Edit jigsaw");
}

// The jigsaw file's header and, for a started one, its saved game's are
// rewritten in place; the open jigsaw's shared header is put back as it was,
// with the new texts when it is that jigsaw's game.
void TJigsawMaking::EditJigsawInformation(TJigNode* edited) {
    if (!edited)
        edited = Tree() ? Tree()->CurrentNode : nullptr;
    if (!edited)
        return;
    TJigNode& node = *edited;
    const std::string path = node.FullPath();
    // A copy of the shared header is taken before the dialog runs.
    const TJigsawHeader kept = header_;
    TJigsawHeader header;
    if (!ReadJigsawHeader(path, header).Ok())
        return;
    newDlg_->Prefill(header.Title, {}, header.Creator, header.Notes, path);
    newDlg_->SetMaker(nullptr, {}, {});
    newDlg_->SetInfoOnly(true);
    const int result = newDlg_->exec();
    newDlg_->SetInfoOnly(false);
    // The shared header is put back whatever the answer, so a cancelled dialog changes nothing in
    // the open game.
    header_ = kept;
    if (result != TNewDlg::Yes)
        return;
    // Writes the dialog's texts into a header and its file; a failed write shows its message and
    // returns false.
    const auto update = [this](const std::string& file, TJigsawHeader& h) {
        h.Title = newDlg_->Title();
        h.Creator = newDlg_->Creator();
        h.Notes = newDlg_->Notes();
        const TFileResult written = UpdateJigsawHeader(file, h);
        if (!written.Ok())
            Messages::Show(TMsgKind::Error, written.Message);
        return written.Ok();
    };
    // When the jigsaw file cannot be written, its saved game, history and node are left alone.
    if (!update(path, header))
        return;
    // Only when this very file is being played does the open game take the new texts and window
    // title.
    if (board_ && board_->Mode() == TJigsaw::ModePlaying && board_->JigsawPath() == path) {
        header_.Title = header.Title;
        header_.Creator = header.Creator;
        header_.Notes = header.Notes;
        host_.SetJigsawTitle(header.Title);
    }
    if (AddToHistory)
        AddToHistory(path, header.Title);
    if (node.Started()) {
        TJigsawHeader progress;
        // The saved game's header is updated only when it can be read; its failure does not stop
        // the rest.
        if (ReadJigsawHeader(node.ProgressPath(), progress).Ok())
            update(node.ProgressPath(), progress);
    }
    node.Title = header.Title;
    node.ForgetThumbnail();
    // A refresh is requested so the opening screen rereads the node with its new title.
    if (Tree())
        Tree()->RefreshRequested = true;
    if (RedrawOpeningScreen)
        RedrawOpeningScreen();
}
