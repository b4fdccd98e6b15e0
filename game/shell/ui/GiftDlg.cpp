/*
 * Builds the gift dialog: two message boxes with font, background colour and alignment controls,
 * music and skin file pickers, and the mystery and e-mail check boxes. OK goes through accept,
 * which closes the dialog only when CheckInput finds the files present and no web link in either
 * message. FillRequest then turns each message's looks into the trailer's terms with FontOf and
 * GiftColourText. The widgets are public and kept between gifts, so the caller can preload and
 * read them around exec.
 */
#include "game/shell/ui/GiftDlg.h"

#include "game/platform/Folders.h"
#include "game/platform/Help.h"
#include "game/platform/Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Each message is cut to this many characters as it is typed or pasted.
constexpr int MemoLimit = 1024;
constexpr int HelpTopic = 3700;
constexpr int TermsTopic = 321;

// Alignment ids as the trailer numbers them.
constexpr int AlignLeft = 0, AlignRight = 1, AlignCentre = 2;

void LimitLength(QPlainTextEdit* memo) {
    // Setting the shortened text raises textChanged again, but the text is then within the limit,
    // so the handler stops after one pass. The cursor is put at the end after the text is
    // replaced.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString text = memo->toPlainText();
        if (text.size() > MemoLimit) {
            memo->setPlainText(text.left(MemoLimit));
            memo->moveCursor(QTextCursor::End);
        }
    });
}

void SetAlignment(QPlainTextEdit* memo, int id) {
    // Any id other than left or right gives centre, as GiftAlignment does when the message is read
    // back.
    const Qt::Alignment a = id == AlignLeft    ? Qt::AlignLeft
                            : id == AlignRight ? Qt::AlignRight
                                               : Qt::AlignHCenter;
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(a);
    memo->document()->setDefaultTextOption(option);
}

TGiftFont FontOf(const QFont& font, const QColor& colour) {
    TGiftFont f;
    // Packs the colour as 0x00BBGGRR: pure red (255,0,0) gives 0x000000FF and pure blue gives
    // 0x00FF0000.
    f.Colour = int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
    // The height is stored negative, as a character height in pixels. A point size is turned into
    // pixels at 96 per inch, so 12 points gives -16. GiftQFont reads a negative height back as
    // that pixel size.
    f.Height =
        int16_t(font.pixelSize() > 0 ? -font.pixelSize() : -qRound(font.pointSizeF() * 96 / 72));
    // Pitch 2 marks a fixed-pitch font. The style bits are bold 1, italic 2, underline 4 and
    // strike-out 8, so bold italic gives 3.
    f.Pitch = font.fixedPitch() ? 2 : 0;
    f.Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
              (font.strikeOut() ? 8 : 0);
    f.Name = font.family().toStdString();
    return f;
}

} // namespace

// A file dialog starts at the file already chosen (in its folder), else in
// the program folder, where the supplied skins lie.
QString BrowseStart(const QString& file) {
    return file.isEmpty() ? QString::fromStdString(Folders::ProgramFolder()) : file;
}

std::string GiftColourText(const QColor& colour, const QColor& window) {
    // A colour equal to the window colour is written by name, so a background left unchanged is
    // shown later in the window colour of whoever opens the gift.
    if (colour == window)
        return "clWindow";
    char text[16];
    // A yellow background (255,255,0), for example, becomes "$0000FFFF". The top byte is always
    // zero here, which GiftBackColour requires when reading it.
    std::snprintf(text, sizeof text, "$%08X",
                  unsigned(colour.red() | (colour.green() << 8) | (colour.blue() << 16)));
    return text;
}

