#pragma once

#include <QImage>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class TJigsaw;

// Printing the board: the system's print and printer setup dialogs, and the
// board's picture scaled onto the printable page, keeping its proportions.
// While printing with "PrintClear" the board is drawn plainly (no bars,
// gradient, texture or ghost) and put back afterwards.
class TPrinting {
  public:
    // owner: the main window with its bars; view: the board view.
    TPrinting(QWidget* owner, QWidget& view, std::function<TJigsaw*()> board);
    ~TPrinting();
    TPrinting(const TPrinting&) = delete;
    TPrinting& operator=(const TPrinting&) = delete;

    // A dialog that sets up the printer and says whether to go on. Tests
    // put one that prints to a PDF file without asking.
    using TPrinterDialog = std::function<bool(QPrinter& printer)>;
    void SetPrintDialog(TPrinterDialog dialog) { printDialog_ = std::move(dialog); }
    void SetSetupDialog(TPrinterDialog dialog) { setupDialog_ = std::move(dialog); }

    // "PrintClear": the board is printed plainly.
    std::function<bool()> PrintClear;
    // The board drawn again for the view's size.
    std::function<void()> Relayout;

    // "&Print" and "P&rinter Setup...".
    void PrintClick();
    void PrinterSetupClick();

    QPrinter& Printer() { return *printer_; }
    // The picture as large as the printable page takes it, its proportions
    // kept, at the page's top left; false when nothing could be printed.
    static bool PrintPicture(QPrinter& printer, const QImage& picture);

    // The board as the view shows it.
    QImage BoardPicture() const;

  private:
    // The board alone, without bars, gradient, texture or ghost (true), and
    // everything as it was (false).
    void PlainBoard(bool plain);

    QWidget* owner_;
    QWidget& view_;
    std::function<TJigsaw*()> board_;
    // What printing plainly switched off.
    struct {
        bool Bars[3] = {};
        bool Gradient = false, Texture = false, Ghost = false;
    } kept_;
    std::unique_ptr<QPrinter> printer_;
    TPrinterDialog printDialog_;
    TPrinterDialog setupDialog_;
};
