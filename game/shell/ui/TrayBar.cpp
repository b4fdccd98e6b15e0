/*
 * Builds and lays out a strip of checkable tray buttons between two scroll buttons, running across
 * the bar or down it as a column. Rebuild has the board lay its tray bar out for the room there
 * is, sorts the trays by number and shows one button per tray from the first shown one. numbers_
 * maps each button slot to its tray, so clicks and context menus report tray numbers through
 * OnToggle and OnTrayMenu. SetButtonCount grows or shrinks the pool of buttons, and every position
 * goes through Place, so SetVertical and resizeEvent share one layout rule.
 */
#include "game/shell/ui/TrayBar.h"

#include "game/board/Boxes.h"
#include "game/shell/ui/StatusPictures.h"
#include "game/widgets/ui/MyButton.h"

#include <algorithm>

namespace {

// Symbols of the widget strip (Tag is the symbol's number plus one).
constexpr int32_t SymbolBack = 2, SymbolForward = 8;
// Space between neighbouring tray buttons. Half of it comes before the first button, so button k
// starts at ScrollLength + 3 + k * 50, which is 25 for the first and 75 for the second.
constexpr int Gap = 6;

} // namespace

// The tray pictures are loaded once here and shared by every tray button. Both scroll buttons
// start disabled; Rebuild enables each one only when the board says it can scroll that way.
TTrayBar::TTrayBar(QWidget* parent)
    : QWidget(parent), empty_(StatusPictures::Tray(false)), full_(StatusPictures::Tray(true)) {
    setObjectName("BoxBar");
    setFixedHeight(Height);
    setAutoFillBackground(true);
    left_ = MakeButton("SpeedBoxLeft");
    left_->Tag = SymbolBack;
    right_ = MakeButton("SpeedBoxRight");
    right_->Tag = SymbolForward;
    // OnScroll is looked up at click time, so it may be set after construction.
    connect(left_, &QAbstractButton::clicked, this, [this] {
        if (OnScroll)
            OnScroll(-1);
    });
    connect(right_, &QAbstractButton::clicked, this, [this] {
        if (OnScroll)
            OnScroll(+1);
    });
    left_->setEnabled(false);
    right_->setEnabled(false);
}

TMyButton* TTrayBar::MakeButton(const char* name) {
    auto* button = new TMyButton(this);
    button->setObjectName(name);
    button->BkGlyph = TBkGlyph::MB_Square;
    // Every button starts at offset 0. The right scroll button reaches the far end only once
    // resizeEvent or SetVertical knows the bar's length.
    Place(button, 0, ScrollLength);
    return button;
}

// Buttons are inset 2 pixels across the bar, so their size across it is Height - 4 = 26; along is
// measured from the bar's start in the current orientation.
void TTrayBar::Place(TMyButton* button, int along, int length) const {
    if (vertical_) {
        button->setFixedSize(Height - 4, length);
        button->move(2, along);
    } else {
        button->setFixedSize(length, Height - 4);
        button->move(along, 2);
    }
}

// The constraint on one axis is lifted before the other is fixed; otherwise a bar held at 30
// pixels high could not grow tall as a column.
void TTrayBar::SetVertical(bool vertical) {
    if (vertical == vertical_)
        return;
    vertical_ = vertical;
    if (vertical) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(Height);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(Height);
    }
    Place(left_, 0, ScrollLength);
    // std::max keeps the right button at offset 0 when the bar is shorter than one scroll button.
    Place(right_, std::max(0, Length() - ScrollLength), ScrollLength);
    // Same offset rule as Rebuild, so the shown buttons keep their order along the new axis.
    for (size_t k = 0; k < buttons_.size(); ++k)
        Place(buttons_[k], ScrollLength + Gap / 2 + static_cast<int>(k) * (ButtonLength + Gap),
              ButtonLength);
}

// For example, a 400-pixel bar leaves 400 - 2 * 22 = 356 pixels for tray buttons.
int TTrayBar::ButtonRoom() const {
    return std::max(0, Length() - 2 * ScrollLength);
}

void TTrayBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the right scroll button depends on the length. OnResized lets the owner lay the tray
    // buttons out again for the new room.
    Place(right_, std::max(0, Length() - ScrollLength), ScrollLength);
    Place(left_, 0, ScrollLength);
    if (OnResized)
        OnResized();
}

