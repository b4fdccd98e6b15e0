#include "game/shell/InstanceServer.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>

namespace {

// A request is one path: anything longer than a path can be is not one.
constexpr qint64 MaxRequestBytes = 16 * 1024;
const QByteArray Acknowledgement = "ok\n";
// How often a later start knocks while the game it found is not serving yet.
constexpr int RetryMs = 100;

bool SomeoneServes(const QString& socketPath) {
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    const bool served = probe.waitForConnected(1000);
    probe.abort();
    return served;
}

} // namespace

TInstanceServer::TInstanceServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    // The socket lives in the user's own runtime folder: only the user reaches it.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

TInstanceServer::~TInstanceServer() = default;

std::string TInstanceServer::SocketPath(const std::string& lockPath) {
    return lockPath + ".socket";
}

bool TInstanceServer::Listen(const std::string& socketPath) {
    const QString path = QString::fromStdString(socketPath);
    // The toolkit puts its socket in place by renaming, over whatever is
    // there: ask first whether a running game still serves it.
    if (SomeoneServes(path))
        return false;
    // Left behind by a game that did not end normally.
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

bool TInstanceServer::Listening() const {
    return server_->isListening();
}

void TInstanceServer::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void TInstanceServer::Read(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    const QString path = QString::fromUtf8(socket->readLine(MaxRequestBytes)).trimmed();
    socket->write(Acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    if (!path.isEmpty())
        emit FileReceived(path);
}

bool TInstanceServer::HandOver(const std::string& socketPath, const std::string& path,
                               int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max(1, timeoutMs - int(clock.elapsed())); };
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(QString::fromStdString(socketPath));
        if (socket.waitForConnected(left()))
            break;
        if (clock.elapsed() + RetryMs >= timeoutMs)
            return false;
        QThread::msleep(RetryMs);
    }
    socket.write(QByteArray::fromStdString(path) + '\n');
    if (!socket.waitForBytesWritten(left()))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(left()))
        answer += socket.readAll();
    return answer == Acknowledgement;
}
