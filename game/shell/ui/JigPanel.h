#pragma once

#include "game/board/PlaySettings.h"
#include "game/shell/PanelText.h"
#include "game/widgets/CtrlPanel.h"
#include "game/widgets/ui/MyPanel.h"

#include <QPoint>
#include <functional>
#include <memory>
#include <string>

class QSlider;
class TGui;
class TJigFolders;
class TJigNode;
class TMyButton;

// The opening screen's control panel: the current jigsaw's details, the
// Play/Resume, Create and Choose buttons, the description that the panel
// shows when expanded, and the tidy buttons and zoom sliders at the bottom.
// It floats over the board view at the control panel box's place; the main
// window does the work behind the buttons through the callbacks.
class TJigPanel : public TMyPanel {
    // No signals or slots of its own, so no meta-object: it needs no moc.
  public:
    static constexpr int32_t PanelWidth = 346;
    // The description area's text height before it needs a scroll bar.
    static constexpr int32_t DescriptionHeight = 170;

    TJigPanel(QWidget* parent, TGui& gui, TJigFolders& folders, const TPlaySettings& settings);
    ~TJigPanel() override;

    // Re-reads the current node when it changed since the last time or a
    // refresh was requested; the buttons' state and the sliders always
    // follow the folders.
    void Refresh();
    const TPanelText& Text() const { return FText; }

    bool Expanded() const;
    // Does not call OnExpandedChanged: that tells of the player's clicks.
    void SetExpanded(bool expanded, bool animate = false);

    void SetMsgVisible(bool visible);
    void SetJigMsgVisible(bool visible);

    // The description's scroll bar is shown (only while expanded).
    bool DescriptionScrolls() const;
    int32_t DescriptionPosition() const;

    // Where a menu opened from a button goes: below it, in global coordinates.
    std::function<void()> OnPlay;
    std::function<void(const QPoint& global)> OnCreate; // NewBtn: the create menu
    std::function<void(const QPoint& global)> OnChoose; // PrefBtn: the choose menu or bar
    std::function<void()> OnTidyNodes, OnTidyFolders;
    // After the sliders have set the current folder's zoom or the icon size
    // in the folders: the board has to be drawn again.
    std::function<void(int zoom)> OnNodeZoomChanged;
    std::function<void(int position)> OnFolderZoomChanged;
    std::function<void(bool expanded)> OnExpandedChanged;
    std::function<void()> OnMsg, OnJigMsg;
    // The player dropped the panel at a new place (Folders.Panel has it).
    std::function<void()> OnMoved;

    TMyButton* PlayBtn = nullptr;
    TMyButton* NewBtn = nullptr;
    TMyButton* PrefBtn = nullptr;
    TMyButton* MoreBtn = nullptr;
    TMyButton* TidyNodeBtn = nullptr;
    TMyButton* TidyFolderBtn = nullptr;
    TMyButton* MsgBtn = nullptr;
    TMyButton* JigMsgBtn = nullptr;
    QSlider* NodeSizer = nullptr;
    QSlider* FolderSizer = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void CreateControls();
    void SizeChanged();
    void LayoutControls();
    void SyncSizers();
    void NodeSizerChanged(int value);
    void FolderSizerChanged(int value);
    void MoreBtnClick();
    int32_t LinesWidth(bool title) const;
    void MatchButtonsToColour();
    TRect DescriptionRect() const;
    void LayoutDescription();
    void PaintLines(TMyBitmap& surface);
    void PaintDescription(TMyBitmap& surface, int32_t bottom);

    TGui& FGui;
    TJigFolders& FFolders;
    const TPlaySettings& FSettings;
    std::unique_ptr<TCtrlPanel> FCtrl;
    TPanelText FText;
    bool FShown = false; // FText describes FShownNode
    const TJigNode* FShownNode = nullptr;
    std::string FShownPath;
    TMyBitmap FDescription;         // the whole description, wrapped
    int32_t FDescriptionWidth = -1; // the width it was wrapped to
    TColor FButtonColour = 0xFFFFFFFF;
    bool FMoving = false, FScrolling = false;
    QPoint FGrab;
};
