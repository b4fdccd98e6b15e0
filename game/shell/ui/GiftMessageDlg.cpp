/*
 * Shows the giver's stored message read-only, in the looks it was written with. The free functions
 * each undo one part of what the gift dialog stored: font, text colour, background and alignment.
 * Where a stored value cannot be used, they fall back to the palette's colour, the default font
 * size or centring. TGiftMessageDlg applies them to its text box before setting the text.
 */
#include "game/shell/ui/GiftMessageDlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int MessageHelp = 0;
// A stored height past these would make the message unreadable.
constexpr int SmallestPixels = 6, LargestPixels = 160;

QColor FromBgr(uint32_t bgr) {
    // 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

QFont GiftQFont(const TGiftFont& f) {
    QFont font;
    if (!f.Name.empty())
        font.setFamily(QString::fromStdString(f.Name));
    // A negative height is the characters' own, a positive one the cell's,
    // which holds the leading too.
    int pixels = f.Height < 0 ? -f.Height : f.Height * 4 / 5;
    if (pixels != 0)
        font.setPixelSize(std::clamp(pixels, SmallestPixels, LargestPixels));
    // These are the same style bits that FontOf writes: 1 bold, 2 italic, 4 underline, 8
    // strike-out.
    font.setBold(f.Style & 1);
    font.setItalic(f.Style & 2);
    font.setUnderline(f.Style & 4);
    font.setStrikeOut(f.Style & 8);
    if (f.Pitch == 2) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Monospace);
    }
    return font;
}

QColor GiftTextColour(int32_t colour, const QPalette& palette) {
    // The high byte marks a system colour.
    if (uint32_t(colour) >> 24)
        return palette.color(QPalette::Text);
    return FromBgr(uint32_t(colour));
}

QColor GiftBackColour(const std::string& text, const QPalette& palette) {
    const QColor window = palette.color(QPalette::Base);
    // Only "$" followed by one to eight characters is read. "clWindow" and any other text give the
    // window colour.
    if (text.size() < 2 || text.size() > 9 || text[0] != '$')
        return window;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
    // All the rest must be hexadecimal and the top byte must be zero, so "$01000000" or "$12G"
    // fall back to the window colour.
    if (*end != '\0' || (value >> 24) != 0)
        return window;
    return FromBgr(uint32_t(value));
}

Qt::Alignment GiftAlignment(int32_t alignment) {
    // Any value other than 0 and 1 centres the text, as the dialog's SetAlignment does.
    switch (alignment) {
    case 0:
        return Qt::AlignLeft;
    case 1:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

TGiftMessageDlg::TGiftMessageDlg(QWidget* parent, const QString& caption,
                                 const TGiftMessage& message)
    : TSkinDialog(parent, MessageHelp) {
    setObjectName("GiftMessageDlg");
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    Message = new QPlainTextEdit(this);
    Message->setObjectName("Message");
    Message->setReadOnly(true);
    Message->setFont(GiftQFont(message.Font));
    QPalette palette = Message->palette();
    // The colours are set on the memo's own palette, starting from its current one, so the roles
    // not named here keep their values.
    palette.setColor(QPalette::Text, GiftTextColour(message.Font.Colour, palette));
    palette.setColor(QPalette::Base, GiftBackColour(message.Colour, palette));
    Message->setPalette(palette);
    QTextOption option = Message->document()->defaultTextOption();
    option.setAlignment(GiftAlignment(message.Alignment));
    Message->document()->setDefaultTextOption(option);
    // Plain text: a gift's message is never read as markup.
    Message->setPlainText(QString::fromStdString(message.Text));
    Message->setMinimumSize(420, 220);
    layout->addWidget(Message);
    auto* row = new QHBoxLayout;
    row->addStretch();
    OKBtn = new QPushButton("&OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(OKBtn);
    layout->addLayout(row);
}
