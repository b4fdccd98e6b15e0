#pragma once

#include <QDialog>
#include <functional>

class QProgressBar;
class QPushButton;
class QSlider;

// The auto-solve window ("Set speed"): how far the jigsaw is solved, the
// speed the player wants, and "Stop!". It stays open beside the board while
// auto-solve runs and never blocks it.
class TSolveDlg : public QDialog {
  public:
    static constexpr int DefaultSpeed = 5;

    explicit TSolveDlg(QWidget* parent = nullptr);

    void SetPercent(int percent);
    int Speed() const;

    // "Stop!" or closing the window.
    std::function<void()> OnStop;

    QProgressBar* SolveGauge = nullptr;
    QSlider* SpeedBar = nullptr;
    QPushButton* StopButton = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Stop();
};
