#include "game/platform/Trash.h"

#include <QFile>
#include <QString>

namespace Trash {

bool MoveToTrash(const std::string& path) {
    // Names that are not UTF-8 must reach the file system as the same bytes.
    return QFile::moveToTrash(QFile::decodeName(QByteArray::fromStdString(path)));
}

} // namespace Trash
