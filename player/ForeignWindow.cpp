/*
 * Puts a widget inside a foreign X window: the widget is made native, its window handle is
 * re-parented under a QWindow wrapping the foreign id, and it is sized to the geometry X reports.
 * A timer then polls that geometry every FollowMs, resizes the widget whenever it changes, and
 * ends the event loop once the query fails.
 */
#include "player/ForeignWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
    // Null when the application has no X11 native interface.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window's size, or nothing when it no longer exists.
bool WindowSize(xcb_connection_t* c, uint32_t id, QSize& size) {
    // The xcb reply is allocated with malloc and owned by the caller, hence std::free as the
    // deleter; a null reply means the request failed.
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!reply)
        return false;
    size = QSize(reply->width, reply->height);
    return true;
}

std::string Hex(uint64_t id) {
    // Id 4194311 gives "0x400007".
    return QString("0x%1").arg(id, 0, 16).toStdString();
}

} // namespace

bool TForeignWindow::Embed(QWidget& widget, uint64_t id, std::string& error) {
    xcb_connection_t* c = QGuiApplication::platformName() == "xcb" ? Connection() : nullptr;
    if (!c) {
        error = "Drawing into another window needs an X display (the xcb platform); this one "
                "runs on \"" +
                QGuiApplication::platformName().toStdString() + "\".";
        return false;
    }
    if (id == 0)
        id = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    id_ = uint32_t(id);
    QSize size;
    if (!WindowSize(c, id_, size)) {
        error = "There is no X window " + Hex(id) + " to draw into.";
        return false;
    }
    widget_ = &widget;
    // foreign_ owns the QWindow that wraps the existing window id.
    foreign_.reset(QWindow::fromWinId(WId(id_)));
    widget.setAttribute(Qt::WA_NativeWindow);
    widget.winId(); // the widget's own X window, made now to be re-parented
    widget.windowHandle()->setParent(foreign_.get());
    // Placed at the foreign window's origin and made as large as it.
    widget.setGeometry(0, 0, size.width(), size.height());
    widget.show();
    follow_.setInterval(FollowMs);
    connect(&follow_, &QTimer::timeout, this, [this] { Follow(); });
    follow_.start();
    return true;
}

// Polled: the foreign window's events are its owner's, not ours.
void TForeignWindow::Follow() {
    QSize size;
    if (!WindowSize(Connection(), id_, size)) {
        follow_.stop();
        QCoreApplication::exit(0); // at once, whatever the windows would say
        return;
    }
    // Resizes only on a change, so an unchanged poll costs just one geometry request.
    if (size != widget_->size())
        widget_->setGeometry(0, 0, size.width(), size.height());
}
