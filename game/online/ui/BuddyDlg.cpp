/*
 * Lets the player pick, add, change or remove the buddies kept in a TBuddies. Fill rebuilds the
 * rows from FBuddies.Lines() after every change and resets the buttons, and typing in the search
 * box selects matching rows. Return, Enter or a double click accepts the dialog only when exactly
 * one row is selected; Chosen then gives that row's user name. FBuddies is held by reference, so
 * the list must outlive the dialog.
 */
#include "game/online/ui/BuddyDlg.h"

#include "game/online/Buddies.h"
#include "game/online/ui/BuddyEditDlg.h"
#include "game/online/ui/MailUi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

using namespace MailUi;

TBuddyDlg::TBuddyDlg(TBuddies& buddies, const QString& search, QWidget* parent)
    : TSkinDialog(parent, 4406), FBuddies(buddies) {
    setObjectName("BuddyDlg");
    setWindowTitle("My jigsaw buddies");
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    // Column 0 is empty and hidden. The user name is column 1 and the full name column 2, which
    // Chosen and the button handlers read by index.
    ListView1->setHeaderLabels({"", "User name", "Full name"});
    ListView1->setColumnHidden(0, true);
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    SearchEdit = Edit(this, "SearchEdit", 50);
    AddBuddyBtn = new QPushButton("New", this);
    AddBuddyBtn->setObjectName("AddBuddyBtn");
    EditBuddyBtn = new QPushButton("Edit", this);
    EditBuddyBtn->setObjectName("EditBuddyBtn");
    DeleteBuddyBtn = new QPushButton("Delete", this);
    DeleteBuddyBtn->setObjectName("DeleteBuddyBtn");
    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");

    auto* side = new QVBoxLayout;
    side->addWidget(AddBuddyBtn);
    side->addWidget(EditBuddyBtn);
    side->addWidget(DeleteBuddyBtn);
    side->addStretch();
    side->addWidget(OkBtn);
    side->addWidget(HelpBtn);
    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel("Start typing a name or select it:", this));
    list->addWidget(SearchEdit);
    list->addWidget(ListView1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(list);
    layout->addLayout(side);

    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChange(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { CloseIfOne(); });
    connect(AddBuddyBtn, &QPushButton::clicked, this, [this] { AddBuddyBtnClick(); });
    connect(EditBuddyBtn, &QPushButton::clicked, this, [this] { EditBuddyBtnClick(); });
    connect(DeleteBuddyBtn, &QPushButton::clicked, this, [this] { DeleteBuddyBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    // Both the list and the search box are filtered, so Return in either one closes the dialog.
    ListView1->installEventFilter(this);
    SearchEdit->installEventFilter(this);
    // The rows must exist before the search runs. The explicit call covers a search text that
    // setText leaves unchanged, in which case no textChanged signal comes.
    Fill();
    SearchEdit->setText(search);
    SearchEditChange();
}

void TBuddyDlg::Fill() {
    ListView1->clear();
    const QIcon favourite = style()->standardIcon(QStyle::SP_DialogYesButton);
    for (const std::string& line : FBuddies.Lines()) {
        auto* row = new QTreeWidgetItem(ListView1,
                                        {"", Q(TBuddies::UserOf(line)), Q(TBuddies::NameOf(line))});
        row->setIcon(1, favourite);
    }
    // A rebuilt list has no selection, so Edit and Delete start disabled.
    SelectionChanged();
}

void TBuddyDlg::SelectionChanged() {
    const bool one = ListView1->selectedItems().size() == 1;
    EditBuddyBtn->setEnabled(one);
    DeleteBuddyBtn->setEnabled(one);
}

std::string TBuddyDlg::Chosen() const {
    const auto rows = ListView1->selectedItems();
    // Empty unless exactly one row is selected.
    return rows.size() == 1 ? S(rows[0]->text(1)) : std::string();
}

void TBuddyDlg::SearchEditChange() {
    // Earlier matches are cleared first, so an empty search leaves nothing selected.
    ListView1->clearSelection();
    const QString typed = SearchEdit->text();
    if (typed.isEmpty())
        return;
    // Each match is selected in turn; the last one in list order stays.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        // This is a case-insensitive prefix match on either name. Typing "an" over "Andy", "Bob"
        // with the full name "Anna Bell", and "Carl" selects Andy, then Bob, and Bob stays
        // selected.
        if (row->text(1).startsWith(typed, Qt::CaseInsensitive) ||
            row->text(2).startsWith(typed, Qt::CaseInsensitive)) {
            ListView1->setCurrentItem(row);
            ListView1->scrollToItem(row);
        }
    }
}

void TBuddyDlg::AddBuddyBtnClick() {
    // Empty names open the editor for a new buddy; the list is rebuilt only when the editor is
    // accepted.
    TBuddyEditDlg add(FBuddies, "", "", this);
    if (add.exec() == QDialog::Accepted)
        Fill();
}

void TBuddyDlg::EditBuddyBtnClick() {
    const auto rows = ListView1->selectedItems();
    if (rows.size() != 1)
        return;
    TBuddyEditDlg edit(FBuddies, S(rows[0]->text(1)), S(rows[0]->text(2)), this);
    if (edit.exec() == QDialog::Accepted)
        Fill();
}

void TBuddyDlg::DeleteBuddyBtnClick() {
    const auto rows = ListView1->selectedItems();
    if (rows.size() != 1)
        return;
    const QString user = rows[0]->text(1), name = rows[0]->text(2);
    if (!ConfirmWarning(
            this, QString("Are you sure you wish to remove %1 (%2) from your list of buddies?")
                      .arg(user, name)))
        return;
    // Both the user name and the full name are passed to Remove.
    FBuddies.Remove(S(user), S(name));
    Fill();
}

void TBuddyDlg::CloseIfOne() {
    if (ListView1->selectedItems().size() == 1)
        accept();
}

bool TBuddyDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CloseIfOne();
            // Return and Enter are consumed even when no single row is selected, so the key goes
            // no further.
            return true;
        }
    }
    return TSkinDialog::eventFilter(watched, event);
}
