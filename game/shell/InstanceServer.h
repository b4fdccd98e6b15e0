#pragma once

#include <QObject>
#include <string>

class QLocalServer;
class QLocalSocket;

// Lets a second start of the game hand its file to the game already running
// instead of opening a window of its own. The running game listens on a
// local socket beside its lock; a later start connects, sends the file's
// absolute path as one line and waits for "ok".
class TInstanceServer : public QObject {
    Q_OBJECT
  public:
    explicit TInstanceServer(QObject* parent = nullptr);
    ~TInstanceServer() override;

    // The socket that belongs to the lock at lockPath.
    static std::string SocketPath(const std::string& lockPath);

    // Starts listening at socketPath. A socket left behind by a game that
    // ended is replaced; one that a running game still serves is left to it
    // (false: this copy serves nobody).
    bool Listen(const std::string& socketPath);
    bool Listening() const;

    // Sends path to the game serving socketPath. True once that game has
    // taken it; false when none answers within timeoutMs. A game that has
    // just started serves once its window is ready: until then this tries
    // again.
    static bool HandOver(const std::string& socketPath, const std::string& path,
                         int timeoutMs = 5000);

  signals:
    // A later start asked for this file to be played.
    void FileReceived(const QString& path);

  private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* server_;
};
