/*
 * Unpacks the files built into the player's resources under :/supplied into a per-user cache
 * folder, which becomes the program folder when none lies beside the program. The folder's name
 * carries a hash of the files' names and bytes; a folder already laid out is reused as is. A new
 * one is written under a per-process partial name and then renamed into place, so a folder under
 * the final name is only ever a complete one.
 */
#include "player/SuppliedFiles.h"

#include "game/platform/Folders.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* ResourceRoot = ":/supplied";

struct TCarried {
    std::string Name; // relative to the resource root
    QByteArray Bytes;
};

std::vector<TCarried> Carried() {
    std::vector<TCarried> files;
    // Walks every file below the root, subfolders included; files that fail to open are skipped.
    QDirIterator it(ResourceRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        files.push_back(
            {path.mid(int(std::char_traits<char>::length(ResourceRoot)) + 1).toStdString(),
             file.readAll()});
    }
    return files;
}

// Names and bytes: a game with other files gets a folder of its own.
std::string Stamp(const std::vector<TCarried>& files) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TCarried& f : files) {
        // A newline ends each name, separating it from the file's bytes in the hash input.
        hash.addData(QByteArray::fromStdString(f.Name + '\n'));
        hash.addData(f.Bytes);
    }
    // The first 16 hex digits, that is 64 bits of the SHA-256.
    return hash.result().toHex().left(16).toStdString();
}

bool WriteAll(const fs::path& folder, const std::vector<TCarried>& files, std::string& error) {
    for (const TCarried& f : files) {
        const fs::path path = folder / f.Name;
        std::error_code code;
        // Errors here are not checked; a missing folder makes the write below fail.
        fs::create_directories(path.parent_path(), code);
        std::ofstream out(path, std::ios::binary);
        out.write(f.Bytes.constData(), f.Bytes.size());
        out.close();
        // Checked after close, so a failure while flushing is caught as well.
        if (!out) {
            error = "Cannot write " + path.string() + ".";
            return false;
        }
    }
    return true;
}

} // namespace

namespace SuppliedFiles {

std::string CacheRoot() {
    return Folders::WithSeparator(
               QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                   .toStdString()) +
           "tesserama/";
}

std::string Unpack(const std::string& cacheRoot, std::string& error) {
    const std::vector<TCarried> files = Carried();
    if (files.empty()) {
        error = "This player carries no supplied files.";
        return {};
    }
    const fs::path target = fs::path(cacheRoot) / ("gift-player-" + Stamp(files));
    std::error_code code;
    // A target with a Gui folder counts as laid out already and is reused.
    if (fs::is_directory(target / "Gui", code))
        return Folders::WithSeparator(target.string());
    fs::create_directories(cacheRoot, code);
    // The process id keeps players started at the same time out of each other's partial folders.
    const fs::path partial = target.string() + ".part" + std::to_string(::getpid());
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(partial, code);
    if (!WriteAll(partial, files, error)) {
        fs::remove_all(partial, code);
        return {};
    }
    fs::rename(partial, target, code);
    if (code) {
        // Another player laid it out first; its copy is as good.
        fs::remove_all(partial, code);
        if (!fs::is_directory(target / "Gui", code)) {
            error = "Cannot lay out the supplied files in " + target.string() + ".";
            return {};
        }
    }
    return Folders::WithSeparator(target.string());
}

void UseWhenNoGameIsFound() {
    std::error_code code;
    // A Gui folder beside the program is used as it stands, so nothing is unpacked.
    if (fs::is_directory(Folders::ProgramFolder() + "Gui", code))
        return;
    std::string error;
    const std::string folder = Unpack(CacheRoot(), error);
    // On failure the error is dropped and the program folder stays as it was.
    if (!folder.empty())
        Folders::UseProgramFolder(folder);
}

} // namespace SuppliedFiles
