#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class TTemplates;

// The fun-piece page's grid: one cell per template showing its outline,
// marked when selected; a click toggles it.
class TTemplateGrid : public QWidget {
    // No signals or slots of its own, so no meta-object: it needs no moc.
  public:
    TTemplateGrid(QWidget* parent, const TTemplates& templates, std::vector<uint8_t>& selected);

    static constexpr int CellSizes[5] = {32, 64, 96, 128, 256};
    // Preview size 1..5.
    void SetPreviewSize(int size);
    int CellSize() const { return FCell; }
    int Columns() const;
    // The template under a point of the widget, -1 for none.
    int IndexAt(QPoint point) const;
    QRect CellRect(int index) const;

    std::function<void(int index)> Toggled;
    std::function<void(int index)> Hovered;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Resize();

    const TTemplates& FTemplates;
    std::vector<uint8_t>& FSelected;
    int FCell = 64;
};
