#pragma once

#include <QImage>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// Printing the board: the system's print and printer setup dialogs, and the
// board's picture scaled onto the printable page, keeping its proportions.
// While printing with "PrintClear" the board is drawn plainly (no bars,
// gradient, texture or ghost) and put back afterwards.
class TPrinting {
  public:
    explicit TPrinting(QWidget* owner);
    ~TPrinting();
    TPrinting(const TPrinting&) = delete;
    TPrinting& operator=(const TPrinting&) = delete;

    // A dialog that sets up the printer and says whether to go on. Tests
    // put one that prints to a PDF file without asking.
    using TPrinterDialog = std::function<bool(QPrinter& printer)>;
    void SetPrintDialog(TPrinterDialog dialog) { printDialog_ = std::move(dialog); }
    void SetSetupDialog(TPrinterDialog dialog) { setupDialog_ = std::move(dialog); }

    // The board as the window shows it; a null image prints nothing.
    std::function<QImage()> BoardPicture;
    // "PrintClear": the board drawn plainly (true) and as before (false).
    std::function<bool()> PrintClear;
    std::function<void(bool plain)> PlainBoard;

    // "&Print" and "P&rinter Setup...".
    void PrintClick();
    void PrinterSetupClick();

    QPrinter& Printer() { return *printer_; }
    // The picture as large as the printable page takes it, its proportions
    // kept, at the page's top left; false when nothing could be printed.
    static bool PrintPicture(QPrinter& printer, const QImage& picture);

  private:
    QWidget* owner_;
    std::unique_ptr<QPrinter> printer_;
    TPrinterDialog printDialog_;
    TPrinterDialog setupDialog_;
};