// The dialog is laid out top to bottom: introduction, the copy button, ending, music, skin, the
// two check boxes and the button row.
TGiftDlg::TGiftDlg(QWidget* parent) : TSkinDialog(parent, HelpTopic) {
    setObjectName("GiftDlg");
    setWindowTitle("Create a self-playing jigsaw to give to a friend as a gift");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MessageGroup("IntroGrp", "Optional Introduction message", 1, Memo1, Align1));
    CopyPrefsBtn = new QPushButton(">>", this);
    CopyPrefsBtn->setObjectName("CopyPrefsBtn");
    CopyPrefsBtn->setToolTip("Copy font, color, alignment settings to Ending message");
    // Copies the introduction's font, whole palette (text and background colour) and alignment to
    // the ending. The alignment is set on both the button group and the memo's document, since
    // checking a button from code does not emit idClicked.
    connect(CopyPrefsBtn, &QPushButton::clicked, this, [this] {
        Memo2->setFont(Memo1->font());
        Memo2->setPalette(Memo1->palette());
        Align2->button(Align1->checkedId())->setChecked(true);
        SetAlignment(Memo2, Align1->checkedId());
    });
    layout->addWidget(CopyPrefsBtn, 0, Qt::AlignRight);
    layout->addWidget(MessageGroup("ExtroGrp", "Optional Ending message", 2, Memo2, Align2));
    layout->addWidget(FileGroup("MidiGrp", "Optional Music file", MusicEdit, "MusicBrowseBtn",
                                "Midi files (*.mid);;MP3 files (*.mp3);;Wave files (*.wav)"));
    layout->addWidget(FileGroup("SkinGrp", "Optional Skin file", SkinEdit, "SkinBrowseBtn",
                                "Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)"));
    MusicEdit->setObjectName("MusicEdit");
    SkinEdit->setObjectName("SkinEdit");
    Mystery = new QCheckBox("Mystery Mode", this);
    Mystery->setObjectName("Mystery");
    Mystery->setToolTip("Check this to hide the completed jigsaw from view");
    Email = new QCheckBox("E-mail this jigsaw", this);
    Email->setObjectName("Email");
    Email->setToolTip("Check this to email this gift jigsaw to a friend");
    layout->addWidget(Mystery);
    layout->addWidget(Email);
    auto* buttons = new QHBoxLayout;
    // The buttons are made in a loop and then found again by object name to connect them. Renaming
    // one here means renaming its findChild lookup too.
    const std::pair<const char*, const char*> names[] = {
        {"BitBtn1", "&OK"}, {"BitBtn2", "Cancel"}, {"HelpBtn", "&Help"}};
    for (const auto& [name, caption] : names) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        buttons->addWidget(button);
    }
    auto* ok = findChild<QPushButton*>("BitBtn1");
    ok->setDefault(true);
    // OK goes through the overridden accept, so CheckInput runs before the dialog can close;
    // Cancel closes at once.
    connect(ok, &QPushButton::clicked, this, &TGiftDlg::accept);
    connect(findChild<QPushButton*>("BitBtn2"), &QPushButton::clicked, this, &TGiftDlg::reject);
    connect(findChild<QPushButton*>("HelpBtn"), &QPushButton::clicked, this,
            [this] { HelpBtnClick(); });
    layout->addLayout(buttons);
}

// Builds one message group and hands its memo and alignment group back through the reference
// parameters, which is how the constructor fills Memo1/Align1 and Memo2/Align2. n numbers the
// object names.
QWidget* TGiftDlg::MessageGroup(const QString& name, const QString& caption, int n,
                                QPlainTextEdit*& memo, QButtonGroup*& align) {
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(group);
    memo = new QPlainTextEdit(group);
    memo->setObjectName(QString("Memo%1").arg(n));
    // Tab types a tab into the message instead of moving focus.
    memo->setTabChangesFocus(false);
    LimitLength(memo);
    // A new message starts centred, matching the centre button that is checked below.
    SetAlignment(memo, AlignCentre);
    layout->addWidget(memo);
    auto* row = new QHBoxLayout;
    QPlainTextEdit* target = memo;
    auto* font = new QPushButton("Choose font", group);
    font->setObjectName(QString("FontButton%1").arg(n));
    connect(font, &QPushButton::clicked, this, [this, target] {
        bool ok = false;
        // Cancelling the font dialog leaves the font as it was; focus returns to the memo either
        // way.
        const QFont chosen = QFontDialog::getFont(&ok, target->font(), this);
        if (ok)
            target->setFont(chosen);
        target->setFocus();
    });
    auto* colour = new QPushButton("Choose background color", group);
    colour->setObjectName(QString("ColorButton%1").arg(n));
    connect(colour, &QPushButton::clicked, this, [this, target] {
        // The background is the palette's Base role. The invalid colour from a cancelled dialog
        // leaves it unchanged.
        const QColor chosen = QColorDialog::getColor(target->palette().color(QPalette::Base), this);
        if (chosen.isValid()) {
            QPalette palette = target->palette();
            palette.setColor(QPalette::Base, chosen);
            target->setPalette(palette);
        }
        target->setFocus();
    });
    row->addWidget(font);
    row->addWidget(colour);
    align = new QButtonGroup(group);
    const std::tuple<const char*, const char*, int> aligns[] = {
        {"AlignButtonL", "Align text left", AlignLeft},
        {"AlignButtonC", "Align text centrally", AlignCentre},
        {"AlignButtonR", "Align text right", AlignRight}};
    for (const auto& [prefix, hint, id] : aligns) {
        auto* button = new QToolButton(group);
        button->setObjectName(QString("%1%2").arg(prefix).arg(n));
        // Each button shows the last letter of its prefix: L, C or R.
        button->setText(QString(prefix).right(1));
        button->setToolTip(hint);
        button->setCheckable(true);
        button->setChecked(id == AlignCentre);
        // The group's ids are the trailer's alignment numbers, so FillRequest can store checkedId
        // as it is.
        align->addButton(button, id);
        row->addWidget(button);
    }
    // idClicked fires only for clicks, so the copy button sets the ending's alignment itself.
    connect(align, &QButtonGroup::idClicked, this, [target](int id) { SetAlignment(target, id); });
    layout->addLayout(row);
    return group;
}

