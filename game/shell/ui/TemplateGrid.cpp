/*
 * Lays out one square cell per template in rows, with the column count taken from the widget's
 * width and the minimum height from the row count. Each cell is painted from a bitmap filled white
 * when selected and grey otherwise, with the template's preview drawn inside. Clicks and mouse
 * motion are mapped through IndexAt to the Toggled and Hovered callbacks. The selection vector
 * belongs to the caller; the grid only reads it and repaints after a click.
 */
#include "game/shell/ui/TemplateGrid.h"

#include "game/base/MyBitmap.h"
#include "game/pieces/Templates.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TTemplateGrid::TTemplateGrid(QWidget* parent, const TTemplates& templates,
                             std::vector<uint8_t>& selected)
    : QWidget(parent), FTemplates(templates), FSelected(selected) {
    setMouseTracking(true);
    setMinimumSize(256, 128);
}

void TTemplateGrid::SetPreviewSize(int size) {
    // Any size is clamped to 1..5 first: 0 gives 32 pixels, 9 gives 256.
    FCell = CellSizes[std::clamp(size, 1, 5) - 1];
    Resize();
    update();
}

int TTemplateGrid::Columns() const {
    // At least one column, even when the widget is narrower than one cell.
    return std::max(1, width() / FCell);
}

QRect TTemplateGrid::CellRect(int index) const {
    // With width 200 and cell 64 there are 3 columns, so index 4 sits at (64,64).
    return QRect(index % Columns() * FCell, index / Columns() * FCell, FCell, FCell);
}

int TTemplateGrid::IndexAt(QPoint point) const {
    // Points right of the last full column are outside: with width 200 and 3 columns, x 192..199
    // gives -1.
    if (point.x() < 0 || point.y() < 0 || point.x() >= Columns() * FCell)
        return -1;
    const int index = point.y() / FCell * Columns() + point.x() / FCell;
    return index < int(FTemplates.Items.size()) ? index : -1;
}

void TTemplateGrid::Resize() {
    const int count = int(FTemplates.Items.size());
    // Rounds up: 7 templates in 3 columns need 3 rows; the height stays at least one cell even
    // with no templates.
    const int rows = (count + Columns() - 1) / Columns();
    setMinimumHeight(std::max(FCell, rows * FCell));
}

void TTemplateGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The column count depends on the width, so the row count and minimum height are worked out
    // again.
    Resize();
}

void TTemplateGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(224, 224, 224));
    for (int i = 0; i < int(FTemplates.Items.size()); ++i) {
        const QRect cell = CellRect(i);
        // Entries missing from a shorter selection count as not selected.
        const bool on = i < int(FSelected.size()) && FSelected[size_t(i)];
        TMyBitmap bitmap;
        bitmap.SetSize(FCell, FCell);
        for (int y = 0; y < FCell; ++y)
            for (int x = 0; x < FCell; ++x)
                bitmap.SetPixel(x, y, on ? 0xFFFFFFFFu : 0xFFB0B0B0u);
        // A tenth of the cell, at least 2: cell 32 gives 3, cell 256 gives 25.
        const int margin = std::max(2, FCell / 10);
        FTemplates.DrawPreview(i, bitmap, Rect(margin, margin, FCell - margin, FCell - margin),
                               false);
        painter.drawImage(cell.topLeft(), bitmap.ToImage());
        painter.setPen(on ? QColor(0, 160, 0) : QColor(128, 128, 128));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

void TTemplateGrid::mousePressEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0 && Toggled)
        Toggled(index);
    // Repaints after every click, so a cell toggled through the callback shows its new state.
    update();
}

void TTemplateGrid::mouseMoveEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0 && Hovered)
        Hovered(index);
}
