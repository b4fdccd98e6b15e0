#include "game/platform/Folders.h"

#include "game/platform/Product.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The package's name in the installed tree (share/tesserama, share/doc/tesserama).
constexpr const char* InstallName = "tesserama";

std::optional<std::string>& CachedProgramFolder() {
    static std::optional<std::string> folder;
    return folder;
}

std::optional<std::string>& CachedDataFolder() {
    static std::optional<std::string> folder;
    return folder;
}

std::string ExecutableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return exe.parent_path().string();
    // No /proc: ask the toolkit, which knows argv[0].
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();
    return fs::current_path(error).string();
}

// The XDG rule: an unset, empty or relative XDG_DATA_HOME means ~/.local/share.
std::string UserDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

void CreateFolder(const std::string& folder) {
    std::error_code error;
    // A failure shows later, with the path, when a file in it is written.
    fs::create_directories(folder, error);
}

} // namespace

namespace Folders {

std::string WithSeparator(const std::string& path) {
    if (!path.empty() && path.back() == '/')
        return path;
    return path + '/';
}

std::string FindProgramFolder(const std::string& executableFolder) {
    const std::string beside = WithSeparator(executableFolder);
    // Relative to the executable, so that any installation prefix works.
    const std::string installed = beside + "../share/" + InstallName + "/";
    for (const std::string& candidate : {beside, installed})
        if (IsFolder(candidate + "Gui"))
            return fs::path(candidate).lexically_normal().string();
    return beside;
}

std::string ProgramFolder() {
    auto& cached = CachedProgramFolder();
    if (!cached)
        cached = FindProgramFolder(ExecutableFolder());
    return *cached;
}

std::string FindHelpFolder(const std::string& programFolder) {
    const std::string supplied = WithSeparator(programFolder) + "Help/HtmlHelp/";
    if (IsFolder(supplied))
        return supplied;
    // share/tesserama/ -> share/doc/tesserama/
    return fs::path(WithSeparator(programFolder) + "../doc/" + InstallName + "/HtmlHelp/")
        .lexically_normal()
        .string();
}

std::string HelpFolder() {
    return FindHelpFolder(ProgramFolder());
}

std::string DataFolder() {
    auto& cached = CachedDataFolder();
    if (!cached) {
        cached = WithSeparator(UserDataHome()) + Product::Name + '/';
        CreateFolder(*cached);
    }
    return *cached;
}

std::string JigsawsFolder() {
    return DataFolder() + "Jigsaws/";
}

std::string DocumentsFolder(const std::string& subfolder) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::string folder = WithSeparator(WithSeparator(documents.toStdString()) + subfolder);
    CreateFolder(folder);
    return folder;
}

std::string PicturesFolder() {
    return WithSeparator(
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString());
}

void ResetCache() {
    CachedProgramFolder().reset();
    CachedDataFolder().reset();
}

} // namespace Folders
