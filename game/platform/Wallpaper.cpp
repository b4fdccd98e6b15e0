/*
 * Sets the desktop background to a local image, first through the freedesktop Wallpaper portal
 * over D-Bus and, when no portal is on the bus, by running gsettings. It also reads back the
 * current GNOME background file through gsettings. The portal route opens the file, sends its
 * descriptor, and waits in a local event loop for the request's Response signal, which
 * TRequestWaiter records. Tests can redirect both routes, which are kept in function-local
 * statics: SetBusAddress points portal calls at a private bus, and SetCommandRunner replaces the
 * process runner.
 */
#include "game/platform/Wallpaper.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace Wallpaper {

constexpr const char* PortalService = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* PortalInterface = "org.freedesktop.portal.Wallpaper";
constexpr const char* RequestInterface = "org.freedesktop.portal.Request";
constexpr const char* PrivateBusName = "tesserama-wallpaper-bus";
constexpr const char* SchemaName = "org.gnome.desktop.background";
// The portal may show the player a preview or a question before it answers.
constexpr int PortalAnswerTimeoutMs = 120000;
// Bounds the SetWallpaperFile call itself. The player's answer arrives later as a signal and is
// bounded by PortalAnswerTimeoutMs.
constexpr int PortalCallTimeoutMs = 10000;

namespace Detail {

// Waits for the Response signal of one portal request.
class TRequestWaiter : public QObject {
    Q_OBJECT
  public:
    bool Answered = false;
    // Stays at 2 until a Response arrives. SetThroughPortal treats 0 as set, 1 as cancelled and
    // anything else as failure.
    uint Code = 2;

    // An empty service matches the signal from any sender on that path. Watch must be called
    // before the portal call so that an early answer is caught.
    bool Watch(QDBusConnection& bus, const QString& path) {
        return bus.connect(QString(), path, RequestInterface, "Response", this,
                           SLOT(Response(uint, QVariantMap)));
    }
    void Unwatch(QDBusConnection& bus, const QString& path) {
        bus.disconnect(QString(), path, RequestInterface, "Response", this,
                       SLOT(Response(uint, QVariantMap)));
    }
    // Runs a nested event loop so the Response slot can run. The loop ends at Done or after
    // PortalAnswerTimeoutMs; on a timeout, Answered stays false.
    void Wait() {
        if (Answered)
            return;
        QEventLoop loop;
        connect(this, &TRequestWaiter::Done, &loop, &QEventLoop::quit);
        QTimer::singleShot(PortalAnswerTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }

  signals:
    void Done();

  public slots:
    void Response(uint code, const QVariantMap&) {
        Answered = true;
        Code = code;
        emit Done();
    }
};

} // namespace Detail

namespace {

// A desktop tool that hangs must not hang the game.
constexpr int CommandTimeoutMs = 3000;

// output is filled only when the program starts and ends within CommandTimeoutMs and exits
// normally with code 0. A program that is not found fails at waitForStarted. A hung program is
// killed and waited for before false is returned.
bool RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                std::string& output) {
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromStdString(a);
    QProcess process;
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted(CommandTimeoutMs))
        return false;
    if (!process.waitForFinished(CommandTimeoutMs)) {
        process.kill();
        process.waitForFinished(CommandTimeoutMs);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    output = process.readAllStandardOutput().toStdString();
    return true;
}

// Empty unless SetCommandRunner installed one; callers then fall back to RunProcess.
TCommandRunner& Runner() {
    static TCommandRunner runner;
    return runner;
}

// gsettings prints a GVariant string: 'file:///path/with%20escapes.jpg'.
std::string LocalFileOf(const std::string& answer) {
    QString text = QString::fromStdString(answer).trimmed();
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
        text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty())
        return {};
    const QUrl url(text);
    const QString path = url.isLocalFile()        ? url.toLocalFile()
                         : url.scheme().isEmpty() ? text
                                                  : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return path.toStdString();
}

std::string& BusAddress() {
    static std::string address;
    return address;
}

// An empty address gives the session bus; otherwise the named private connection is used. Qt hands
// back an existing connection of the same name, which is why SetBusAddress drops it before
// changing the address.
QDBusConnection Bus() {
    if (BusAddress().empty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(QString::fromStdString(BusAddress()), PrivateBusName);
}

// Errors that mean nobody on the bus offers the wallpaper portal, as opposed
// to a portal that answered no.
bool NoPortal(const QString& errorName) {
    static const QStringList names = {
        "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.UnknownMethod",  "org.freedesktop.DBus.Error.UnknownInterface",
        "org.freedesktop.DBus.Error.UnknownObject",  "org.freedesktop.DBus.Error.NoReply",
        "org.freedesktop.DBus.Error.Disconnected",   "org.freedesktop.DBus.Error.NoServer",
        "org.freedesktop.DBus.Error.TimedOut"};
    return names.contains(errorName);
}

TSetResult Failure(const std::string& error) {
    return {TSetOutcome::Failed, error};
}

// The portal's request object for our token: it is known before the call, so
// the answer cannot slip past before we listen for it.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    // The unique name ":1.42" and the token "tesserama100_1" give
    // ".../request/1_42/tesserama100_1".
    QString sender = bus.baseService();
    if (sender.startsWith(':'))
        sender.remove(0, 1);
    sender.replace('.', '_');
    return QString(PortalPath) + "/request/" + sender + "/" + token;
}

