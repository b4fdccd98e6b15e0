/*
 * Draws and handles the opening screen's panel for the current node: Play, Create and Choose
 * buttons, detail lines, a scrollable description, tidy buttons and two size sliders. Each paint
 * draws the frame and the lines into the first surface of TCtrlPanel. The description is wrapped
 * once per width into FDescription and then blitted at the scroll position. Refresh rebuilds the
 * text from TPanelText only when the shown node changes or a refresh is requested. Size changes
 * flow through SizeChanged to the folders' record, TCtrlPanel and LayoutControls. Clicks and
 * slider moves go out through the On… hooks, each called only when set, and a drag moves the panel
 * within its parent.
 */
#include "game/shell/ui/JigPanel.h"

#include "game/shell/JigFolders.h"
#include "game/widgets/Gui.h"
#include "game/widgets/ui/MyButton.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Layout, in pixels of the panel. The buttons' captions are drawn large,
// so Play, Create and Choose stand in a column at the left with the
// details beside them; the description takes the room that expanding adds.
constexpr int32_t Margin = 12;     // inside the frame
constexpr int32_t FrameBorder = 7; // the tray frame's border
constexpr int32_t ButtonTop = 10, ButtonWidth = 130, ButtonHeight = 34, ButtonGap = 4;
// The lines start 10 pixels right of the button column: 12 + 130 + 10 = 152.
constexpr int32_t LinesLeft = Margin + ButtonWidth + 10, LinesTop = 12;
constexpr int32_t TitleHeight = 24, LineHeight = 20;
// The three buttons end at 10 + 3·34 + 2·4 = 120, so the description starts 8 pixels below the
// last one.
constexpr int32_t DescriptionTop = 128;
constexpr int32_t BottomRowHeight = 30, BottomRowGap = 8; // from the panel's bottom
constexpr int32_t TidyWidth = 70, MoreSize = 30;
constexpr int32_t MsgButtonSize = 28;
// These are point sizes; LayoutFont turns them into pixels.
constexpr int TitleFont = 12, LineFont = 9, DescriptionFont = 9;
constexpr int32_t TextPad = 4;

constexpr uint32_t ShadowPixel = 0xFF000000u;
constexpr uint32_t TextColour = 0xFFFFFF;

