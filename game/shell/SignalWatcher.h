#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP into a Qt signal, so that the end of the session
// closes the game through its normal close path. The handler only writes a
// byte to a pipe; everything else runs in the event loop. One watcher at a
// time.
class TSignalWatcher : public QObject {
    Q_OBJECT
  public:
    explicit TSignalWatcher(QObject* parent = nullptr);
    ~TSignalWatcher() override;

    // Starts reporting. The handlers are in place from construction on, so
    // a signal that comes earlier waits in the pipe; reporting starts only
    // when its receiver is ready (events may run while windows are built).
    void Watch();

  signals:
    void Terminate(int signalNumber);

  private:
    void ReadPipe();

    QSocketNotifier* notifier_ = nullptr;
};
