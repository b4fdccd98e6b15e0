#include "game/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes the new contents into an open file; false with errno set.
using TFill = std::function<bool(int handle)>;

// A temporary of another process that has not been touched for this long
// belongs to no live writer, even when its number has been given to a new
// process since.
constexpr time_t StaleAge = 10 * 60;

constexpr std::chrono::seconds PipeReaderWait{2};

struct TLiveTemporaries {
    std::mutex lock;
    std::set<std::string> names;   // temporaries this process is writing now
    std::set<std::string> cleaned; // folders already rid of stale temporaries
};

TLiveTemporaries& Live() {
    static TLiveTemporaries live;
    return live;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool AllDigits(std::string_view text) {
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The process number in a temporary name of ours, ".tesserama-tmp-PID-N",
// or in the longer form earlier versions used, ".NAME.tmpPID-N-N"; 0 for any
// other name.
pid_t TemporaryOwner(std::string_view name) {
    std::string_view rest;
    if (name.substr(0, TemporaryFilePrefix.size()) == TemporaryFilePrefix) {
        rest = name.substr(TemporaryFilePrefix.size());
        const size_t dash = rest.find('-');
        if (dash == std::string_view::npos || !AllDigits(rest.substr(dash + 1)))
            return 0;
        rest = rest.substr(0, dash);
    } else {
        const size_t tmp = name.rfind(".tmp");
        if (name.empty() || name[0] != '.' || tmp == 0 || tmp == std::string_view::npos)
            return 0;
        rest = name.substr(tmp + 4);
        const size_t first = rest.find('-');
        const size_t second = first == std::string_view::npos ? first : rest.find('-', first + 1);
        if (second == std::string_view::npos ||
            !AllDigits(rest.substr(first + 1, second - first - 1)) ||
            !AllDigits(rest.substr(second + 1)))
            return 0;
        rest = rest.substr(0, first);
    }
    if (!AllDigits(rest))
        return 0;
    const long long pid = std::atoll(std::string(rest).c_str());
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

bool IsStale(const std::string& path, pid_t owner, const std::set<std::string>& live) {
    if (owner == ::getpid())
        return live.count(path) == 0;
    if (::kill(owner, 0) != 0 && errno == ESRCH)
        return true;
    // Only our own prefix is distinctive enough to go by age: a name of the
    // older form could be someone's hidden file.
    struct stat info {};
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.rfind(TemporaryFilePrefix, 0) == 0 && ::lstat(path.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode) && std::time(nullptr) - info.st_mtime > StaleAge;
}

// A writer killed half-way (by a file-size limit, a crash or a power cut)
// leaves its temporary behind; the first write into a folder removes such
// leftovers. Called with the lock held.
void RemoveStaleTemporaries(const std::string& folder, TLiveTemporaries& live) {
    if (!live.cleaned.insert(folder).second)
        return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        const std::string path = folder + "/" + entry->d_name;
        if (owner != 0 && IsStale(path, owner, live.names))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// A short name beside the target, so that a target name of any allowed
// length still has room for its temporary. Creation is exclusive: a clash
// with another process tries the next number.
int CreateTemporary(const std::string& folder, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    TLiveTemporaries& live = Live();
    std::lock_guard guard(live.lock);
    RemoveStaleTemporaries(folder, live);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "/" + std::string(TemporaryFilePrefix) + std::to_string(::getpid()) +
                    "-" + std::to_string(counter++);
        const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0)
            live.names.insert(temporary);
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    return -1;
}

void ForgetTemporary(const std::string& temporary) {
    TLiveTemporaries& live = Live();
    std::lock_guard guard(live.lock);
    live.names.erase(temporary);
}

bool WriteAll(int handle, const uint8_t* p, size_t left) {
    while (left > 0) {
        const ssize_t done = ::write(handle, p, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO;
            return false;
        }
        p += done;
        left -= static_cast<size_t>(done);
    }
    return true;
}

bool CopyAll(int from, int to) {
    uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAll(to, buffer, static_cast<size_t>(got)))
            return false;
    }
}

// The replacement keeps the permissions of the file it replaces.
bool CopyMode(int handle, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return ::fchmod(handle, info.st_mode & 07777) == 0;
}

// Without this a completed rename can be lost with the power.
void SyncFolder(const std::string& folder) {
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle); // some file systems cannot sync a folder; the rename stands anyway
    ::close(handle);
}

bool Fail(std::string& error, int code) {
    error = std::strerror(code);
    return false;
}

// A pipe nobody reads would block the opening writer for ever: a reader
// started together with us gets a moment to come, then the write fails.
int OpenPipe(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + PipeReaderWait;
    for (;;) {
        const int handle = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (handle >= 0) {
            ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
            return handle;
        }
        if (errno != ENXIO || std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A device or a pipe is what the user asked to write to: replacing it with a
// file would break it for everyone (as root, even /dev/null).
bool WriteStraight(const std::string& path, bool pipe, const TFill& fill, std::string& error) {
    const int handle = pipe ? OpenPipe(path) : ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (handle < 0 && errno == ENXIO && pipe) {
        error = "No program reads from this pipe";
        return false;
    }
    if (handle < 0)
        return Fail(error, errno);
    const bool ok = fill(handle);
    const int saved = errno;
    if (::close(handle) != 0 && ok)
        return Fail(error, errno);
    return ok || Fail(error, saved);
}

bool ReplaceFile(const std::string& path, const TFill& fill, std::string& error) {
    const std::string folder = FolderOf(path);
    std::string temporary;
    const int handle = CreateTemporary(folder, temporary);
    if (handle < 0)
        return Fail(error, errno);
    bool ok = fill(handle) && CopyMode(handle, path) && ::fsync(handle) == 0;
    int saved = errno;
    if (::close(handle) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    ForgetTemporary(temporary);
    if (!ok)
        return Fail(error, saved);
    SyncFolder(folder);
    return true;
}

// A link is followed, so the file it names is replaced and the link stays; a
// link to nothing is replaced itself.
std::string Followed(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string result = real;
    std::free(real);
    return result;
}

bool Write(const std::string& path, const TFill& fill, std::string& error) {
    const std::string target = Followed(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
            return WriteStraight(target, S_ISFIFO(info.st_mode), fill, error);
        if (S_ISDIR(info.st_mode)) {
            error = "It is a folder, not a file";
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            error = "It is not a file, a device or a pipe";
            return false;
        }
    }
    return ReplaceFile(target, fill, error);
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data,
                         std::string& error) {
    return Write(
        path, [&](int handle) { return WriteAll(handle, data.data(), data.size()); }, error);
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
    return Write(
        path,
        [&](int handle) {
            return WriteAll(handle, reinterpret_cast<const uint8_t*>(data.data()), data.size());
        },
        error);
}

bool CopyFileAtomically(const std::string& from, const std::string& to, std::string& error) {
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return Fail(error, errno);
    const bool ok = Write(
        to, [&](int handle) { return CopyAll(source, handle); }, error);
    ::close(source);
    return ok;
}
