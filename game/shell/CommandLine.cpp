/*
 * Turns the program's first argument into an absolute, cleaned path, and judges a file by its
 * lower-cased extension: whether the game plays it, and which file to play for a saved game.
 */
#include "game/shell/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace {

QString Extension(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).suffix().toLower();
}

} // namespace

std::string CommandLineFile(const QStringList& arguments, const std::string& currentFolder) {
    if (arguments.size() < 2 || arguments[1].isEmpty() || arguments[1].startsWith('-'))
        return {};
    QString path = arguments[1];
    // File managers that hand over addresses instead of paths.
    if (path.startsWith("file:"))
        path = QUrl(path).toLocalFile();
    if (path.isEmpty())
        return {};
    // absoluteFilePath keeps an absolute path as it is. cleanPath then folds "." and "..", so
    // "../b/x.jsm" from "/home/a" gives "/home/b/x.jsm".
    const QString absolute = QDir(QString::fromStdString(currentFolder)).absoluteFilePath(path);
    return QDir::cleanPath(absolute).toStdString();
}

bool IsPlayableFileName(const std::string& path) {
    const QString extension = Extension(path);
    return extension == "jsm" || extension == "jss";
}

std::string JigsawToPlay(const std::string& path) {
    if (Extension(path) != "jss")
        return path;
    std::filesystem::path jigsaw(path);
    jigsaw.replace_extension(".jsm");
    std::error_code error;
    // Only an existing regular file is taken. The error_code keeps a failed check from throwing;
    // the saved game itself is then returned.
    return std::filesystem::is_regular_file(jigsaw, error) ? jigsaw.string() : path;
}
