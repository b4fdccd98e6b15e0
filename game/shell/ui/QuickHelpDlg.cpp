/*
 * Builds a two-column grid of labels from the fixed group table: each group has a bold title
 * spanning both columns, followed by rows of control and action. Every label is stored with its
 * designed text in FDesigned, so FillTexts always starts from the placeholders and can be called
 * again with other choices. Execute fills the texts and then shows the dialog, and Texts reads the
 * labels back in the order they were made.
 */
#include "game/shell/ui/QuickHelpDlg.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct TLine {
    const char* Control;
    const char* Action;
};

struct TGroup {
    const char* Title;
    std::vector<TLine> Lines;
};

// A "%s" marks the action key; the band line has a second one for the way chunks are handled.
const TGroup Groups[] = {
    {"Mouse click over a piece:",
     {{"Left mouse", "Move piece"},
      {"Right mouse", "Piece popup menu"},
      {"Shift+left mouse", "Fetch neighbor"},
      {"Shift+right mouse", "Show neighbor"},
      {"%s+left mouse", "Rotate piece left"},
      {"%s+right mouse", "Rotate piece right"},
      {"%s+Shift+left mouse", "Solve this piece"},
      {"%s+Shift+right mouse", "Show piece solution"},
      {"Scroll wheel click", "Hold piece"},
      {"Scroll wheel rotate", "Rotate piece"}}},
    {"Mouse click over background:",
     {{"Left mouse", "Drag band to select pieces"},
      {"", "(hold %s to %s chunks)"},
      {"Right mouse", "Board popup menu"}}},
    {"Mouse click over ghost:",
     {{"Left mouse (hold 3 seconds)", "Move ghost around"},
      {"Right mouse", "Ghost popup menu"},
      {"%s+Shift+left mouse", "Fetch piece to ghost"},
      {"%s+Shift+right mouse", "Find piece to fit ghost"}}},
    {"Keyboard:",
     {{"F1", "Help"},
      {"Ctrl+F1", "Hint!"},
      {"F2", "Zoom picture"},
      {"F3", "Picture window"},
      {"F4", "Loupe window"},
      {"F5", "Ghost background"},
      {"F8", "Preferences"},
      {"Ctrl+Z", "Undo"},
      {"Ctrl+shift+Z", "Redo"}}},
};

} // namespace

TQuickHelpDlg::TQuickHelpDlg(QWidget* parent) : TSkinDialog(parent, 103) {
    setObjectName("QuickHelpDlg");
    setWindowTitle("Quick help - shortcuts");
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    int row = 0;
    // Captures row by reference, so each label lands on the row the loop has reached.
    const auto add = [this, grid, &row](const char* text, int column, int span) {
        auto* label = new QLabel(text, this);
        grid->addWidget(label, row, column, 1, span);
        FDesigned.emplace_back(label, QString(text));
        return label;
    };
    for (const TGroup& group : Groups) {
        // An empty 8-pixel row separates groups; the first group gets none.
        if (row > 0)
            grid->setRowMinimumHeight(row++, 8);
        QLabel* title = add(group.Title, 0, 2);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        ++row;
        for (const TLine& line : group.Lines) {
            // An empty control text still makes a label, so Texts holds an empty string in that
            // place.
            add(line.Control, 0, 1);
            add(line.Action, 1, 1);
            ++row;
        }
    }
    OKBtn = new QPushButton("Close", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    HelpBtn = new QPushButton("More...", this);
    HelpBtn->setObjectName("HelpBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Closes the quick help before HelpBtnClick runs.
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        accept();
        HelpBtnClick();
    });
}

void TQuickHelpDlg::FillTexts(bool actionKeyCtrl, bool bandInclude) {
    const QString key = actionKeyCtrl ? "Ctrl" : "Alt";
    const QString chunks = bandInclude ? "Include" : "Omit";
    for (auto& [label, designed] : FDesigned) {
        // The first blank is the action key; only the chunks line has a
        // second one.
        QString text = designed;
        // Example: "(hold %s to %s chunks)" with Alt and band omit becomes "(hold Alt to Omit
        // chunks)"; a text without "%s" stays as designed.
        qsizetype at = text.indexOf("%s");
        if (at >= 0) {
            text.replace(at, 2, key);
            // The second search starts past the inserted key, so text from the first replacement
            // is never searched again.
            at = text.indexOf("%s", at + key.size());
            if (at >= 0)
                text.replace(at, 2, chunks);
        }
        label->setText(text);
    }
}

void TQuickHelpDlg::Execute(bool actionKeyCtrl, bool bandInclude) {
    FillTexts(actionKeyCtrl, bandInclude);
    exec();
}

QStringList TQuickHelpDlg::Texts() const {
    QStringList texts;
    // Follows FDesigned: for each group the title, then the control before the action on each row.
    for (const auto& entry : FDesigned)
        texts << entry.first->text();
    return texts;
}
