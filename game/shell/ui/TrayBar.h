#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class TBoxes;
class TMyButton;

// The tray bar: one button per tray from the board record's first shown
// tray on, as many as fit, between the two scroll buttons. It only shows
// what the board holds; clicks go back through the callbacks.
class TTrayBar : public QWidget {
  public:
    static constexpr int Height = 30;
    static constexpr int ButtonLength = 44;
    static constexpr int ScrollLength = 22;

    explicit TTrayBar(QWidget* parent = nullptr);

    std::function<void(int32_t tray)> OnToggle;
    std::function<void(int32_t tray, const QPoint& global)> OnTrayMenu;
    std::function<void(int direction)> OnScroll;
    // The bar changed length: the board lays the buttons out again.
    std::function<void()> OnResized;

    // A bar docked at the left or right is a column: the buttons run down.
    void SetVertical(bool vertical);
    bool Vertical() const { return vertical_; }

    // Lays the buttons out for the board's trays (null: no buttons).
    void Rebuild(TBoxes* boxes);
    // The bar length the buttons share.
    int ButtonRoom() const;
    // The button of a tray, when it is shown.
    TMyButton* Button(int32_t tray) const;
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TMyButton* ScrollLeft() const { return left_; }
    TMyButton* ScrollRight() const { return right_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    TMyButton* MakeButton(const char* name);
    void SetButtonCount(int count);
    // Along the bar: its length, and a button's size and place at offset.
    int Length() const { return vertical_ ? height() : width(); }
    void Place(TMyButton* button, int along, int length) const;

    TMyButton* left_ = nullptr;
    TMyButton* right_ = nullptr;
    std::vector<TMyButton*> buttons_;
    std::vector<int32_t> numbers_; // the tray of each shown button
    bool vertical_ = false;
    QImage empty_, full_;
};
