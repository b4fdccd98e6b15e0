#pragma once

#include "game/platform/Wallpaper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

// A private D-Bus session of its own dbus-daemon, optionally with the fake
// wallpaper portal (tests/helpers/FakePortal.cpp) on it. The game's wallpaper
// calls go to this bus while it lives.
class TPortalBus {
  public:
    TPortalBus() = default;
    TPortalBus(const TPortalBus&) = delete;
    TPortalBus& operator=(const TPortalBus&) = delete;
    ~TPortalBus() {
        Wallpaper::SetBusAddress({});
        for (QProcess* p : {&portal_, &daemon_}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    // The bus alone: nobody offers the portal on it.
    ::testing::AssertionResult StartBus() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForStarted(5000))
            return ::testing::AssertionFailure()
                   << "dbus-daemon: " << daemon_.errorString().toStdString();
        while (!daemon_.canReadLine())
            if (!daemon_.waitForReadyRead(5000))
                return ::testing::AssertionFailure() << "dbus-daemon printed no address";
        Address = daemon_.readLine().trimmed().toStdString();
        Wallpaper::SetBusAddress(Address);
        return ::testing::AssertionSuccess();
    }

    // The bus and the portal answering as answer says (see the helper).
    ::testing::AssertionResult Start(const std::string& answer) {
        if (auto started = StartBus(); !started)
            return started;
        portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal_.start(
            TESSERAMA_BUILD_DIR "/fake_portal",
            {QString::fromStdString(Address), records_.path(), QString::fromStdString(answer)});
        while (!portal_.canReadLine())
            if (!portal_.waitForReadyRead(5000))
                return ::testing::AssertionFailure() << "the fake portal did not start";
        return ::testing::AssertionSuccess();
    }

    bool Called() const { return QFile::exists(records_.filePath("call.txt")); }
    // "parent=...", then the options but the token, one "key=value" a line.
    std::string Call() const { return Read("call.txt"); }
    // The bytes behind the file descriptor the portal was handed.
    std::string FileBytes() const { return Read("file.bin"); }

    std::string Address;

  private:
    std::string Read(const char* name) const {
        QFile file(records_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QProcess daemon_;
    QProcess portal_;
    QTemporaryDir records_;
};
