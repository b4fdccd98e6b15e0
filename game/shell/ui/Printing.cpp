/*
 * Runs the print and page setup dialogs on one high-resolution printer that lives as long as this
 * object, so settings carry over between jobs. PrintClick can strip the window down with
 * PlainBoard(true), asks the print dialog, prints the board image cropped to the view and then
 * restores with PlainBoard(false). The two calls must pair, because only the first saves what the
 * second puts back.
 */
#include "game/shell/ui/Printing.h"

#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"

#include <QApplication>
#include <QLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <algorithm>

namespace {

// Looked up by object name in the owner; a missing bar is skipped, and its index matches
// kept_.Bars.
constexpr const char* Bars[] = {"SpeedBar", "StatusLine", "BoxBar"};

} // namespace

TPrinting::TPrinting(QWidget* owner, QWidget& view, std::function<TJigsaw*()> board)
    : owner_(owner), view_(view), board_(std::move(board)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printDialog_ = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, owner_);
        dialog.setObjectName("PrintDialog1");
        return dialog.exec() == QDialog::Accepted;
    };
    setupDialog_ = [this](QPrinter& printer) {
        QPageSetupDialog dialog(&printer, owner_);
        dialog.setObjectName("PrinterSetupDialog1");
        return dialog.exec() == QDialog::Accepted;
    };
}

TPrinting::~TPrinting() = default;

void TPrinting::PrintClick() {
    // The override cursors stack: the arrow pushed for the dialog is popped right after the
    // dialog, and the wait cursor is popped at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool plain = PrintClear && PrintClear();
    if (plain)
        PlainBoard(true);
    // The dialog shows the normal cursor; the board waits behind it.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool go = printDialog_ && printDialog_(*printer_);
    QApplication::restoreOverrideCursor();
    if (go)
        PrintPicture(*printer_, BoardPicture());
    if (plain)
        PlainBoard(false);
    QApplication::restoreOverrideCursor();
}

QImage TPrinting::BoardPicture() const {
    TJigsaw* board = board_ ? board_() : nullptr;
    if (!board)
        return {};
    const QImage image = board->Trays().Drawing().BoardImage().ToImage();
    // Crops to the part the view shows; a board image smaller than the view is taken whole.
    return image.copy(0, 0, std::min(image.width(), view_.width()),
                      std::min(image.height(), view_.height()));
}

void TPrinting::PlainBoard(bool plain) {
    TJigsaw* board = board_ ? board_() : nullptr;
    TMural* mural = board ? &board->Trays().Mural() : nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* bar = owner_->findChild<QWidget*>(Bars[i]);
        if (!bar)
            continue;
        if (plain)
            kept_.Bars[i] = bar->isVisible();
        // A bar reappears only if it was visible before plain printing.
        bar->setVisible(!plain && kept_.Bars[i]);
    }
    if (mural && plain) {
        kept_.Gradient = mural->Gradient;
        kept_.Texture = mural->TextureEnabled;
        kept_.Ghost = mural->GhostPicture;
    }
    if (mural) {
        mural->Gradient = !plain && kept_.Gradient;
        mural->TextureEnabled = !plain && kept_.Texture;
        mural->GhostPicture = !plain && kept_.Ghost;
    }
    // The view takes the room of the bars now, not at the next event.
    if (QWidget* client = view_.parentWidget(); client && client->layout())
        client->layout()->activate();
    if (Relayout)
        Relayout();
}

void TPrinting::PrinterSetupClick() {
    if (setupDialog_)
        setupDialog_(*printer_);
}

bool TPrinting::PrintPicture(QPrinter& printer, const QImage& picture) {
    if (picture.isNull())
        return false;
    // No margin of our own: the printable area is what the printer gives.
    printer.setFullPage(false);
    QPainter canvas;
    if (!canvas.begin(&printer))
        return false;
    const QRect page = canvas.viewport();
    // An 800×600 picture on a 4800×7000 page becomes 4800×3600, drawn from the top left.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(QRect(QPoint(0, 0), size), picture);
    // The result of end() tells whether the job went through.
    return canvas.end();
}
