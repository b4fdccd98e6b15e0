/*
 * Builds the board's pop-up menus (play area, tray, tray icon, piece and board colour). Through
 * AddMainMenus it also adds the game's items to the main bar's tool, cheat and tray menus. Every
 * action reaches the board through Playing, which returns it only while the board is in playing
 * mode, and ModeChanged enables or disables all registered play items together. Popup and
 * PopupIcon store the clicked board point and tray number in menuX_, menuY_ and menuTray_ before
 * running a menu, and the actions and aboutToShow handlers read them from there. Enabling code
 * finds items by object name, so pop-up copies of a main-menu command carry different names.
 */
#include "game/shell/ui/BoardMenus.h"

#include "game/board/Jigsaw.h"
#include "game/pieces/PieceImages.h"
#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/shell/ui/MainMenu.h"
#include "game/shell/ui/TrayDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// The groups of the "T&rays" menu, in the order of their kind numbers.
const struct {
    // name is the item's object name and caption its menu text. An entry's index is the kind
    // number passed to TrayGroup, so reordering the entries changes what each item does.
    const char* name;
    const char* caption;
} TrayGroups[] = {
    {"ShowAllTrays", "Show &All Trays"},          {"ShowUsedTrays", "Show &Used Trays"},
    {"ShowUnusedTrays", "Show &Empty Trays"},     {"HideAllTrays", "Hide &All Trays"},
    {"HideUsedTrays", "Hide &Used Trays"},        {"HideUnusedTrays", "Hide &Empty Trays"},
    {"DeleteAllTrays", "Delete &All Trays"},      {"DeleteUsedTrays", "Delete &Used Trays"},
    {"DeleteUnusedTrays", "Delete &Empty Trays"},
};

// The "All pieces" item fetches TPieceKind::Loose, not TPieceKind::All; All is used only by the
// select-all tray item.
const struct {
    const char* name;
    const char* caption;
    TPieceKind kind;
} PieceKinds[] = {
    {"GetAllPieces", "&All pieces", TPieceKind::Loose},
    {"GetEdgePieces", "&Edge pieces", TPieceKind::Edge},
    {"GetMiddlePieces", "&Middle pieces", TPieceKind::Middle},
    {"GetFunPieces", "&Fun pieces", TPieceKind::Fun},
};

// Listed in menu order. In the board colour menu the Default entry is hidden and left out of the
// radio group, while the tray colour menus show all four entries.
const struct {
    const char* name;
    const char* caption;
    TTrayColour choice;
} ColourChoices[] = {
    {"Custom", "Custom...", TTrayColour::Custom},
    {"Matching", "Matching", TTrayColour::Matching},
    {"Contrasting", "Contrasting", TTrayColour::Contrasting},
    {"DefaultColor", "Default", TTrayColour::Default},
};

} // namespace

// ColorPopup must exist before BuildPlayMenu, which adds it as a submenu. The tray menu is built
// twice: once for the board, and once, with names ending in "1", for the tray icons. Finishing
// with the opening mode disables every play item; the undo items do not exist yet, so
// UpdateUndoItems returns at once.
TBoardMenus::TBoardMenus(QWidget* owner, std::function<TJigsaw*()> board)
    : owner_(owner), board_(std::move(board)) {
    runner_ = ModalMenuRunner();
    // The prompt text is ignored and the tray dialog is shown instead; its Execute result decides
    // whether RenameMenuTray applies the edited text.
    inputBox_ = [this](const QString&, QString& text) {
        TTrayDlg dialog(owner_);
        return dialog.Execute(text);
    };
    BuildColourMenu();
    BuildPlayMenu();
    PopupTray = new QMenu(owner_);
    PopupTray->setObjectName("PopupTray");
    BuildTrayMenu(PopupTray, "", false);
    PopupTrayIcon = new QMenu(owner_);
    PopupTrayIcon->setObjectName("PopupTrayIcon");
    BuildTrayMenu(PopupTrayIcon, "1", true);
    BuildPieceMenu();
    ModeChanged(TJigsaw::ModeOpening);
}

