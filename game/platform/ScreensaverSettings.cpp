/*
 * Picks a screen-saver settings program from a fixed table of desktop names, program names and
 * arguments, checking PATH for each. The one found is launched as a detached process. Find makes
 * two passes over the same table: the first only over entries whose desktop appears in
 * XDG_CURRENT_DESKTOP, the second over every entry in table order.
 */
#include "game/platform/ScreensaverSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdlib>

namespace ScreensaverSettings {
namespace {

struct TCandidate {
    const char* desktop; // as XDG_CURRENT_DESKTOP names it; empty: any
    const char* program;
    std::vector<std::string> arguments;
};

// In the order tried when the running desktop has none of its own.
const std::vector<TCandidate>& Candidates() {
    static const std::vector<TCandidate> list = {
        {"GNOME", "gnome-control-center", {"privacy"}},
        {"MATE", "mate-screensaver-preferences", {}},
        {"XFCE", "xfce4-screensaver-preferences", {}},
        {"X-Cinnamon", "cinnamon-settings", {"screensaver"}},
        {"KDE", "kcmshell6", {"kcm_screenlocker"}},
        {"KDE", "kcmshell5", {"kcm_screenlocker"}},
        {"", "xscreensaver-settings", {}},
        {"", "xscreensaver-demo", {}},
    };
    return list;
}

QStringList RunningDesktops() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable may list several names separated by colons: "ubuntu:GNOME" gives "ubuntu" and
    // "GNOME". Unset gives an empty list.
    return QString::fromLocal8Bit(value ? value : "").split(':', Qt::SkipEmptyParts);
}

std::optional<TProgram> Installed(const TCandidate& candidate) {
    // findExecutable searches PATH. A program that is not found gives none.
    const QString path = QStandardPaths::findExecutable(candidate.program);
    if (path.isEmpty())
        return std::nullopt;
    return TProgram{path.toStdString(), candidate.arguments};
}

} // namespace

std::optional<TProgram> Find() {
    const QStringList desktops = RunningDesktops();
    // Entries with an empty desktop are skipped here and only reached in the second pass. With
    // "ubuntu:GNOME" set, gnome-control-center is tried first.
    for (const TCandidate& c : Candidates())
        if (*c.desktop && desktops.contains(c.desktop, Qt::CaseInsensitive))
            if (auto found = Installed(c))
                return found;
    // The second pass tries desktop-specific entries too, so on an unlisted desktop an installed
    // gnome-control-center is chosen before xscreensaver-settings.
    for (const TCandidate& c : Candidates())
        if (auto found = Installed(c))
            return found;
    return std::nullopt;
}

bool Start(const TProgram& program, std::string& error) {
    QStringList arguments;
    for (const std::string& a : program.Arguments)
        arguments << QString::fromStdString(a);
    QProcess process;
    process.setProgram(QString::fromStdString(program.Path));
    process.setArguments(arguments);
    // The started program's standard input reads the null device, not the game's.
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    // error is written only on failure.
    error = process.errorString().toStdString();
    return false;
}

} // namespace ScreensaverSettings
