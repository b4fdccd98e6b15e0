#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class TJigsaw;
class TSoundCommands;
struct TPlaySettings;

// The Options menu: sound, the look of the pieces (outline material,
// smoothing, auto hide, shadows), how arranging sorts, the status panels,
// rotating pieces, mystery mode and the preferences dialog. Each toggle is
// a setting of the game; the open game is told at once.
class TOptionsCommands : public QObject {
  public:
    TOptionsCommands(QObject* parent, TPlaySettings& settings, TSoundCommands& sound);

    // Fills the Options menu in its order.
    void AddMenu(QMenu* menu);
    // The checks follow the settings (after they were read or changed
    // elsewhere).
    void ShowSettings();

    // The board, when it exists.
    std::function<TJigsaw*()> Board;
    // The status panels follow "Timer display" and "Number display".
    std::function<void()> PanelsChanged;
    // Asks, then switches mystery mode (the main window owns it).
    std::function<void()> MysteryClick;
    // "Preferences..." (F8).
    std::function<void()> Preferences;

    static constexpr int OutlineCount = 5;
    std::array<QAction*, OutlineCount> OutlineItems{}; // None, Foil, Paper, Card, Wood
    QAction* AntiAlias = nullptr;
    QAction* AutoOutline = nullptr;
    QAction* Shadows = nullptr;
    QAction* SortByShape = nullptr;
    QAction* SortByColor = nullptr;
    QAction* ShowTimer = nullptr;
    QAction* ShowNum = nullptr;
    QAction* Rotation = nullptr;
    QAction* Mystery = nullptr;
    QAction* AdvOptions = nullptr;

  private:
    QAction* Toggle(QMenu* menu, const char* name, const QString& caption, bool& setting,
                    std::function<void()> then);
    void AddOutlines(QMenu* menu);
    // The piece look changed: the open game redraws with it.
    void LookChanged();
    TJigsaw* Playing() const;

    TPlaySettings& settings_;
    TSoundCommands& sound_;
    // Each toggle item and the setting it shows.
    std::vector<std::pair<QAction*, bool*>> toggles_;
};
