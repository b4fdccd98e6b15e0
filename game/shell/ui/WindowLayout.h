#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QGridLayout;
class QMainWindow;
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
    QGridLayout* Grid() const { return grid_; }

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
    QWidget& toolBar_;
    TTrayBar& trays_;
    QGridLayout* grid_;
    int toolBarSide_ = SideTop, trayBarSide_ = SideBottom;
};