// A play command first ends any animation, so that it finds the board at
// rest; cheats queue behind one instead.
QAction* TBoardMenus::Item(QMenu* menu, const QString& name, const QString& caption,
                           std::function<void()> act, bool play) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    QObject::connect(item, &QAction::triggered, owner_, [this, play, act = std::move(act)] {
        // Outside play Playing gives null, so no assist is stopped, but act still runs; each act
        // checks for the board itself.
        if (TJigsaw* board = play ? Playing() : nullptr)
            board->StopAssist();
        act();
    });
    // Only play items follow the mode. Undo, Redo and Allow Cheating are made with play false and
    // keep their own enabled state.
    if (play)
        playItems_.push_back(item);
    return item;
}

QAction* TBoardMenus::CheatItem(QMenu* menu, const QString& name, const QString& caption,
                                std::function<void(TJigsaw&)> act) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    // A cheat runs only on a playing board and, unlike Item, leaves a running animation alone.
    QObject::connect(item, &QAction::triggered, owner_, [this, act = std::move(act)] {
        if (TJigsaw* board = Playing())
            act(*board);
    });
    playItems_.push_back(item);
    return item;
}

void TBoardMenus::BuildColourMenu() {
    ColorPopup = new QMenu("Board &Color", owner_);
    ColorPopup->setObjectName("ColorPopup");
    auto* group = new QActionGroup(ColorPopup);
    // Custom, Matching and Contrasting become radio items, since an action group is exclusive by
    // default. Default is created but hidden.
    for (const auto& c : ColourChoices) {
        QAction* item =
            Item(ColorPopup, c.name, c.caption, [this, c] { SetBoardColour(c.choice); });
        item->setCheckable(c.choice != TTrayColour::Default);
        item->setVisible(c.choice != TTrayColour::Default);
        if (item->isCheckable())
            group->addAction(item);
    }
    QObject::connect(ColorPopup, &QMenu::aboutToShow, owner_, [this] { CheckBoardColour(); });
}

namespace {

// Near: no channel differs by more than 2.
bool ColoursNear(TColor a, TColor b) {
    // Checks the three low bytes. For example, 0x102030 and 0x112231 differ by 1, 2 and 1 and are
    // near, while 0x102030 and 0x102034 differ by 4 in the lowest byte and are not. Any fourth
    // byte is ignored.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 2 || d < -2)
            return false;
    }
    return true;
}

} // namespace

// The radio item of the current colour is checked before the menu opens.
void TBoardMenus::CheckBoardColour() {
    TJigsaw* board = Playing();
    if (!board)
        return;
    const TColor colour = board->Trays().Mural().BoardColour();
    const TColor matching = TMural::AverageColour(board->Open().BoardPicture());
    // Matching is tested first, so a colour near both is shown as Matching. For a grey matching
    // colour 0x7F7F7F the contrast is 0x808080, one step away in each channel, and Matching wins.
    // A colour near neither is shown as Custom.
    const char* name = ColoursNear(colour, matching)              ? "Matching"
                       : ColoursNear(colour, 0xFFFFFF - matching) ? "Contrasting"
                                                                  : "Custom";
    if (QAction* item = ColorPopup->findChild<QAction*>(name))
        item->setChecked(true);
}

void TBoardMenus::BuildPlayMenu() {
    PopupPlay = new QMenu(owner_);
    PopupPlay->setObjectName("PopupPlay");
    // The "2" names keep these items apart from the tool menu's items for the same commands.
    Item(PopupPlay, "ArrangeAtEdge2", "Arrange at &Edge", [this] {
        if (TJigsaw* board = Playing())
            board->Trays().ArrangeEdge(board->Trays().Board());
    });
    Item(PopupPlay, "ArrangeInGrid2", "Arrange in &Grid", [this] {
        if (TJigsaw* board = Playing())
            board->Trays().ArrangeGrid(board->Trays().Board());
    });
    Item(PopupPlay, "Disarrange2", "&Disarrange", [this] {
        if (TJigsaw* board = Playing())
            board->Disarrange(board->Trays().Board());
    });
    Item(PopupPlay, "PieceSize1", "&Piece Size...", [this] {
        if (TJigsaw* board = Playing())
            board->EditPieceSize();
    });
    // The colour submenu object is shared, and its own aboutToShow handler sets the radio check
    // wherever it opens.
    QAction* colour = PopupPlay->addMenu(ColorPopup);
    colour->setObjectName("BoardColor");
    // menuX_ and menuY_ are the board point that Popup stored for this opening of the menu.
    Item(PopupPlay, "MoveGhost", "&Move ghost", [this] {
        if (TJigsaw* board = Playing())
            board->MoveGhost(menuX_, menuY_);
    });
    CheatItem(PopupPlay, "Hint2", "&Hint!", [](TJigsaw& b) { b.Hint(); });
    // Auto-Solve is a play item, not a cheat item, so it stops any animation first;
    // EnablePlayCheats still ties its enabled state to the cheating setting.
    Item(PopupPlay, "Solve1", "&Auto-Solve!", [this] {
        if (TJigsaw* board = Playing())
            board->AutoSolve();
    });
    CheatItem(PopupPlay, "FindPiece", "&Find piece!",
              [this](TJigsaw& b) { b.FindPieceAt(menuX_, menuY_); });
    CheatItem(PopupPlay, "FetchPiece", "Fe&tch piece!",
              [this](TJigsaw& b) { b.FetchPieceAt(menuX_, menuY_); });
    // The ghost commands need the mouse over the ghost picture, the point
    // commands a piece at home there that is not yet in place.
    QObject::connect(PopupPlay, &QMenu::aboutToShow, owner_, [this] { EnablePlayCheats(); });
}

