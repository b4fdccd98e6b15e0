/*
 * Connects the board to its Qt main window. The board calls the overridden host methods, and they
 * become status-line text, play panels, cursors, repaints, message boxes, dialogs and tray-bar
 * rebuilds, or go out through the callbacks the window sets. CreateStatusLine must run before any
 * status, panel, hint or progress call, since those use its widgets without a check.
 * InstallMessageBoxes or SetAskBox must run before Ask can answer anything but No. The board is
 * reached only through the Board function, which may give null, and each method that needs the
 * board checks for that first.
 */
#include "game/shell/ui/MainHost.h"

#include "game/board/Jigsaw.h"
#include "game/board/ui/SolveDlg.h"
#include "game/board/ui/TimerDlg.h"
#include "game/making/ui/PieceSizeDlg.h"
#include "game/platform/Hints.h"
#include "game/platform/Messages.h"
#include "game/platform/Product.h"
#include "game/shell/ui/CongratsDlg.h"
#include "game/shell/ui/HardLuckDlg.h"
#include "game/shell/ui/PaintBox.h"
#include "game/shell/ui/TrayBar.h"
#include "game/widgets/Skin.h"
#include "game/widgets/ui/MyButton.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace {

// The tooltip takes the short part of the hint and the status tip takes its long part.
void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(ShortHint(hint));
    widget->setStatusTip(LongHint(hint));
}

// Opens a modal box titled with the product name and maps the pressed button to a TAnswer: OK and
// Yes give Yes, Yes to All gives YesToAll, and Cancel gives Cancel.
TAnswer AskWithBox(QWidget* parent, const QString& text, TAskButtons buttons) {
    QMessageBox box(parent);
    box.setWindowTitle(Product::Name);
    box.setText(text);
    switch (buttons) {
    case TAskButtons::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case TAskButtons::YesNoCancelAll:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                               QMessageBox::YesToAll);
        break;
    case TAskButtons::WarningYesCancel:
        // Its texts say "Press Ok": OK agrees.
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::YesToAll:
        return TAnswer::YesToAll;
    case QMessageBox::Cancel:
        return TAnswer::Cancel;
    // Any other result, No or the box closed another way, counts as No. The warning box has no No,
    // so there it counts as Cancel.
    default:
        return buttons == TAskButtons::WarningYesCancel ? TAnswer::Cancel : TAnswer::No;
    }
}

// "ColorA".."ColorP" are the dialog's sixteen places; their values are
// colours as the game stores them (blue, green, red), in hex.
int CustomPlace(const std::string& name) {
    // Accepts only six-character names made of "Color" and a letter within the dialog's custom
    // count, so "ColorC" gives place 2. Anything else, such as "Colour1" or "ColorZ", gives -1.
    if (name.size() != 6 || !name.starts_with("Color") || name[5] < 'A' ||
        name[5] >= 'A' + QColorDialog::customCount())
        return -1;
    return name[5] - 'A';
}

} // namespace

// Sets QColorDialog's application-wide custom colours from settings entries. An entry with an
// unknown name or a value that is not hex is skipped, and that place keeps its colour.
void TMainHost::GiveCustomColours(const TCustomColours& list) {
    for (const auto& [name, value] : list) {
        const int place = CustomPlace(name);
        bool ok = false;
        // The hex reads as 0xBBGGRR, so "8040FF" gives red FF, green 40 and blue 80, taken from
        // the low byte up.
        const uint32_t colour = QString::fromStdString(value).toUInt(&ok, 16);
        if (place >= 0 && ok)
            QColorDialog::setCustomColor(
                place, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    }
}

// Writes every custom place of the dialog back into list. An entry with the same name is
// overwritten in place, a missing one is appended, and entries with other names stay untouched.
void TMainHost::TakeCustomColours(TCustomColours& list) {
    for (int place = 0; place < QColorDialog::customCount(); ++place) {
        const std::string name = std::string("Color") + char('A' + place);
        const QColor c = QColorDialog::customColor(place);
        // Written blue first to match what GiveCustomColours reads, so red 255, green 64, blue 128
        // becomes "8040FF".
        const std::string value =
            QString::asprintf("%02X%02X%02X", c.blue(), c.green(), c.red()).toStdString();
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const auto& entry) { return entry.first == name; });
        if (it != list.end())
            it->second = value;
        else
            list.emplace_back(name, value);
    }
}

