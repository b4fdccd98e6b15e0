#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

// "About": the splash picture with the version, the copyright line and a
// link to the web site over it.
class TAboutBox : public QDialog {
  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // "https://" and the web site's host: what the link opens.
    static QString WebAddress();

    QLabel* Version = nullptr;
    QLabel* Copyrite = nullptr;
    QLabel* Comment = nullptr;
    QLabel* WebLab = nullptr;
    QPushButton* OKButton = nullptr;

    void WebLabClick();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPixmap FPicture;
};
