#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

class QTimer;

// The picture shown while the game starts: borderless, on top, centred on
// the screen, sized to its picture; it closes itself after two seconds.
class TSplashForm : public QWidget {
    Q_OBJECT
  public:
    explicit TSplashForm(QWidget* parent = nullptr);

    // The program folder's "Gui/Splash.png".
    static QString PicturePath();
    bool HasPicture() const { return !picture_.isNull(); }
    // Shows the splash without waiting and paints it at once. Without its
    // picture there is nothing to show.
    void ShowSplash();
    // The splash has closed itself.
    std::function<void()> OnClosed;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CloseTimerTick();

    QPixmap picture_;
    QTimer* CloseTimer;
};
