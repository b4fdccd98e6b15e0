// A stand-in for the desktop's wallpaper portal, for tests on a private bus.
// Usage: fake_portal BUS-ADDRESS RECORD-FOLDER ANSWER
// It records each SetWallpaperFile call in RECORD-FOLDER ("call.txt": the
// parent window and the options; "file.bin": the bytes behind the file
// descriptor), then answers as ANSWER says: a number is the Response code
// sent on the request object; "error:NAME:TEXT" is a D-Bus error reply.
// It prints "ready" once it owns the portal's name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>
#include <unistd.h>

class TFakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Wallpaper")
  public:
    TFakePortal(QDBusConnection bus, QString folder, QString answer)
        : bus_(bus), folder_(std::move(folder)), answer_(std::move(answer)) {}

  public slots:
    QDBusObjectPath SetWallpaperFile(const QString& parentWindow,
                                     const QDBusUnixFileDescriptor& file,
                                     const QVariantMap& options, const QDBusMessage& message) {
        Record(parentWindow, file, options);
        if (answer_.startsWith("error:")) {
            const QStringList parts = answer_.split(':');
            message.setDelayedReply(true);
            bus_.send(message.createErrorReply(parts.value(1), parts.mid(2).join(':')));
            return {};
        }
        QString sender = message.service().mid(1).replace('.', '_');
        const QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                             options.value("handle_token").toString();
        const uint code = answer_.toUInt();
        // The reply goes first, the answer after it, as the real portal does.
        QTimer::singleShot(50, this, [this, path, code] {
            QDBusMessage response =
                QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
            response << code << QVariantMap();
            bus_.send(response);
        });
        return QDBusObjectPath(path);
    }

  private:
    void Record(const QString& parentWindow, const QDBusUnixFileDescriptor& file,
                const QVariantMap& options) {
        QFile call(folder_ + "/call.txt");
        if (call.open(QIODevice::WriteOnly)) {
            QString text = "parent=" + parentWindow + "\n";
            for (auto it = options.begin(); it != options.end(); ++it)
                if (it.key() != "handle_token")
                    text += it.key() + "=" + it.value().toString() + "\n";
            call.write(text.toUtf8());
        }
        QFile bytes(folder_ + "/file.bin");
        if (!file.isValid() || !bytes.open(QIODevice::WriteOnly))
            return;
        const int handle = file.fileDescriptor();
        ::lseek(handle, 0, SEEK_SET);
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(handle, buffer, sizeof buffer)) > 0)
            bytes.write(buffer, got);
    }

    QDBusConnection bus_;
    QString folder_;
    QString answer_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: fake_portal BUS-ADDRESS RECORD-FOLDER ANSWER\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), "bus");
    TFakePortal portal(bus, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (!bus.registerObject("/org/freedesktop/portal/desktop", &portal,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.portal.Desktop")) {
        std::fprintf(stderr, "fake_portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "FakePortal.moc"
