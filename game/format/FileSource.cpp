/*
 * Opens the file once in the constructor and keeps the descriptor until destruction. Open failures
 * are recorded rather than thrown, and ReadAt reports them on every call. The size is taken at
 * open, and pread reads at an explicit offset, so no shared file position is involved.
 */
#include "game/format/FileSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileSource::TFileSource(std::string path) : FPath(std::move(path)) {
    // Non-blocking so that opening a FIFO placed where a jigsaw should be
    // cannot hang; anything but a regular file is refused below.
    FHandle = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (FHandle < 0) {
        // Only ENOENT counts as absent; a permission or other error means the file exists but
        // cannot be read.
        FExists = errno != ENOENT;
        FOpenError = std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(FHandle, &info) != 0 || !S_ISREG(info.st_mode)) {
        // If fstat itself failed, info stays zeroed and the generic message is used.
        FOpenError = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file.";
        ::close(FHandle);
        FHandle = -1;
        return;
    }
    FSize = static_cast<uint64_t>(info.st_size);
}

TFileSource::~TFileSource() {
    if (FHandle >= 0)
        ::close(FHandle);
}

bool TFileSource::ReadAt(uint64_t offset, void* buffer, size_t count, std::string& error) {
    if (FHandle < 0) {
        error = FOpenError;
        return false;
    }
    // This checks against the size taken at open.
    if (!Holds(offset, count)) {
        error = TruncatedText;
        return false;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    // pread may return fewer bytes than asked for, so it repeats until count is filled, and an
    // interrupted call is retried.
    while (count > 0) {
        const ssize_t got = ::pread(FHandle, out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) { // shrank since it was opened
            error = TruncatedText;
            return false;
        }
        out += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}