void TBoardMenus::BuildTrayMenu(QMenu* menu, const QString& suffix, bool icon) {
    // The suffix keeps the icon menu's object names distinct from the board tray menu's, so each
    // menu's findChild finds its own items.
    const auto name = [suffix](const char* base) { return QString(base) + suffix; };
    // Wraps a plain function into an action that applies it to the tray the menu was opened on.
    const auto on = [this](void (*act)(TJigsaw&, TBox&)) {
        return [this, act] { OnMenuTray(act); };
    };
    Item(menu, name("TrayDropAll"), "D&rop all pieces",
         on([](TJigsaw& b, TBox& t) { b.Trays().DropAllPieces(t); }));
    QMenu* get = menu->addMenu("Get unsolved pieces");
    get->setObjectName(name("TrayGetPieces"));
    for (const auto& k : PieceKinds)
        Item(get, name(k.name), k.caption, [this, kind = k.kind] {
            OnMenuTray([kind](TJigsaw& b, TBox& t) { b.Trays().GetPieces(t, kind); });
        });
    Item(menu, name("TraySelectAll"), "Se&lect all pieces",
         on([](TJigsaw& b, TBox& t) { b.Pointer().SelectAllInTray(t, TPieceKind::All); }));
    menu->addSeparator();
    Item(menu, name("TrayDescription"), "&Tray Description...", [this] { RenameMenuTray(); });
    QMenu* colour = menu->addMenu("Tray &Color");
    colour->setObjectName(icon ? "TrayColor1" : "TrayColor");
    for (const auto& c : ColourChoices)
        Item(colour, name((std::string("Tray") + c.name).c_str()), c.caption,
             [this, choice = c.choice] {
                 OnMenuTray([choice](TJigsaw& b, TBox& t) { b.Trays().SetTrayColour(t, choice); });
             });
    menu->addSeparator();
    Item(menu, name("TrayArrangeGrid"), "Arrange in &Grid",
         on([](TJigsaw& b, TBox& t) { b.Trays().ArrangeGrid(t); }));
    Item(menu, name("TrayArrangeEdge"), "Arrange at &Edge",
         on([](TJigsaw& b, TBox& t) { b.Trays().ArrangeEdge(t); }));
    Item(menu, name("TrayDisarrange"), "D&isarrange Tray",
         on([](TJigsaw& b, TBox& t) { b.Disarrange(t); }));
    Item(menu, name("TraySendToBack"), "&Send Tray to Back",
         on([](TJigsaw& b, TBox& t) { b.Trays().SendToBack(t); }));
    menu->addSeparator();
    Item(menu, name("TrayHide"), "&Hide Tray",
         on([](TJigsaw& b, TBox& t) { b.Trays().ToggleTray(t); }));
    Item(menu, name("TrayDelete"), "&Delete Tray",
         on([](TJigsaw& b, TBox& t) { b.Trays().DeleteTrayCommand(t); }));
    // The icon's menu also serves closed trays: its toggle says which way.
    if (icon)
        QObject::connect(menu, &QMenu::aboutToShow, owner_, [this, menu, name] {
            const TBox* tray = MenuTray();
            if (QAction* hide = menu->findChild<QAction*>(name("TrayHide")))
                hide->setText(tray && !tray->Open ? "&Show Tray" : "&Hide Tray");
        });
}

