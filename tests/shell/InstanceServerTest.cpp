// The hand-over between two starts of the game, over a real local socket.
#include "game/shell/InstanceServer.h"

#include "tests/support/ShellTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>

namespace {

// HandOver blocks as a second start does; the server answers from this
// thread's event loop meanwhile.
bool HandOverServed(const std::string& socket, const std::string& path) {
    // HandOver blocks until it is answered or its 5000 ms limit passes, so it runs on another
    // thread; the server lives on this thread and can accept and read only while the loop below
    // processes events.
    auto sent = std::async(std::launch::async,
                           [&] { return TInstanceServer::HandOver(socket, path, 5000); });
    // Polling every 5 ms with event processing in between keeps the server serving; calling
    // sent.get() at once would wait on a server that never gets to run.
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return sent.get();
}

} // namespace

// SocketPath adds ".socket" to the base it is given. Two hand-overs in a row, one with a non-ASCII
// name, must both arrive, in order and unchanged.
TEST(InstanceServer, TheRunningGameReceivesTheFileOfALaterStart) {
    QTemporaryDir temp;
    const std::string socket = TInstanceServer::SocketPath(PathOf(temp, "tesseramaPuzzler"));
    EXPECT_EQ(socket, PathOf(temp, "tesseramaPuzzler.socket"));
    TInstanceServer server;
    ASSERT_TRUE(server.Listen(socket));
    QStringList received;
    QObject::connect(&server, &TInstanceServer::FileReceived,
                     [&](const QString& path) { received << path; });

    EXPECT_TRUE(HandOverServed(socket, "/home/u/Jigsaws/Été.jsm"));
    EXPECT_TRUE(HandOverServed(socket, "/home/u/b.jss"));
    // The last FileReceived may still be queued when the hand-over returns, so one more pass of
    // the event loop delivers it before the list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (QStringList{"/home/u/Jigsaws/Été.jsm", "/home/u/b.jss"}));
}

// Both failures, with no file at the path and with a left-over file, must together stay under 2000
// ms, so neither call waits much past its 300 ms limit.
TEST(InstanceServer, WithNoGameServingTheHandOverFailsWithinItsTime) {
    QTemporaryDir temp;
    const std::string socket = PathOf(temp, "tesseramaPuzzler.socket");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(TInstanceServer::HandOver(socket, "/a.jsm", 300));
    // A file that nobody serves, as a game that crashed leaves its socket.
    WriteWholeFile(socket, "");
    EXPECT_FALSE(TInstanceServer::HandOver(socket, "/a.jsm", 300));
    EXPECT_LT(clock.elapsed(), 2000);
}

// The hand-over starts 300 ms before anything listens and still returns true, so HandOver keeps
// trying within its 5000 ms instead of giving up on the first refused connection.
TEST(InstanceServer, AGameThatStartsServingWhileTheLaterStartWaitsGetsTheFile) {
    QTemporaryDir temp;
    const std::string socket = PathOf(temp, "tesseramaPuzzler.socket");
    TInstanceServer server;
    QStringList received;
    QObject::connect(&server, &TInstanceServer::FileReceived,
                     [&](const QString& path) { received << path; });
    auto sent = std::async(std::launch::async,
                           [&] { return TInstanceServer::HandOver(socket, "/a.jsm", 5000); });
    // The window of the running game becomes ready a moment later.
    QThread::msleep(300);
    ASSERT_TRUE(server.Listen(socket));
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(sent.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList{"/a.jsm"});
}

// A left-over file at the path does not stop the first server; the second Listen fails while the
// first is alive and leaves the second not listening, and the hand-over still reaches the first.
TEST(InstanceServer, ALeftOverSocketIsTakenOverButALiveOneIsLeftToItsGame) {
    QTemporaryDir temp;
    const std::string socket = PathOf(temp, "tesseramaPuzzler.socket");
    WriteWholeFile(socket, "");
    TInstanceServer first;
    EXPECT_TRUE(first.Listen(socket));
    TInstanceServer second;
    EXPECT_FALSE(second.Listen(socket));
    EXPECT_FALSE(second.Listening());
    EXPECT_TRUE(HandOverServed(socket, "/a.jsm"));
}

// 20000 bytes with no end must make the server close the connection without emitting FileReceived.
TEST(InstanceServer, ARequestWithoutAnEndIsDroppedWithoutAFile) {
    QTemporaryDir temp;
    const std::string socket = PathOf(temp, "tesseramaPuzzler.socket");
    TInstanceServer server;
    ASSERT_TRUE(server.Listen(socket));
    int received = 0;
    QObject::connect(&server, &TInstanceServer::FileReceived, [&] { ++received; });
    QLocalSocket client;
    client.connectToServer(QString::fromStdString(socket));
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(QByteArray(20000, 'x'));
    client.flush();
    // Up to 200 rounds of event processing and a 5 ms wait, about a second at most, until the
    // client sees the server hang up.
    for (int i = 0; i < 200 && client.state() == QLocalSocket::ConnectedState; ++i) {
        QCoreApplication::processEvents();
        client.waitForDisconnected(5);
    }
    EXPECT_EQ(client.state(), QLocalSocket::UnconnectedState);
    EXPECT_EQ(received, 0);
}