// Holds only references, so the window, view and tray bar must outlive the host; the widgets come
// later from CreateStatusLine.
TMainHost::TMainHost(QMainWindow& window, TPaintBox& view, TTrayBar& trays)
    : window_(window), view_(view), trays_(trays) {}

TMainHost::~TMainHost() = default;

// Installs the default ask and colour boxes and routes the game's Messages to Qt message boxes; a
// later SetAskBox or SetColourBox replaces the matching default.
void TMainHost::InstallMessageBoxes() {
    askBox_ = [this](const QString& text, TAskButtons buttons) {
        // While the main window is hidden, the box gets no parent and stands on its own.
        return AskWithBox(window_.isVisible() ? &window_ : nullptr, text, buttons);
    };
    colourBox_ = [this](TColor& colour) {
        // TColor is read with red in its low byte and blue in its third byte, the same order as
        // the custom colours, and is written back through RGB.
        const QColor start(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(start, &window_);
        // A cancelled dialog gives an invalid colour, so colour stays as it was and the answer is
        // false.
        if (!chosen.isValid())
            return false;
        colour = RGB(chosen.red(), chosen.green(), chosen.blue());
        return true;
    };
    Messages::SetHandler([this](TMsgKind kind, const std::string& text) {
        QWidget* parent = window_.isVisible() ? &window_ : nullptr;
        const QString message = QString::fromStdString(text);
        switch (kind) {
        case TMsgKind::Information:
            QMessageBox::information(parent, Product::Name, message);
            break;
        case TMsgKind::Error:
            QMessageBox::critical(parent, Product::Name, message);
            break;
        case TMsgKind::Warning:
            QMessageBox::warning(parent, Product::Name, message);
            break;
        case TMsgKind::Confirmation:
            QMessageBox::question(parent, Product::Name, message);
            break;
        }
    });
}

// Builds the status line as a label whose own text is the status text. A layout inside it uses a
// stretch to push the progress bar and the solved and timer panels to its right end. These widgets
// are parented to the label, so they go with it, and the caller places the returned label.
QWidget* TMainHost::CreateStatusLine() {
    statusLine_ = new QLabel;
    statusLine_->setObjectName("StatusLine");
    statusLine_->setFixedHeight(30);
    statusLine_->setAutoFillBackground(true);
    statusLine_->setIndent(6);
    statusLine_->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(statusLine_);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addStretch(1);

    progressBar_ = new QProgressBar(statusLine_);
    progressBar_->setObjectName("ProgBar");
    progressBar_->setFixedWidth(140);
    // Takes percent values from 0 to 100 and stays hidden until ProgressStarted.
    progressBar_->setRange(0, 100);
    progressBar_->hide();
    solvedStatus_ = new QLabel(statusLine_);
    solvedStatus_->setObjectName("SolvedStatus");
    solvedStatus_->setFixedWidth(140);
    solvedStatus_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetHint(solvedStatus_, "Number of pieces solved out of total");
    timerStatus_ = new QLabel(statusLine_);
    timerStatus_->setObjectName("TimerStatus");
    timerStatus_->setFixedWidth(102);
    timerStatus_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    timerStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetHint(timerStatus_, "Time in hours and minutes since jigsaw started");
    // The alarm panel is a child of the timer label and is drawn over its left 24 pixels. The
    // timer text is right-aligned so it stays clear when LayOutTimerPanel widens the label.
    alarmPanel_ = new QFrame(timerStatus_);
    alarmPanel_->setObjectName("AlarmPanel");
    alarmPanel_->setGeometry(2, 2, 24, 22);
    alarmPicture_ = new QLabel(alarmPanel_);
    alarmPicture_->setObjectName("TimPaintBox");
    alarmPicture_->setGeometry(0, 0, 24, 22);
    alarmPicture_->setAlignment(Qt::AlignCenter);
    // Shown while the time limit is on.
    alarmPanel_->hide();
    row->addWidget(progressBar_);
    row->addWidget(solvedStatus_);
    row->addWidget(timerStatus_);
    return statusLine_;
}

void TMainHost::ShowHint(const QString& hint) {
    // Only the long part of the hint reaches the status line.
    statusLine_->setText(LongHint(hint));
}

QString TMainHost::StatusText() const {
    return statusLine_->text();
}

// The status line stays on the opening screen for the hints of its buttons.
void TMainHost::ShowPlayPanels(bool playing, bool statusLine, bool solved, bool timer) {
    // Outside play the status line always shows; in play it shows only if its setting asks, so
    // playing with statusLine false hides it.
    statusLine_->setVisible(!playing || statusLine);
    solvedStatus_->setVisible(playing && solved);
    timerStatus_->setVisible(playing && timer);
    // Leaving play clears both panels and drops the alarm, so the timer panel narrows back to 102
    // pixels for the next jigsaw.
    if (!playing) {
        solvedStatus_->clear();
        timerStatus_->clear();
        alarm_ = TAlarmState::None;
        LayOutTimerPanel();
    }
}

// The alarm picture sits at the left of the timer panel, which widens by
// its width while a time limit is on.
void TMainHost::LayOutTimerPanel() {
    const bool alarm = alarm_ != TAlarmState::None;
    alarmPanel_->setVisible(alarm);
    if (alarm) {
        // The picture is copied from a widget under the window named AlarmRingImg once the limit
        // has expired, or AlarmImg while it is only set.
        const QWidget* image = window_.findChild<QWidget*>(
            alarm_ == TAlarmState::Expired ? "AlarmRingImg" : "AlarmImg");
        alarmPicture_->setPixmap(static_cast<const QLabel*>(image)->pixmap());
    }
    // With the 24-pixel alarm panel the timer panel is 126 pixels wide, otherwise 102.
    timerStatus_->setFixedWidth(102 + (alarm ? alarmPanel_->width() : 0));
}

TJigsaw* TMainHost::Playing() const {
    // Gives null unless a board exists and is in play mode.
    TJigsaw* board = Board ? Board() : nullptr;
    return board && board->Mode() == TJigsaw::ModePlaying ? board : nullptr;
}

void TMainHost::LetPendingEventsRun() {
    QCoreApplication::processEvents();
}

void TMainHost::InvalidateBoard(const TRect& r) {
    // The view marks the rectangle for repainting first, and then any listener, such as the lens,
    // hears of it.
    view_.InvalidateBoardRect(r);
    if (OnBoardInvalidated)
        OnBoardInvalidated(r);
}

void TMainHost::UpdateBoard() {
    // repaint paints at once instead of queueing, so the board is up to date when this returns.
    view_.repaint();
}

void TMainHost::ProcessEvents() {
    LetPendingEventsRun();
}

void TMainHost::SetStatusText(const std::string& text) {
    statusLine_->setText(QString::fromStdString(text));
}

void TMainHost::SetSolvedText(const std::string& text) {
    solvedStatus_->setText(QString::fromStdString(text));
}

void TMainHost::SetSolvedHint(const std::string& hint) {
    SetHint(solvedStatus_, QString::fromStdString(hint));
}

void TMainHost::SetTimerText(const std::string& text, TAlarmState alarm) {
    timerStatus_->setText(QString::fromStdString(text));
    if (alarm != alarm_) {
        alarm_ = alarm;
        LayOutTimerPanel();
    }
}

void TMainHost::SetTimerHint(const std::string& hint) {
    SetHint(timerStatus_, QString::fromStdString(hint));
}

void TMainHost::SetCursor(TBoardCursor cursor) {
    // Indexed by the TBoardCursor value, so this order must follow the order of that enum.
    static const Qt::CursorShape Shapes[] = {
        Qt::ArrowCursor,     Qt::OpenHandCursor,  Qt::ClosedHandCursor,
        Qt::SizeAllCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::WaitCursor};
    view_.setCursor(Shapes[static_cast<int>(cursor)]);
}

void TMainHost::ShowBusy(bool busy) {
    // Calls nest. The wait cursor goes up on the first true and is restored on the matching last
    // false, and a false with no busy call open is ignored. For example, true, true, false keeps
    // the wait cursor until one more false.
    if (busy) {
        if (busy_++ == 0)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0 && --busy_ == 0) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TMainHost::ModeChanged(TBoardMode mode) {
    if (OnModeChanged)
        OnModeChanged(mode);
    // Entering play rebuilds the tray bar from the board's trays.
    if (mode == TJigsaw::ModePlaying)
        TraysChanged();
}

void TMainHost::SetJigsawTitle(const std::string& title) {
    // An empty title shows just the product name; any other title shows as "title - product".
    window_.setWindowTitle(
        title.empty() ? QString(Product::Name)
                      : QString("%1 - %2").arg(QString::fromStdString(title), Product::Name));
}

void TMainHost::PopupMenu(TBoardMenu menu, int32_t x, int32_t y) {
    // Passes both the board point and the same point mapped to the screen, where the menu pops up.
    if (OnPopupMenu)
        OnPopupMenu(menu, x, y, view_.mapToGlobal(QPoint(x, y)));
}

TAnswer TMainHost::Ask(const std::string& text, TAskButtons buttons) {
    // Without an ask box the answer is No.
    return askBox_ ? askBox_(QString::fromStdString(text), buttons) : TAnswer::No;
}

void TMainHost::PlaySound(const std::string& event) {
    if (OnPlaySound)
        OnPlaySound(event);
}

void TMainHost::TraysChanged() {
    TJigsaw* board = Playing();
    // Outside play the bar is rebuilt with no trays.
    trays_.Rebuild(board ? &board->Trays() : nullptr);
}

TRect TMainHost::TrayButtonRect(int32_t tray) {
    const QWidget* button = trays_.Button(tray);
    // Gives an empty rectangle when the tray has no button or its button is hidden.
    if (!button || !button->isVisible())
        return {};
    // Both offsets are taken within the window, so their difference puts the button in the view's
    // coordinates. For example, a button at (500, 10) and a view at (0, 40) give a top left of
    // (500, -30).
    const QPoint topLeft =
        button->mapTo(&window_, QPoint(0, 0)) - view_.mapTo(&window_, QPoint(0, 0));
    return Rect(topLeft.x(), topLeft.y(), topLeft.x() + button->width(),
                topLeft.y() + button->height());
}

// The game goes on while the player looks through one of the game's own
// floating windows.
bool TMainHost::WindowActive() {
    // A minimised window is never active, even when one of its floating windows has focus.
    if (window_.isMinimized())
        return false;
    if (window_.isActiveWindow())
        return true;
    const QWidget* active = QApplication::activeWindow();
    static const QStringList views{"OverlayForm", "LoupeForm", "SolveDlg"};
    // Only a direct child of the main window with one of these object names counts.
    return active && active->parentWidget() == &window_ && views.contains(active->objectName());
}

bool TMainHost::Minimised() {
    return window_.isMinimized();
}

bool TMainHost::LeftButtonDown() {
    // Asks Qt which buttons are held right now, not what the last event said.
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

void TMainHost::ShowCongratulation(const std::string& finishText) {
    {
        TCongratsDlg dialog(&window_);
        dialog.Execute(QString::fromStdString(finishText));
    }
    if (OnCongratulated)
        OnCongratulated();
}

void TMainHost::ShowTimeUp() {
    const TJigsaw* board = Board ? Board() : nullptr;
    THardLuckDlg dialog(&window_);
    // Without a board the dialog gets an empty solved text.
    dialog.Execute(QString::fromStdString(board ? board->SolvedText() : std::string()));
}

bool TMainHost::EditTimer(TTimerValues& values, int32_t playSeconds) {
    TTimerDlg dialog(&window_);
    // The dialog's follow-up questions go through Ask, so a test's ask box answers them too.
    dialog.AskAgain = [this](const QString& question) {
        return Ask(question.toStdString(), TAskButtons::YesNo) == TAnswer::Yes;
    };
    return dialog.Execute(values, playSeconds);
}

bool TMainHost::EditPieceSize() {
    TJigsaw* board = Board ? Board() : nullptr;
    // With no board or no skin, nothing opens and false is returned.
    if (!board || !Skin)
        return false;
    TPieceSizeDlg dialog(*board, Skin->PanelColour(), &window_);
    return dialog.Execute();
}

bool TMainHost::ChooseColour(TColor& colour) {
    // Gives false when there is no colour box or when the player cancels.
    return colourBox_ && colourBox_(colour);
}

void TMainHost::ShowZoomedPicture(bool stretch) {
    if (OnZoomPicture)
        OnZoomPicture(stretch);
}

bool TMainHost::Animating() const {
    return animationTimer_ && animationTimer_->isActive();
}

// The animations step from the event loop, about once a millisecond; the
// timer belongs to the host, so it cannot outlive the window.
void TMainHost::RunAnimation(bool running) {
    // The timer is made on the first call only and then reused. Its ticks drive the board's
    // animation and stop the timer themselves once there is no board.
    if (!animationTimer_) {
        animationTimer_ = std::make_unique<QTimer>();
        animationTimer_->setTimerType(Qt::PreciseTimer);
        animationTimer_->setInterval(1);
        QObject::connect(animationTimer_.get(), &QTimer::timeout, [this] {
            if (TJigsaw* board = Board ? Board() : nullptr)
                board->AnimationTick();
            else
                animationTimer_->stop();
        });
    }
    if (running)
        animationTimer_->start();
    else
        animationTimer_->stop();
}

void TMainHost::ShowSolveWindow(bool shown) {
    // Hiding is skipped while KeepSolveWindow is set; with no window yet there is nothing to hide.
    if (!shown) {
        if (solveDlg_ && !KeepSolveWindow)
            solveDlg_->hide();
        return;
    }
    // Made once and parented to the main window, which owns it. It is placed near the window's top
    // right, 24 pixels in from the right edge and 80 below the top.
    if (!solveDlg_) {
        solveDlg_ = new TSolveDlg(&window_);
        solveDlg_->OnStop = [this] {
            if (TJigsaw* board = Board ? Board() : nullptr)
                board->Assist().StopAutoSolve();
            if (OnSolveStopped)
                OnSolveStopped();
        };
        const QRect frame = window_.frameGeometry();
        solveDlg_->move(frame.right() - solveDlg_->width() - 24, frame.top() + 80);
    }
    solveDlg_->show();
}

void TMainHost::SetSolveProgress(int percent) {
    if (solveDlg_)
        solveDlg_->SetPercent(percent);
}

int TMainHost::SolveSpeed() {
    // Until the window is first shown, the default speed is given.
    return solveDlg_ ? solveDlg_->Speed() : TSolveDlg::DefaultSpeed;
}

// The caption goes on the status line and stays there after the bar hides, until
// ProgressCaptionCleared.
void TMainHost::ProgressStarted(const std::string& caption) {
    statusLine_->setText(QString::fromStdString(caption));
    progressBar_->setValue(0);
    progressBar_->show();
    // Events run here so the bar and caption paint before the operation goes on.
    LetPendingEventsRun();
}

void TMainHost::ProgressChanged(int percent) {
    progressBar_->setValue(percent);
    LetPendingEventsRun();
}

void TMainHost::ProgressHidden() {
    progressBar_->hide();
    LetPendingEventsRun();
}

void TMainHost::ProgressCaptionCleared() {
    statusLine_->clear();
}