QWidget* TGiftDlg::FileGroup(const QString& name, const QString& caption, QLineEdit*& edit,
                             const QString& browse, const QString& filter) {
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(name);
    auto* layout = new QHBoxLayout(group);
    edit = new QLineEdit(group);
    auto* button = new QPushButton("...", group);
    button->setObjectName(browse);
    QLineEdit* target = edit;
    // filter is captured by value because the parameter no longer exists when the button is
    // clicked.
    connect(button, &QPushButton::clicked, this, [this, target, filter] {
        const QString chosen =
            QFileDialog::getOpenFileName(this, QString(), BrowseStart(target->text()), filter);
        if (!chosen.isEmpty())
            target->setText(chosen);
    });
    layout->addWidget(edit);
    layout->addWidget(button);
    return group;
}

// The first link word found selects its whole line.
bool TGiftDlg::CheckLinks(QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    for (const char* link : {"www.", ".com", ".net", ".org", ".biz", "co.uk"}) {
        const qsizetype at = text.indexOf(QLatin1String(link), 0, Qt::CaseSensitive);
        if (at < 0)
            continue;
        memo->setFocus();
        // The block is the paragraph holding the match. The cursor anchors at its start and
        // extends to its end, so the whole line is selected.
        const QTextBlock block = memo->document()->findBlock(int(at));
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        Messages::Show(TMsgKind::Information,
                       "Gift jigsaws are for personal use only, web links not allowed. Please "
                       "read the important terms and conditions.");
        // After the message, the terms help topic is opened and the check fails on this first
        // word.
        Help::ShowHelp(TermsTopic);
        return false;
    }
    return true;
}

bool TGiftDlg::CheckInput() {
    bool ok = true;
    // Each path is checked on its own, so a missing music file and a missing skin file give two
    // boxes. Empty paths are optional and pass.
    for (QLineEdit* edit : {SkinEdit, MusicEdit}) {
        const QString path = edit->text();
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            Messages::Show(TMsgKind::Information,
                           "File " + path.toStdString() + " could not be found.");
            ok = false;
        }
    }
    // The ending is looked at only when the introduction is clean.
    if (!CheckLinks(Memo1) || !CheckLinks(Memo2))
        ok = false;
    return ok;
}

void TGiftDlg::accept() {
    if (CheckInput())
        QDialog::accept();
}

void TGiftDlg::FillRequest(TGiftRequest& request) const {
    // The dialog's own Base colour is the window colour that GiftColourText compares each
    // background against.
    const QColor window = palette().color(QPalette::Base);
    auto fill = [&](const QPlainTextEdit* memo, const QButtonGroup* align, TGiftMessage& m) {
        // Texts go into the gift as UTF-8.
        m.Text = memo->toPlainText().toStdString();
        // The text colour comes from the memo's Text role and goes into the font record. The
        // background is stored separately, as text.
        m.Font = FontOf(memo->font(), memo->palette().color(QPalette::Text));
        m.Colour = GiftColourText(memo->palette().color(QPalette::Base), window);
        m.Alignment = align->checkedId();
    };
    fill(Memo1, Align1, request.Intro);
    fill(Memo2, Align2, request.Ending);
    // Paths are stored as entered; when the dialog was accepted through OK, CheckInput has already
    // found them.
    request.MusicPath = MusicEdit->text().toStdString();
    request.SkinPath = SkinEdit->text().toStdString();
    request.Mystery = Mystery->isChecked();
}
