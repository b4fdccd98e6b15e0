#pragma once

#include <QObject>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <string>

class QWidget;

// Puts a widget inside another program's X window (xscreensaver's, or the
// root window): a child window of it, as large as it and following its
// size. When that window goes away, the application ends. X only: the xcb
// platform is needed. It must outlive the widget.
class TForeignWindow : public QObject {
  public:
    static constexpr int FollowMs = 250;

    // id 0 is the screen's root window. False with the reason when the
    // platform is not X or the window does not exist.
    bool Embed(QWidget& widget, uint64_t id, std::string& error);

  private:
    void Follow();

    QWidget* widget_ = nullptr;
    std::unique_ptr<QWindow> foreign_;
    uint32_t id_ = 0;
    QTimer follow_;
};
