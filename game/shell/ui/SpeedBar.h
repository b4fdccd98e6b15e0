#pragma once

#include <QString>
#include <cstdint>

class QAbstractButton;
class QAction;
class QBoxLayout;
class QWidget;

// The toolbar's buttons, left to right (top to bottom when docked at a
// side). Every button is laid in its place here; the class that owns a
// command claims its button by name (see ClaimButton) and connects it.
class TSpeedBar {
  public:
    static constexpr int ButtonSize = 34;

    explicit TSpeedBar(QWidget* bar);

    QAbstractButton* BackButton = nullptr;
    QAbstractButton* ColourButton = nullptr;

  private:
    QAbstractButton* AddButton(const char* name, const QString& hint, int32_t symbol,
                               const QString& caption);
    // A button whose command another class supplies: disabled until claimed.
    QAbstractButton* AddPending(const char* name, const QString& hint, int32_t symbol,
                                const QString& caption);
    // The two small ghost brightness buttons, one above the other.
    void AddGhostBrightness();

    QWidget* bar_;
    QBoxLayout* row_;
};

// Makes a button run a menu item's command (found by name in window).
void SameAsItem(QWidget* window, QAbstractButton* button, const QString& item);