void TBoardMenus::BuildPieceMenu() {
    PopupPiece = new QMenu(owner_);
    PopupPiece->setObjectName("PopupPiece");
    // Three quarter turns one way equal one quarter turn the other way, so left passes 3.
    rotateRight_ = Item(PopupPiece, "RotateRight", "Rotate &Right", [this] { TurnMenuPiece(1); });
    rotateLeft_ = Item(PopupPiece, "RotateLeft", "Rotate &Left", [this] { TurnMenuPiece(3); });
    Item(PopupPiece, "Unlock", "&Unlock", [this] {
        TJigsaw* board = Playing();
        if (TFormPiece* piece = board ? board->Pointer().MenuPiece() : nullptr)
            board->UnlockPiece(*piece);
    });
    Item(PopupPiece, "SendToBack", "&Send to Back", [this] { SendMenuPieceToBack(); });
    CheatItem(PopupPiece, "ShowNeighbor", "Show &Neighbor", [this](TJigsaw& b) {
        if (TFormPiece* piece = b.Pointer().MenuPiece())
            b.NeighbourCheat(*piece, menuX_, menuY_, false);
    });
    CheatItem(PopupPiece, "FetchNeighbor", "Fetch N&eighbor", [this](TJigsaw& b) {
        if (TFormPiece* piece = b.Pointer().MenuPiece())
            b.NeighbourCheat(*piece, menuX_, menuY_, true);
    });
    Item(PopupPiece, "RightWayUp2", "Right &Way Up!", [this] {
        TJigsaw* board = Playing();
        if (TFormPiece* piece = board ? board->Pointer().MenuPiece() : nullptr)
            board->TurnPieceUpright(*piece);
    });
    // Unlock acts on a joined piece, Right Way Up on a turned one while
    // cheating is allowed.
    QObject::connect(PopupPiece, &QMenu::aboutToShow, owner_, [this] {
        TJigsaw* board = Playing();
        TFormPiece* piece = board ? board->Pointer().MenuPiece() : nullptr;
        PopupPiece->findChild<QAction*>("Unlock")->setEnabled(
            piece && board->Pieces().ChunkSize(*piece) > 1);
        const bool cheating = board && board->Settings().Config.CheatingAllowed;
        PopupPiece->findChild<QAction*>("RightWayUp2")
            ->setEnabled(piece && piece->Rotation != 0 && cheating);
        // Neighbour cheats also need a neighbouring piece in the direction of the clicked point.
        const bool neighbour = piece && cheating &&
                               board->Pointer().NeighbourTowards(*piece, menuX_, menuY_) != nullptr;
        PopupPiece->findChild<QAction*>("ShowNeighbor")->setEnabled(neighbour);
        PopupPiece->findChild<QAction*>("FetchNeighbor")->setEnabled(neighbour);
        const bool ghost = piece && board->GhostCheatsAllowed(piece);
        // ShowSolution and SolvePiece are created below this handler, but they are looked up only
        // when the menu opens, by which time they exist.
        PopupPiece->findChild<QAction*>("ShowSolution")->setEnabled(ghost);
        PopupPiece->findChild<QAction*>("SolvePiece")->setEnabled(ghost);
    });
    CheatItem(PopupPiece, "ShowSolution", "Show S&olution", [](TJigsaw& b) {
        if (TFormPiece* piece = b.Pointer().MenuPiece())
            b.ShowSolution(*piece);
    });
    CheatItem(PopupPiece, "SolvePiece", "Sol&ve Piece", [](TJigsaw& b) {
        if (TFormPiece* piece = b.Pointer().MenuPiece())
            b.SolvePiece(*piece);
    });
    // Developer mode only: the piece's image as the game drew it.
    QAction* save = Item(PopupPiece, "SavePiece", "SavePiece", [this] { SaveMenuPiece(); });
    // A second aboutToShow handler; both handlers run on each opening.
    QObject::connect(PopupPiece, &QMenu::aboutToShow, owner_, [this, save] {
        TJigsaw* board = Playing();
        save->setVisible(board && board->Settings().DeveloperMode);
    });
}

