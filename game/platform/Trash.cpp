#include "game/platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace Trash {

namespace {

// Qt falls back to the home Trash ($XDG_DATA_HOME/Trash) for every file it
// cannot put elsewhere; when that cannot be made either, some Qt versions
// put the file into "files" under the current folder instead. So the home
// Trash must stand before Qt is asked.
bool HomeTrashReady() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    const QString trash = data + "/Trash";
    QDir().mkpath(trash);
    return QFileInfo(trash).isDir();
}

} // namespace

bool MoveToTrash(const std::string& path) {
    if (!HomeTrashReady())
        return false;
    // Names that are not UTF-8 must reach the file system as the same bytes.
    return QFile::moveToTrash(QFile::decodeName(QByteArray::fromStdString(path)));
}

} // namespace Trash