// Empty when no portal answers on the bus.
std::optional<TSetResult> SetThroughPortal(const std::string& path) {
    // Errors after the bus is reached, including a file that cannot be opened, are final and do
    // not fall back to gsettings.
    QDBusConnection bus = Bus();
    if (!bus.isConnected())
        return std::nullopt;
    // The portal receives an open read-only descriptor rather than a path. O_CLOEXEC keeps it out
    // of programs the game starts.
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return Failure(std::strerror(errno));
    const QDBusUnixFileDescriptor descriptor(handle); // holds a copy
    ::close(handle);

    // The process id and a per-process counter make each token unique, so one request does not
    // catch another's answer.
    static int requests = 0;
    const QString token = QString("tesserama%1_%2").arg(::getpid()).arg(++requests);
    QString requestPath = RequestPath(bus, token);
    Detail::TRequestWaiter waiter;
    // Listening starts before the call, so a Response sent right after the reply is not lost.
    waiter.Watch(bus, requestPath);

    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, PortalInterface,
                                                       "SetWallpaperFile");
    const QVariantMap options = {
        {"handle_token", token}, {"show-preview", false}, {"set-on", QString("background")}};
    call << QString() << QVariant::fromValue(descriptor) << options;
    const QDBusMessage reply = bus.call(call, QDBus::Block, PortalCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        waiter.Unwatch(bus, requestPath);
        // NoPortal errors let the caller try gsettings; any other error is reported as it stands.
        if (NoPortal(reply.errorName()))
            return std::nullopt;
        const QString text =
            reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return Failure(text.toStdString());
    }
    // Older portals answer with a request path of their own choosing.
    const QString answered = reply.arguments().isEmpty()
                                 ? QString()
                                 : reply.arguments()[0].value<QDBusObjectPath>().path();
    if (!answered.isEmpty() && answered != requestPath) {
        waiter.Unwatch(bus, requestPath);
        requestPath = answered;
        waiter.Watch(bus, requestPath);
    }
    waiter.Wait();
    // Unwatched on every path once the call has been made.
    waiter.Unwatch(bus, requestPath);
    if (!waiter.Answered)
        return Failure("The desktop portal did not answer.");
    if (waiter.Code == 0)
        return TSetResult{TSetOutcome::Set, {}};
    if (waiter.Code == 1)
        return TSetResult{TSetOutcome::Cancelled, {}};
    return Failure("The desktop portal could not set the wallpaper.");
}

// A GVariant string literal, as gsettings reads its values.
std::string Quoted(const std::string& text) {
    // Backslashes and single quotes are escaped: a'b\c becomes 'a\'b\\c'.
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

TSetResult SetThroughGsettings(const std::string& path, const TCommandRunner& run) {
    const std::string uri = QUrl::fromLocalFile(QString::fromStdString(path))
                                .toString(QUrl::FullyEncoded)
                                .toStdString();
    std::string output;
    if (!run("gsettings", {"set", SchemaName, "picture-uri", Quoted(uri)}, output))
        return Failure("The wallpaper could not be set: neither the desktop portal nor gsettings "
                       "answered.");
    // Desktops before the dark style have no such key; the light one is set.
    (void)run("gsettings", {"set", SchemaName, "picture-uri-dark", Quoted(uri)}, output);
    return {TSetOutcome::Set, {}};
}

} // namespace

void SetCommandRunner(TCommandRunner runner) {
    Runner() = std::move(runner);
}

void SetBusAddress(const std::string& address) {
    // The old private connection is dropped by name, so the next Bus call connects to the new
    // address. An empty address returns to the session bus.
    if (!BusAddress().empty())
        QDBusConnection::disconnectFromBus(PrivateBusName);
    BusAddress() = address;
}

TSetResult SetWallpaper(const std::string& path) {
    // Made absolute first, so the URI given to gsettings does not depend on the game's working
    // folder. A portal that is absent sends the request on to gsettings.
    const std::string full =
        QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    if (std::optional<TSetResult> result = SetThroughPortal(full))
        return *result;
    return SetThroughGsettings(full, Runner() ? Runner() : TCommandRunner(RunProcess));
}

std::string WallpaperFile() {
    // Empty when gsettings fails or its value is not an existing local file.
    const TCommandRunner run = Runner() ? Runner() : TCommandRunner(RunProcess);
    std::string output;
    if (!run("gsettings", {"get", "org.gnome.desktop.background", "picture-uri"}, output))
        return {};
    return LocalFileOf(output);
}

} // namespace Wallpaper

#include "Wallpaper.moc"
