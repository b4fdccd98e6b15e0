#include "game/shell/Startup.h"

#include "game/platform/Folders.h"

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ApplicationTitle() {
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        return QCoreApplication::applicationName().toStdString();
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
}

int OpenLockFile(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

int FlockRetrying(int fd, int operation) {
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

TStartup::TStartup() {
    Open(ApplicationTitle(), LockFolder());
}

TStartup::TStartup(const std::string& title, const std::string& folder) {
    Open(title, folder);
}

TStartup::~TStartup() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::string TStartup::LockName(const std::string& title) {
    return QString::fromStdString(title).toLower().toStdString() + "Puzzler";
}

std::string TStartup::LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        return Folders::WithSeparator(runtime);
    return Folders::DataFolder();
}

void TStartup::Open(const std::string& title, const std::string& folder) {
    path_ = Folders::WithSeparator(folder) + LockName(title);
    // Like the named mutex it stands for, the result is not checked: the game
    // never refuses to run because of its lock.
    fd_ = OpenLockFile(path_);
    if (fd_ < 0)
        return;
    // A program asking whether the game runs holds the lock exclusively for a
    // moment only; wait that moment out, but never hang on a stuck holder.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (FlockRetrying(fd_, LOCK_SH | LOCK_NB) == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd_);
    fd_ = -1;
}

bool TStartup::GameRuns(const std::string& title, const std::string& folder) {
    const std::string path = Folders::WithSeparator(folder) + LockName(title);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool TStartup::OtherInstanceRuns() const {
    if (fd_ < 0)
        return false;
    // Our own shared lock stands in the way of an exclusive one only when
    // another holder exists; either way go back to shared.
    const bool other = FlockRetrying(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    FlockRetrying(fd_, LOCK_SH);
    return other;
}
