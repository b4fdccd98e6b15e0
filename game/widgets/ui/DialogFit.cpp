#include "game/widgets/ui/DialogFit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

namespace DialogFit {

namespace {

// An icon and three buttons of a title bar at common sizes.
constexpr int TitleBarControls = 4 * 28;

} // namespace

int TitleBarWidth(const QWidget& window) {
    QString title = window.windowTitle();
    // As the window system shows it: "Title — Program".
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.contains(program))
        title += QString::fromUtf8(" \u2014 ") + program;
    QFont font = window.font();
    font.setBold(true); // title bars mostly are
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarControls;
}

void Fit(QWidget& window) {
    const int titleWidth = TitleBarWidth(window);
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    window.setMinimumSize(std::max(least.width(), titleWidth), least.height());
    const QSize wanted = window.sizeHint().expandedTo(window.minimumSize());
    window.resize(window.size().expandedTo(wanted));
}

} // namespace DialogFit
