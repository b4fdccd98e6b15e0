#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <memory>

class QGridLayout;
class QMainWindow;
class QObject;
class QPoint;
class QWidget;
class TIniFile;
class TTrayBar;

// Where the main window lies on the screen and where its bars dock: the
// board sits in the middle of a grid, the toolbar and the tray bar on any
// side of it. The window's bounds and state are kept in "Config.ini".
class TWindowLayout {
  public:
    // Sides of the board a bar docks on, as stored in the configuration.
    enum TBarSide { SideTop = 1, SideBottom = 2, SideLeft = 3, SideRight = 4 };
    static constexpr QSize DesignedSize{831, 591};
    static constexpr QSize MinimumSize{500, 350};
    // The toolbar's height in a row, its width in a column.
    static constexpr int ToolBarThickness = 41;

    // The grid takes the board view; the toolbar docks at the top and the
    // tray bar at the bottom.
    TWindowLayout(QMainWindow& window, QWidget& view, QWidget& toolBar, TTrayBar& trays);
    ~TWindowLayout();
    QGridLayout* Grid() const { return grid_; }

    // The kind of data a bar carries while it is dragged (its object name).
    static constexpr const char* BarMimeType = "application/x-tesserama-bar";
    // The side a dragged bar docks on when dropped at `at` over a board
    // area of `area`: within the toolbar's thickness of an edge, tested
    // left, top, right, bottom; 0 when the point is on no edge.
    static int DropSide(const QPoint& at, const QSize& area);
    // A bar (by object name) dropped at `at` on the board view; false when
    // that is no place for it.
    bool DropBar(const QString& name, const QPoint& at);

    // Docks the toolbar or the tray bar on a side; at the left or right its
    // row of buttons becomes a column.
    void DockBar(QWidget* bar, int side);
    int BarSide(const QWidget* bar) const;

    // Bounds and state from the settings; centred when no position was
    // stored.
    void ReadWindowConfig(const TIniFile& config, bool centred);
    void WriteWindowConfig(TIniFile& config) const;

    // Moves a floating window back on screen when too little of it shows.
    static void KeepOnScreen(QWidget* window);

  private:
    QMainWindow& window_;
    QWidget& view_;
    QWidget& toolBar_;
    TTrayBar& trays_;
    QGridLayout* grid_;
    int toolBarSide_ = SideTop, trayBarSide_ = SideBottom;
    // Drags the bars by their background and takes their drops on the view.
    std::unique_ptr<QObject> docking_;
};