// The font the anti-aliased text is laid out with (four times the size).
QFont LayoutFont(int fontSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Converts points to pixels at 96 per inch and then multiplies by four: size 9 gives 9·4·96/72
    // = 48 pixels. The max keeps the size at least 1.
    font.setPixelSize(std::max(1, int(std::lround(fontSize * 4 * 96.0 / 72.0))));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QString ToQString(const std::string& text) {
    // Passing the byte count keeps the whole string, even past a zero byte.
    return QString::fromUtf8(text.data(), int(text.size()));
}

// With an ellipsis at the end when it does not fit on one line.
std::string Elided(const std::string& text, int fontSize, int32_t width) {
    const QFontMetrics metrics(LayoutFont(fontSize));
    // The width is multiplied by four to match the four-times font, and the max keeps it positive.
    return metrics.elidedText(ToQString(text), Qt::ElideRight, 4 * std::max(width, 1))
        .toStdString();
}

int32_t WrappedHeight(const std::string& text, int fontSize, int32_t width) {
    // Empty text takes no height at all, not even the 2 spare pixels.
    if (text.empty())
        return 0;
    const QFontMetrics metrics(LayoutFont(fontSize));
    const QRect r =
        metrics.boundingRect(QRect(0, 0, 4 * std::max(width, 1), 1 << 24),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ToQString(text));
    // Converts back to panel pixels, rounding up, and adds 2 spare: a laid-out height of 97 gives
    // (97 + 3)/4 + 2 = 27.
    return (r.height() + 3) / 4 + 2;
}

uint32_t Opaque(TColor c) {
    // Swaps the low byte with bits 16–23, keeps the middle byte and sets the top byte to 0xFF:
    // 0x00112233 becomes 0xFF332211.
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

TColor Shade(TColor c, int percent) {
    const auto part = [&](int shift) {
        // Each byte is scaled by (100 + percent)/100 with integer division and then clamped to
        // 0–255: at −18, 200 becomes 164.
        const int v = int((c >> shift) & 0xFF) * (100 + percent) / 100;
        return uint32_t(std::clamp(v, 0, 255)) << shift;
    };
    // Only the three low bytes are rebuilt; the top byte of c is dropped.
    return part(0) | part(8) | part(16);
}

bool Inside(const TRect& r, const QPoint& p) {
    // Right and Bottom are exclusive, like the rest of the TRect code here.
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

void FillRect(TMyBitmap& image, const TRect& r, uint32_t pixel) {
    // The rect is first clipped to the image, so SetPixel is only called inside the image.
    const TRect area = IntersectRect(r, image.BoundsRect());
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x)
            image.SetPixel(x, y, pixel);
}

QSlider* Sizer(QWidget* parent, const char* name, int low, int high, const QString& hint) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(low, high);
    // With a page step of 1, a click on the groove moves the slider one step.
    slider->setPageStep(1);
    slider->setToolTip(hint);
    slider->setFocusPolicy(Qt::NoFocus);
    // Drawn to match the round green buttons rather than the desktop's look.
    slider->setStyleSheet(QStringLiteral(
        "QSlider { background: transparent; }"
        "QSlider::groove:horizontal { height: 6px; border-radius: 3px;"
        "  background: rgba(0, 0, 0, 90); border: 1px solid rgba(255, 255, 255, 70); }"
        "QSlider::handle:horizontal { width: 16px; height: 16px; margin: -6px 0;"
        "  border-radius: 8px; border: 1px solid #1d5a3c;"
        "  background: qradialgradient(cx:0.4, cy:0.35, radius:0.8, fx:0.4, fy:0.3,"
        "  stop:0 #8fdcb0, stop:1 #2f8a5c); }"
        "QSlider::handle:horizontal:hover { background: qradialgradient(cx:0.4, cy:0.35,"
        "  radius:0.8, fx:0.4, fy:0.3, stop:0 #b0ecc8, stop:1 #3fa070); }"));
    return slider;
}

} // namespace

TJigPanel::TJigPanel(QWidget* parent, TGui& gui, TJigFolders& folders,
                     const TPlaySettings& settings)
    : TMyPanel(parent), FGui(gui), FFolders(folders), FSettings(settings) {
    setObjectName("CtrlPanel");
    setAttribute(Qt::WA_TranslucentBackground); // the frame's corners show the board
    CreateControls();
    TCtrlPanelHost host;
    // These callbacks let TCtrlPanel change the toggle caption, read and set the height, and
    // repaint. SetHeight calls SizeChanged itself because a hidden widget gets no resize event.
    host.SetToggleCaption = [this](const std::string& caption) {
        MoreBtn->setText(ToQString(caption));
    };
    host.Height = [this] { return int32_t(height()); };
    host.SetHeight = [this](int32_t h) {
        resize(width(), h);
        SizeChanged();
    };
    host.Repaint = [this] { repaint(); };
    FCtrl = std::make_unique<TCtrlPanel>(FGui, std::move(host));
    FCtrl->ScrollBar().TrackColour = RGB(200, 204, 206);
    // The panel starts at full width and expanded height; SizeChanged runs at once for the same
    // hidden-widget reason.
    resize(PanelWidth, TCtrlPanel::ExpandedHeight);
    SizeChanged();
    // FShown is still false here, so this first Refresh always builds the text.
    Refresh();
}

TJigPanel::~TJigPanel() = default;