void TTrayBar::SetButtonCount(int count) {
    // Buttons are removed from the end, so the slots that remain keep the indexes their click
    // lambdas captured.
    while (static_cast<int>(buttons_.size()) > count) {
        // The button may be the one whose click got us here.
        buttons_.back()->hide();
        // deleteLater defers the deletion to the event loop, so a button whose own click led here
        // is not destroyed while it is still sending its signal.
        buttons_.back()->deleteLater();
        buttons_.pop_back();
    }
    while (static_cast<int>(buttons_.size()) < count) {
        auto* button = new TMyButton(this);
        button->BkGlyph = TBkGlyph::MB_Square;
        button->setCheckable(true);
        Place(button, 0, ButtonLength);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // The lambdas capture the slot, not a tray: the tray is read from numbers_ at click time,
        // so a button serves whatever tray the latest Rebuild gave it. The size check drops clicks
        // from a slot that has no tray yet.
        const size_t slot = buttons_.size();
        connect(button, &QAbstractButton::clicked, this, [this, slot] {
            if (OnToggle && slot < numbers_.size())
                OnToggle(numbers_[slot]);
        });
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, slot, button](const QPoint& at) {
                    if (OnTrayMenu && slot < numbers_.size())
                        OnTrayMenu(numbers_[slot], button->mapToGlobal(at));
                });
        buttons_.push_back(button);
    }
}

void TTrayBar::Rebuild(TBoxes* boxes) {
    std::vector<TBox*> trays;
    if (boxes) {
        // The board lays out its tray bar for the current room first, so VisibleTrayButtons and
        // CanScrollTrayBar below match this length.
        boxes->LayoutTrayBar(ButtonRoom(), ButtonLength);
        // Listing starts at index 1, so the entry at index 0 never gets a button.
        for (int i = 1; i < boxes->TrayListCount(); ++i)
            trays.push_back(&boxes->TrayAtIndex(i));
        std::sort(trays.begin(), trays.end(),
                  [](const TBox* a, const TBox* b) { return a->Number < b->Number; });
    }
    // The first shown tray counts from 1 in number order.
    const int first =
        boxes ? std::clamp<int>(boxes->Info().FirstTrayShown, 1, std::max<int>(1, trays.size()))
              : 1;
    // room counts whole button-plus-gap widths: 356 / 50 = 7. first was clamped to 1..max(1, tray
    // count), so with 7 trays a stored 9 becomes 7.
    const int room = ButtonRoom() / (ButtonLength + Gap);
    // shown is the smaller of the board's count and room, and never runs past the last tray. With
    // 7 trays and first at 5, at most 7 - 4 = 3 buttons show; with no trays the range is 0..0.
    const int shown = boxes ? std::clamp<int>(std::min(boxes->VisibleTrayButtons(), room), 0,
                                              static_cast<int>(trays.size()) - (first - 1))
                            : 0;
    SetButtonCount(shown);
    // numbers_ is refilled in button order, so slot k always names the tray of buttons_[k].
    numbers_.clear();
    for (int k = 0; k < shown; ++k) {
        const TBox& tray = *trays[first - 1 + k];
        TMyButton* button = buttons_[k];
        numbers_.push_back(tray.Number);
        button->setObjectName(QString("BoxBtn%1").arg(tray.Number));
        button->setText(QString::number(tray.Number));
        button->SetGlyph(tray.Empty() ? empty_ : full_);
        // The "Full" property matches the picture chosen on the line above.
        button->setProperty("Full", !tray.Empty());
        button->setToolTip(QString::fromStdString(tray.Title()));
        button->setStatusTip(QString::fromStdString(tray.Title()));
        button->setChecked(tray.Open);
        Place(button, ScrollLength + Gap / 2 + k * (ButtonLength + Gap), ButtonLength);
        button->show();
    }
    // With no board both scroll buttons go disabled.
    left_->setEnabled(boxes && boxes->CanScrollTrayBar(-1));
    right_->setEnabled(boxes && boxes->CanScrollTrayBar(+1));
}

// Linear search over the shown buttons; null for a tray scrolled out of the bar or not on the
// board.
TMyButton* TTrayBar::Button(int32_t tray) const {
    for (size_t k = 0; k < numbers_.size(); ++k)
        if (numbers_[k] == tray)
            return buttons_[k];
    return nullptr;
}
