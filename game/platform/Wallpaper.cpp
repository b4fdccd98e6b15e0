#include "game/platform/Wallpaper.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Wallpaper {
namespace {

// A desktop tool that hangs must not hang the game.
constexpr int CommandTimeoutMs = 3000;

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

} // namespace

void SetCommandRunner(TCommandRunner runner) {
    Runner() = std::move(runner);
}

std::string WallpaperFile() {
    const TCommandRunner run = Runner() ? Runner() : TCommandRunner(RunProcess);
    std::string output;
    if (!run("gsettings", {"get", "org.gnome.desktop.background", "picture-uri"}, output))
        return {};
    return LocalFileOf(output);
}

} // namespace Wallpaper