void TJigPanel::CreateControls() {
    const auto button = [this](const char* name, const char* caption, TBkGlyph glyph) {
        auto* b = new TMyButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->BkGlyph = glyph;
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    PlayBtn = button("PlayBtn", "Play", TBkGlyph::MB_Circle);
    NewBtn = button("NewBtn", "Create...", TBkGlyph::MB_Circle);
    PrefBtn = button("PrefBtn", "Choose...", TBkGlyph::MB_Circle);
    MoreBtn = button("MoreBtn", "^", TBkGlyph::MB_Circle);
    MoreBtn->setToolTip("Show or hide the description");
    TidyFolderBtn = button("TidyFolderBtn", "Tidy", TBkGlyph::MB_Square);
    TidyFolderBtn->setToolTip("Tidy the folder icons");
    TidyNodeBtn = button("TidyNodeBtn", "Tidy", TBkGlyph::MB_Square);
    TidyNodeBtn->setToolTip("Tidy the jigsaws");
    MsgBtn = button("MsgBtn", "!", TBkGlyph::MB_Circle);
    MsgBtn->setToolTip("News");
    JigMsgBtn = button("JigMsgBtn", "@", TBkGlyph::MB_Circle);
    JigMsgBtn->setToolTip("Jigsaw mail");
    // The message buttons stay hidden until SetMsgVisible or SetJigMsgVisible shows them.
    MsgBtn->hide();
    JigMsgBtn->hide();
    // The folder slider's 2–10 range is the same range that SyncSizers clamps to; the jigsaw
    // slider starts at 0.
    FolderSizer = Sizer(this, "FolderSizer", 2, 10, "Size of the folder icons");
    NodeSizer = Sizer(this, "NodeSizer", 0, 10, "Size of the jigsaws");

    const auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    // This is the button's bottom-left corner in screen coordinates, so OnCreate and OnChoose can
    // place what they open just below the button.
    const auto below = [](QWidget* w) { return w->mapToGlobal(QPoint(0, w->height())); };
    connect(PlayBtn, &QAbstractButton::clicked, this, [this, call] { call(OnPlay); });
    connect(NewBtn, &QAbstractButton::clicked, this, [this, below] {
        if (OnCreate)
            OnCreate(below(NewBtn));
    });
    connect(PrefBtn, &QAbstractButton::clicked, this, [this, below] {
        if (OnChoose)
            OnChoose(below(PrefBtn));
    });
    connect(MoreBtn, &QAbstractButton::clicked, this, [this] { MoreBtnClick(); });
    connect(TidyNodeBtn, &QAbstractButton::clicked, this, [this, call] { call(OnTidyNodes); });
    connect(TidyFolderBtn, &QAbstractButton::clicked, this, [this, call] { call(OnTidyFolders); });
    connect(MsgBtn, &QAbstractButton::clicked, this, [this, call] { call(OnMsg); });
    connect(JigMsgBtn, &QAbstractButton::clicked, this, [this, call] { call(OnJigMsg); });
    connect(NodeSizer, &QSlider::valueChanged, this, [this](int v) { NodeSizerChanged(v); });
    connect(FolderSizer, &QSlider::valueChanged, this, [this](int v) { FolderSizerChanged(v); });
}

void TJigPanel::Refresh() {
    TJigNode* node = FFolders.CurrentNode;
    const std::string path = node ? node->FullPath() : std::string();
    // A node freed and another made at the same address is told apart by
    // its path.
    const bool changed =
        !FShown || node != FShownNode || path != FShownPath || FFolders.RefreshRequested;
    // The sliders are synced on every call, even when the node has not changed.
    SyncSizers();
    if (!changed) {
        // With the node unchanged, Play is enabled just by whether a node exists; after a change
        // it follows PlayEnabled.
        PlayBtn->setEnabled(node != nullptr);
        return;
    }
    FShown = true;
    FShownNode = node;
    FShownPath = path;
    // Clearing the flag here means each request causes one rebuild.
    FFolders.RefreshRequested = false;
    FText = TPanelText::ForNode(node, FSettings);
    PlayBtn->setText(ToQString(FText.PlayCaption));
    PlayBtn->setEnabled(FText.PlayEnabled);
    // −1 never equals a real width, so LayoutDescription redraws the bitmap for the new text even
    // at the same width.
    FDescriptionWidth = -1;
    // New text starts scrolled to the top.
    FCtrl->ScrollBar().SetPosition(0);
    LayoutDescription();
    update();
}

bool TJigPanel::Expanded() const {
    return FCtrl->Expanded();
}

void TJigPanel::SetExpanded(bool expanded, bool animate) {
    FCtrl->SetExpanded(expanded, animate);
    LayoutControls();
    update();
}

void TJigPanel::MoreBtnClick() {
    // Toggled with animation, and the hook gets the state after the toggle.
    SetExpanded(!Expanded(), true);
    if (OnExpandedChanged)
        OnExpandedChanged(Expanded());
}

void TJigPanel::SetMsgVisible(bool visible) {
    // A visible message button takes room from the title and moves its neighbour, so the layout
    // runs again.
    MsgBtn->setVisible(visible);
    LayoutControls();
    update();
}

void TJigPanel::SetJigMsgVisible(bool visible) {
    JigMsgBtn->setVisible(visible);
    LayoutControls();
    update();
}

// NodeSizer shows the current folder's zoom; FolderSizer the icon size.
void TJigPanel::SyncSizers() {
    // Blocking the signals keeps these setValue calls from running NodeSizerChanged or
    // FolderSizerChanged, which would write back into FFolders and call the hooks.
    const QSignalBlocker nodeBlock(NodeSizer), folderBlock(FolderSizer);
    const TJigFolder* folder = FFolders.CurrentFolder;
    // With no current folder, the slider shows the remembered NodeSizerPosition.
    NodeSizer->setValue(folder ? folder->Zoom() : FFolders.NodeSizerPosition);
    FolderSizer->setValue(std::clamp(FFolders.FolderSizerPosition, 2, 10));
}

void TJigPanel::NodeSizerChanged(int value) {
    // The position is stored even with no current folder, and SyncSizers shows it in that case.
    FFolders.NodeSizerPosition = value;
    if (FFolders.CurrentFolder)
        FFolders.CurrentFolder->SetZoom(value);
    if (OnNodeZoomChanged)
        OnNodeZoomChanged(value);
}

void TJigPanel::FolderSizerChanged(int value) {
    FFolders.FolderSizerPosition = value;
    // The icons are resized right away; the hook is told last.
    FFolders.SizeIcons();
    if (OnFolderZoomChanged)
        OnFolderZoomChanged(value);
}

void TJigPanel::resizeEvent(QResizeEvent* event) {
    TMyPanel::resizeEvent(event);
    SizeChanged();
}

// A hidden widget hears of its size only when shown; the opening screen's
// layout needs the box's size before that.
void TJigPanel::SizeChanged() {
    // The folders keep the size as 16-bit values, so it is capped at 32767 before the cast.
    FFolders.Panel.Width = int16_t(std::min(width(), 32767));
    FFolders.Panel.Height = int16_t(std::min(height(), 32767));
    FCtrl->Resize(width(), height());
    LayoutControls();
}

// Buttons across the top, the tidy buttons and sliders along the bottom
// (which moves up with the panel when it collapses).
void TJigPanel::LayoutControls() {
    const int32_t w = width(), right = w - Margin;
    // The buttons' tops fall at 10, 48 and 86.
    int32_t y = ButtonTop;
    for (TMyButton* b : {PlayBtn, NewBtn, PrefBtn}) {
        b->setGeometry(Margin, y, ButtonWidth, ButtonHeight);
        y += ButtonHeight + ButtonGap;
    }
    // The message buttons wait at the top right, beside the title.
    int32_t x = right - MsgButtonSize;
    // JigMsgBtn is placed at the far right first. x moves left only past a visible button, so when
    // JigMsgBtn is hidden, MsgBtn takes its place. Both get a geometry even while hidden.
    for (TMyButton* b : {JigMsgBtn, MsgBtn}) {
        b->setGeometry(x, ButtonTop, MsgButtonSize, MsgButtonSize);
        if (b->isVisibleTo(this))
            x -= MsgButtonSize + 4;
    }

    const int32_t gap = 5;
    y = height() - BottomRowGap - BottomRowHeight;
    // The two sliders split what is left after the margins, two tidy buttons, the More button and
    // four gaps. At width 600 each is (600 − 24 − 140 − 30 − 20)/2 = 193.
    const int32_t sliderWidth = (w - 2 * Margin - 2 * TidyWidth - MoreSize - 4 * gap) / 2;
    TidyFolderBtn->setGeometry(Margin, y, TidyWidth, BottomRowHeight);
    FolderSizer->setGeometry(Margin + TidyWidth + gap, y, sliderWidth, BottomRowHeight);
    // The More button is centred and square, MoreSize on each side.
    MoreBtn->setGeometry((w - MoreSize) / 2, y, MoreSize, MoreSize);
    NodeSizer->setGeometry(right - TidyWidth - gap - sliderWidth, y, sliderWidth, BottomRowHeight);
    TidyNodeBtn->setGeometry(right - TidyWidth, y, TidyWidth, BottomRowHeight);
    // The description's wrap depends on the width, so it is laid out again after the controls.
    LayoutDescription();
}

int32_t TJigPanel::LinesWidth(bool title) const {
    // The lines run from LinesLeft to Margin short of the right edge; the title line also gives up
    // room for each visible message button.
    int32_t w = width() - Margin - LinesLeft;
    if (title)
        for (const TMyButton* b : {MsgBtn, JigMsgBtn})
            if (b->isVisibleTo(this))
                w -= MsgButtonSize + 4;
    return w;
}

// The sunken area below the lines: DescriptionHeight of text and its padding.
TRect TJigPanel::DescriptionRect() const {
    return Rect(Margin, DescriptionTop, width() - Margin,
                DescriptionTop + DescriptionHeight + 2 * TextPad);
}

bool TJigPanel::DescriptionScrolls() const {
    // The description scrolls only when the panel is expanded and Extent is larger than the page;
    // LayoutDescription sets Extent to 0 when the text fits.
    return Expanded() && FCtrl->ScrollBar().Extent > FCtrl->ScrollBar().PageExtent;
}

int32_t TJigPanel::DescriptionPosition() const {
    return FCtrl->ScrollBar().Position();
}

// Wraps the description into surface 1, narrower by the scroll bar when it
// needs more than DescriptionHeight pixels.
void TJigPanel::LayoutDescription() {
    // Until FCtrl exists there is no scroll bar to set, so nothing is laid out.
    if (!FCtrl)
        return;
    const TRect area = DescriptionRect();
    int32_t textWidth = area.Width() - 2 * TextPad;
    int32_t textHeight = WrappedHeight(FText.Description, DescriptionFont, textWidth);
    TGuiScrollBar& bar = FCtrl->ScrollBar();
    const bool scrolls = textHeight > DescriptionHeight;
    // Narrowing the text for the scroll bar can add lines, so the height is measured again at the
    // new width.
    if (scrolls) {
        textWidth -= TGuiScrollBar::Thickness;
        textHeight = WrappedHeight(FText.Description, DescriptionFont, textWidth);
    }
    bar.SetBounds(area.Right - TGuiScrollBar::Thickness - 1, area.Top + 1, TGuiScrollBar::Thickness,
                  area.Height() - 2);
    // An Extent of 0 is what DescriptionScrolls and PaintDescription read as "no scrolling".
    bar.Extent = scrolls ? textHeight : 0;
    bar.PageExtent = DescriptionHeight;
    bar.ArrowStep = 16;
    bar.PageStep = DescriptionHeight - 16;
    // The position stays between 0 and textHeight − DescriptionHeight: 300 pixels of text in a
    // 100-pixel page allows 0 to 200.
    bar.SetPosition(std::clamp(bar.Position(), 0, std::max(0, textHeight - DescriptionHeight)));
    // The bitmap is redrawn only when the wrap width changes; Refresh forces a redraw by setting
    // −1.
    if (textWidth == FDescriptionWidth)
        return;
    FDescriptionWidth = textWidth;
    TMyBitmap& text = FDescription;
    // At least 1×1, so an empty description still gets a usable bitmap.
    text.SetSize(std::max(textWidth, 1), std::max(textHeight, 1));
    text.Clear();
    text.DrawTextAA(Rect(0, 0, textWidth, textHeight), FText.Description, TBlitMode::Copy,
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ShadowPixel, TextColour, 1, 1,
                    2, DescriptionFont);
}

void TJigPanel::paintEvent(QPaintEvent*) {
    // A panel with no area has nothing to paint.
    if (width() <= 0 || height() <= 0)
        return;
    MatchButtonsToColour();
    TMyBitmap& surface = FCtrl->Surface(0);
    // The surface takes the current size before it is cleared, which matters while the height
    // animates.
    FCtrl->Resize(width(), height());
    surface.Clear();
    TGui::DrawFrame(surface, FGui.Image(TGui::giTray), 0, 0, width(), height(), 1, FrameBorder,
                    FrameBorder, Colour, false, TBlitMode::Copy);
    PaintLines(surface);
    // While the panel opens or closes, the well shows as far as there is room.
    const int32_t room = height() - BottomRowGap - BottomRowHeight - 6;
    if (room > DescriptionTop + 2 * TextPad)
        PaintDescription(surface, std::min(room, DescriptionRect().Bottom));
    QPainter painter(this);
    painter.drawImage(0, 0, surface.ToImage());
}

// The buttons blend their round edges into their palette's window colour.
void TJigPanel::MatchButtonsToColour() {
    // The palettes are only changed when Colour differs from the colour used at the last paint.
    if (FButtonColour == Colour)
        return;
    FButtonColour = Colour;
    // The low byte of Colour is taken as red, the next byte as green and the third byte as blue.
    const QColor colour(Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF);
    for (TMyButton* b : findChildren<TMyButton*>()) {
        QPalette palette = b->palette();
        palette.setColor(QPalette::Window, colour);
        b->setPalette(palette);
    }
}

void TJigPanel::PaintLines(TMyBitmap& surface) {
    if (!FText.PlayEnabled) {
        // Advice rather than details: wrapped, so that none of it is lost.
        std::string advice;
        for (const std::string& line : FText.Lines)
            advice += (advice.empty() ? "" : "\n\n") + line;
        // The advice fills the height of the button column: 10 + 3·34 + 2·4 = 120.
        const int32_t bottom = ButtonTop + 3 * ButtonHeight + 2 * ButtonGap;
        surface.DrawTextAA(Rect(LinesLeft, LinesTop, LinesLeft + LinesWidth(true), bottom), advice,
                           TBlitMode::Blend, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                           ShadowPixel, TextColour, 1, 1, 2, LineFont + 1);
        return;
    }
    int32_t y = LinesTop;
    for (size_t i = 0; i < FText.Lines.size(); ++i) {
        // The first line is the title: larger font, taller row, narrowed by the visible message
        // buttons, and cut to one line with an ellipsis like the rest.
        const int32_t width = LinesWidth(i == 0);
        const int font = i == 0 ? TitleFont : LineFont;
        const int32_t h = i == 0 ? TitleHeight : LineHeight;
        surface.DrawTextAA(Rect(LinesLeft, y, LinesLeft + width, y + h),
                           Elided(FText.Lines[i], font, width), TBlitMode::Blend,
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShadowPixel,
                           TextColour, 1, 1, 2, font);
        y += h;
    }
}

// A sunken well in a darker shade of the panel down to bottom, the text
// moved by the scroll position.
void TJigPanel::PaintDescription(TMyBitmap& surface, int32_t bottom) {
    TRect area = DescriptionRect();
    area.Bottom = bottom;
    const uint32_t dark = Opaque(RGB(130, 130, 130)), light = Opaque(RGB(210, 210, 210));
    FillRect(surface, area, Opaque(Shade(Colour, -18)));
    FillRect(surface, Rect(area.Left, area.Top, area.Right, area.Top + 1), dark);
    FillRect(surface, Rect(area.Left, area.Top, area.Left + 1, area.Bottom), dark);
    FillRect(surface, Rect(area.Left, area.Bottom - 1, area.Right, area.Bottom), light);
    FillRect(surface, Rect(area.Right - 1, area.Top, area.Right, area.Bottom), light);
    const TGuiScrollBar& bar = FCtrl->ScrollBar();
    const bool scrolls = bar.Extent > bar.PageExtent;
    const int32_t scroll = scrolls ? bar.Position() : 0;
    // The inner width is the bitmap's width, which is already narrower by the scroll bar when the
    // text scrolls.
    const TRect inner = Rect(area.Left + TextPad, area.Top + TextPad,
                             area.Left + TextPad + FDescription.Width(), area.Bottom - TextPad);
    // The source rows start at the scroll position, so the text moves up as the position grows;
    // inner's height limits how many rows are copied.
    surface.Blit(inner, FDescription,
                 Rect(0, scroll, FDescription.Width(), scroll + inner.Height()), TBlitMode::Blend);
    // The bar is painted only when the well has its full height, not while the panel opens or
    // closes.
    if (scrolls && area == DescriptionRect())
        bar.Paint(surface);
}

void TJigPanel::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return TMyPanel::mousePressEvent(event);
    // A left press on the bar of a scrolling description goes to the bar; other buttons go to the
    // base class.
    if (DescriptionScrolls() && Inside(FCtrl->ScrollBar().Bounds(), p)) {
        FScrolling = true;
        FCtrl->ScrollBar().MouseDown(p.x(), p.y());
        return;
    }
    // Anywhere else on the panel picks it up, as the boxes on the board are.
    FMoving = true;
    // FGrab is where the press fell inside the panel, kept so the panel does not jump under the
    // pointer.
    FGrab = p;
}

void TJigPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (FScrolling) {
        FCtrl->ScrollBar().MouseMove(p.x(), p.y());
        return;
    }
    if (!FMoving || !parentWidget())
        return;
    // The new top-left corner in the parent is the pointer's position in the parent minus the grab
    // offset.
    const QPoint to = mapToParent(p) - FGrab;
    const QWidget* area = parentWidget();
    // The panel stays whole on the screen.
    const int32_t x = std::clamp(to.x(), 0, std::max(0, area->width() - width()));
    const int32_t y = std::clamp(to.y(), 0, std::max(0, area->height() - height()));
    move(x, y);
    // The folders get the new place as the drag goes, not just at the end.
    FFolders.Place(FFolders.Panel, x, y);
}

void TJigPanel::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (FScrolling) {
        FScrolling = false;
        FCtrl->ScrollBar().MouseUp(p.x(), p.y());
        return;
    }
    // OnMoved fires once per drag, when the button is released, even if the panel did not move.
    if (FMoving) {
        FMoving = false;
        if (OnMoved)
            OnMoved();
    }
}

void TJigPanel::wheelEvent(QWheelEvent* event) {
    const QPoint p = event->position().toPoint();
    if (DescriptionScrolls() && Inside(DescriptionRect(), p)) {
        // One wheel notch (120) scrolls 16 pixels, the same as ArrowStep.
        FCtrl->ScrollBar().Wheel(event->angleDelta().y() * 16 / 120);
        event->accept();
        return;
    }
    // Wheel turns outside a scrolling description go to the base class.
    TMyPanel::wheelEvent(event);
}
