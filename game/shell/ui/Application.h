#pragma once

#include <QApplication>

// The game's application object: every event goes through the installed
// error handler, so an exception in any event handler reaches the player as
// a message instead of ending the program.
class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
