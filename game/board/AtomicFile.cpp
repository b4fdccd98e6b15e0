/*
 * Writes a file so that the target holds either its old contents or the complete new data.
 * WriteFileAtomically creates an exclusively opened temporary beside the target, writes all the
 * data, copies the target's permissions, syncs and closes it, and renames it over the target. A
 * failure at any step unlinks the temporary and puts the text of the first failing errno into
 * `error`.
 */
#include "game/board/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name beside the target that no other writer in this process or another
// one picks at the same time (creation is exclusive; a clash tries again).
std::string TemporaryName(const std::string& path, int attempt) {
    // The process id and the shared counter make names differ between processes and calls; the
    // attempt number changes the name on each retry, so "a/b.ini" becomes
    // "a/.b.ini.tmp<pid>-<n>-<attempt>".
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.rfind('/');
    // The temporary stays in the target's directory, so the final rename stays on one file system.
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + base + ".tmp" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(attempt);
}

int CreateTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(path, attempt);
        // O_EXCL makes the open fail with EEXIST when the name exists; only that error is retried,
        // and any other returns -1 with errno set.
        const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    // After 100 clashes the call gives up, with errno still EEXIST.
    return -1;
}

bool WriteAll(int handle, const std::vector<uint8_t>& data) {
    const uint8_t* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t done = ::write(handle, p, left);
        // A write interrupted by a signal is retried without advancing.
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write of zero bytes would never finish, so it fails with EIO to give the caller a
            // message.
            if (done == 0)
                errno = EIO;
            return false;
        }
        p += done;
        left -= static_cast<size_t>(done);
    }
    return true;
}

// The replacement keeps the permissions of the file it replaces.
bool CopyMode(int handle, const std::string& path) {
    struct stat info {};
    // A target that does not exist yet (ENOENT) is no failure; the temporary keeps the mode it was
    // created with.
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    // Only the permission bits, setuid, setgid and sticky included, are copied.
    return ::fchmod(handle, info.st_mode & 07777) == 0;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data,
                         std::string& error) {
    std::string temporary;
    const int handle = CreateTemporary(path, temporary);
    if (handle < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(handle, data) && CopyMode(handle, path) && ::fsync(handle) == 0;
    // errno is saved before close can overwrite it, so the message names the step that failed
    // first.
    int saved = errno;
    if (::close(handle) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // The rename happens only after the data is synced and the handle closed without error.
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = std::strerror(saved);
    }
    return ok;
}
