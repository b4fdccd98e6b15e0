#pragma once

#include "game/board/GiftWriter.h"
#include "game/widgets/ui/SkinDialog.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QPlainTextEdit;
class QPushButton;

// The giver's introduction or ending message of a gift, shown as it was
// written: in its font and colour, on its background, with its alignment.
class TGiftMessageDlg : public TSkinDialog {
  public:
    TGiftMessageDlg(QWidget* parent, const QString& caption, const TGiftMessage& message);

    QPlainTextEdit* Message = nullptr;
    QPushButton* OKBtn = nullptr;
};

// The looks of a stored message in the toolkit's terms. A system colour (or
// a colour text we cannot read) gives the palette's own colour.
QFont GiftQFont(const TGiftFont& font);
QColor GiftTextColour(int32_t colour, const QPalette& palette);
QColor GiftBackColour(const std::string& text, const QPalette& palette);
Qt::Alignment GiftAlignment(int32_t alignment);