// Appends items to the bar's existing menus rather than creating menus, so each call adds a full
// set of items. The tool items repeat the pop-up play commands under names without the "2".
void TBoardMenus::AddMainMenus(const TMainMenu& bar) {
    ToolMenu = bar.ToolMenu;
    Item(ToolMenu, "ArrangeAtEdge", "Arrange at &Edge", [this] {
        if (TJigsaw* board = Playing())
            board->Trays().ArrangeEdge(board->Trays().Board());
    });
    Item(ToolMenu, "ArrangeInGrid", "Arrange in &Grid", [this] {
        if (TJigsaw* board = Playing())
            board->Trays().ArrangeGrid(board->Trays().Board());
    });
    Item(ToolMenu, "Disarrange", "&Disarrange", [this] {
        if (TJigsaw* board = Playing())
            board->Disarrange(board->Trays().Board());
    });
    Item(ToolMenu, "PieceSize", "&Piece Size...", [this] {
        if (TJigsaw* board = Playing())
            board->EditPieceSize();
    });
    Item(ToolMenu, "Timelimit", "&Time limit...", [this] {
        if (TJigsaw* board = Playing())
            board->EditTimer();
    });
    ToolMenu->addSeparator();
    // Undo and Redo are made with play false, so their enabled state comes from UpdateUndoItems
    // rather than from the mode loop.
    undoItem_ = Item(
        ToolMenu, "UndoItem", "&Undo",
        [this] {
            if (TJigsaw* board = Playing())
                board->History().Undo();
        },
        false);
    undoItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Ctrl+Y as on the desktop the game comes from, Ctrl+Shift+Z as on Linux.
    redoItem_ = Item(
        ToolMenu, "RedoItem", "&Redo",
        [this] {
            if (TJigsaw* board = Playing())
                board->History().Redo();
        },
        false);
    redoItem_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    CheatMenu = bar.CheatMenu;
    allowCheating_ = Item(
        CheatMenu, "AllowCheating", "Allow &Cheating",
        [this] {
            // By the time triggered fires, Qt has already flipped the check, so isChecked is the
            // new setting. Without a callback the check changes but nothing else happens.
            if (AllowCheating)
                AllowCheating(allowCheating_->isChecked());
        },
        false);
    allowCheating_->setCheckable(true);
    CheatMenu->addSeparator();
    CheatItem(CheatMenu, "Hint1", "&Hint!", [](TJigsaw& b) {
        b.Hint();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    Item(CheatMenu, "RightWayUp1", "&Right Way Up!", [this] {
        if (TJigsaw* board = Playing())
            board->RightWayUp();
    });
    Item(CheatMenu, "Solve2", "&Auto-Solve!", [this] {
        if (TJigsaw* board = Playing())
            board->AutoSolve();
    });
    // Each time the menu opens, the cheat items are enabled by the cheating setting; as play items
    // they are also disabled outside play by ModeChanged.
    QObject::connect(CheatMenu, &QMenu::aboutToShow, owner_, [this] { EnableCheats(); });

    TrayMenu = bar.TrayMenu;
    Item(TrayMenu, "NewTray", "&New Tray", [this] {
        if (TJigsaw* board = Playing()) {
            board->Trays().NewTray(true);
            board->Host().TraysChanged();
        }
    });
    TrayMenu->addSeparator();
    // Kinds 0 to 8 index TrayGroups, and the separators before 3 and 6 split the show, hide and
    // delete groups.
    for (int kind = 0; kind < 9; ++kind) {
        if (kind == 3 || kind == 6)
            TrayMenu->addSeparator();
        QAction* item =
            Item(TrayMenu, TrayGroups[kind].name, TrayGroups[kind].caption, [this, kind] {
                if (TJigsaw* board = Playing()) {
                    board->Trays().TrayGroup(kind);
                    board->Host().TraysChanged();
                }
            });
        // The kind is also kept as the action's data.
        item->setData(kind);
    }
    // Brings the new play items and the undo captions into line with the board's present mode.
    ModeChanged(Playing() ? TJigsaw::ModePlaying : TJigsaw::ModeOpening);
}

void TBoardMenus::AddPlayItem(QAction* item) {
    playItems_.push_back(item);
    // An item added late is set at once for the current mode and then follows later mode changes.
    item->setEnabled(Playing() != nullptr);
}

void TBoardMenus::ModeChanged(TBoardMode mode) {
    // Play items are enabled only in playing mode; the aboutToShow handlers may narrow this
    // further when a menu opens.
    for (QAction* item : playItems_)
        item->setEnabled(mode == TJigsaw::ModePlaying);
    UpdateUndoItems();
}

void TBoardMenus::SetCheatingAllowed(bool on) {
    if (allowCheating_)
        allowCheating_->setChecked(on);
}

void TBoardMenus::UpdateUndoItems() {
    // Before AddMainMenus there are no undo items to update.
    if (!undoItem_)
        return;
    TJigsaw* board = Playing();
    const QString undo = board ? QString::fromStdString(board->History().UndoCaption()) : "";
    const QString redo = board ? QString::fromStdString(board->History().RedoCaption()) : "";
    // A step's name when there is one, the plain command otherwise.
    undoItem_->setText(undo.isEmpty() ? "&Undo" : undo);
    undoItem_->setEnabled(!undo.isEmpty());
    redoItem_->setText(redo.isEmpty() ? "&Redo" : redo);
    redoItem_->setEnabled(!redo.isEmpty());
}

void TBoardMenus::EnablePlayCheats() {
    TJigsaw* board = Playing();
    const bool cheating = board && board->Settings().Config.CheatingAllowed;
    const bool onGhost = board && board->OnGhost(menuX_, menuY_);
    // A home piece is looked up only when the point is over the ghost picture.
    TFormPiece* home = onGhost ? board->PieceHomeAt(menuX_, menuY_) : nullptr;
    const bool homeCheat = home && board->GhostCheatsAllowed(home);
    PopupPlay->findChild<QAction*>("MoveGhost")->setEnabled(onGhost);
    PopupPlay->findChild<QAction*>("FindPiece")->setEnabled(homeCheat);
    PopupPlay->findChild<QAction*>("FetchPiece")->setEnabled(homeCheat);
    PopupPlay->findChild<QAction*>("Hint2")->setEnabled(cheating);
    PopupPlay->findChild<QAction*>("Solve1")->setEnabled(cheating);
}

void TBoardMenus::EnableCheats() {
    TJigsaw* board = Playing();
    const bool cheating = board && board->Settings().Config.CheatingAllowed;
    // Hint, Right Way Up and Auto-Solve in the main bar follow the cheating setting alone.
    for (const char* name : {"Hint1", "RightWayUp1", "Solve2"})
        CheatMenu->findChild<QAction*>(name)->setEnabled(cheating);
}

TJigsaw* TBoardMenus::Playing() const {
    // Null when no board callback was given, when the callback gives no board, or when the board
    // is not in playing mode.
    TJigsaw* board = board_ ? board_() : nullptr;
    return board && board->Mode() == TJigsaw::ModePlaying ? board : nullptr;
}

TBox* TBoardMenus::MenuTray() const {
    TJigsaw* board = Playing();
    // Popup and PopupIcon set menuTray_ for the length of a run and reset it to -1 afterwards, so
    // outside a run no tray is found.
    if (!board || menuTray_ <= 0)
        return nullptr;
    return board->Trays().FindTray(menuTray_);
}

void TBoardMenus::OnMenuTray(const std::function<void(TJigsaw&, TBox&)>& act) {
    TBox* tray = MenuTray();
    if (!tray)
        return;
    // MenuTray returns a tray only when Playing gave a board, so the board is there and the tray
    // belongs to it.
    TJigsaw& board = *Playing();
    act(board, *tray);
    // Names, contents and the tray list show on the tray bar.
    board.Host().TraysChanged();
}

void TBoardMenus::Run(QMenu* menu, const QPoint& global) {
    // With no runner set, no menu is shown.
    if (runner_)
        runner_(menu, global);
}

void TBoardMenus::Popup(TBoardMenu menu, int32_t x, int32_t y, const QPoint& global) {
    TJigsaw* board = Playing();
    if (!board)
        return;
    // Stored before the menu runs, since the actions and enabling handlers read the point from
    // here.
    menuX_ = x;
    menuY_ = y;
    switch (menu) {
    case TBoardMenu::Play:
        Run(PopupPlay, global);
        break;
    case TBoardMenu::Tray:
        // Only a positive tray number at the point runs the tray menu.
        menuTray_ = board->Trays().TrayAt(x, y).Number;
        if (menuTray_ > 0)
            Run(PopupTray, global);
        // Reset once Run returns, so a tray action that arrives later finds no menu tray.
        menuTray_ = -1;
        break;
    case TBoardMenu::Piece: {
        const bool rotation = board->Settings().Config.Rotation;
        // Turning is offered only when the play settings allow rotation, which is checked on every
        // opening.
        rotateRight_->setEnabled(rotation);
        rotateLeft_->setEnabled(rotation);
        Run(PopupPiece, global);
        // The piece floated only while its menu was open.
        TJigsaw* after = Playing();
        if (after && after->Pointer().MenuPiece())
            after->Pointer().CancelMove();
        break;
    }
    default:
        // The opening screen's menus are its own.
        break;
    }
}

void TBoardMenus::PopupIcon(int32_t tray, const QPoint& global) {
    if (!Playing())
        return;
    // The tray number comes from the icon itself rather than from a board point, and it is cleared
    // again after the run.
    menuTray_ = tray;
    Run(PopupTrayIcon, global);
    menuTray_ = -1;
}

void TBoardMenus::TurnMenuPiece(int quarterTurns) {
    TJigsaw* board = Playing();
    TFormPiece* piece = board ? board->Pointer().MenuPiece() : nullptr;
    // Nothing happens without a menu piece or when rotation is off, even though the item was
    // triggered.
    if (!piece || !board->Settings().Config.Rotation)
        return;
    // Recorded before the turn, so the undo step holds the pieces as they were.
    board->Trays().RecordUndo("rotate pieces");
    board->Pointer().TurnPieces(*piece, quarterTurns, true);
}

void TBoardMenus::SaveMenuPiece() {
    TJigsaw* board = Playing();
    TFormPiece* piece = board ? board->Pointer().MenuPiece() : nullptr;
    if (!piece)
        return;
    // Copies the piece's cell from the atlas into a cleared bitmap of the cell's size and saves it
    // as piece.png in the data folder, replacing any earlier file; a failed save shows an error.
    const TPieceImages& images = board->Open().Images();
    const TRect cell = images.CellRect(*piece);
    TMyBitmap image;
    image.SetSize(cell.Width(), cell.Height());
    image.Clear();
    image.Blit(image.BoundsRect(), images.Atlas(), cell, TBlitMode::Copy);
    const std::string path = Folders::DataFolder() + "piece.png";
    if (!image.ToImage().save(QString::fromStdString(path)))
        Messages::Show(TMsgKind::Error, "Could not save " + path);
}

void TBoardMenus::SendMenuPieceToBack() {
    TJigsaw* board = Playing();
    TFormPiece* piece = board ? board->Pointer().MenuPiece() : nullptr;
    if (!piece)
        return;
    // After the chunk is sent to the back, its tray (when it is in one) is sorted again, the trays
    // are marked modified and the whole board is redrawn.
    board->Pieces().SendChunkToBack(*piece);
    if (TBox* tray = board->Trays().FindTray(piece->Tray))
        board->Trays().SortTray(*tray);
    board->Trays().SetModified(true);
    RedrawBoard(*board);
}

void TBoardMenus::RenameMenuTray() {
    TBox* tray = MenuTray();
    if (!tray)
        return;
    QString text = QString::fromStdString(tray->Name);
    // The box opens with the current name, and the tray is renamed only when the box returns true.
    if (inputBox_ && inputBox_(QString("Description of tray %1:").arg(tray->Number), text))
        Playing()->Trays().RenameTray(*tray, text.toStdString());
}

void TBoardMenus::SetBoardColour(TTrayColour choice) {
    TJigsaw* board = Playing();
    if (!board)
        return;
    TMural& mural = board->Trays().Mural();
    TColor colour = mural.BoardColour();
    const TPlaySettings& settings = board->Settings();
    // how starts from the play settings' background colour; only its method is changed below.
    TBoardColourChoice how{settings.BackgroundColor, true, 0};
    switch (choice) {
    case TTrayColour::Custom:
        // Cancelling the colour dialog leaves the board colour as it was.
        if (!board->Host().ChooseColour(colour))
            return;
        break;
    case TTrayColour::Matching:
    case TTrayColour::Contrasting:
        // The mural is asked for a start colour with method 1 for Matching and 2 for Contrasting.
        how.Method = choice == TTrayColour::Matching ? 1 : 2;
        colour = mural.StartColour(how, board->Info().BoardColour, board->Open().BoardPicture());
        break;
    default:
        // Default, and any other choice, falls back to the jigsaw's stored board colour.
        colour = board->Info().BoardColour;
        break;
    }
    mural.SetBoardColour(colour);
    // The background is composed again at the board's size.
    board->LayoutPlayArea(mural.Width(), mural.Height());
}

void TBoardMenus::RedrawBoard(TJigsaw& board) {
    // Redraws the whole bounds of the board tray.
    board.Trays().Drawing().RedrawRect(board.Trays().Board().BoundsRect());
}
