#include "game/shell/ui/Printing.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

TPrinting::TPrinting(QWidget* owner)
    : owner_(owner), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool plain = PrintClear && PrintClear() && PlainBoard;
    if (plain)
        PlainBoard(true);
    // The dialog shows the normal cursor; the board waits behind it.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool go = printDialog_ && printDialog_(*printer_);
    QApplication::restoreOverrideCursor();
    if (go && BoardPicture)
        PrintPicture(*printer_, BoardPicture());
    if (plain)
        PlainBoard(false);
    QApplication::restoreOverrideCursor();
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
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(QRect(QPoint(0, 0), size), picture);
    return canvas.end();
}
