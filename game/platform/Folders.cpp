#include "game/platform/Folders.h"

#include "game/platform/Product.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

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

// The XDG rule: $XDG_DATA_DIRS, absolute entries only; unset or empty
// means /usr/local/share and /usr/share.
std::vector<std::string> SystemDataFolders() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/";
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/')
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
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
    std::vector<std::string> candidates{beside, beside + "../share/" + InstallName + "/"};
    // A copy far from both (a gift in "My Gifts") uses the installed game's:
    // where this build installs, then the system's data folders.
#ifdef TESSERAMA_INSTALLED_SHARE
    candidates.push_back(WithSeparator(TESSERAMA_INSTALLED_SHARE));
#endif
    for (const std::string& share : SystemDataFolders())
        candidates.push_back(WithSeparator(share) + InstallName + "/");
    for (const std::string& candidate : candidates)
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

void UseProgramFolder(const std::string& folder) {
    CachedProgramFolder() = WithSeparator(folder);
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
