/*
 * Implements the two wave streams. The memory stream copies out of borrowed bytes. The file stream
 * opens a path read-only with open(), refuses anything but a regular file, takes its size from
 * fstat, and reads with pread. Reads that fit in WindowSize are served from a cached window of the
 * file, and larger ones go straight to the file.
 */
#include "game/sound/WaveStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

size_t TMemoryWaveStream::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (offset >= size_)
        return 0;
    // With size 100, offset 90 and count 20, 10 bytes are copied.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, size_ - offset));
    std::memcpy(buffer, data_ + offset, n);
    return n;
}

std::unique_ptr<TFileWaveStream> TFileWaveStream::Open(const std::string& path,
                                                       std::string& error) {
    // O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // A folder opens on Linux; it is no wave file.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = std::strerror(S_ISDIR(info.st_mode) ? EISDIR : errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TFileWaveStream>(
        new TFileWaveStream(fd, static_cast<uint64_t>(info.st_size)));
}

TFileWaveStream::~TFileWaveStream() {
    ::close(fd_);
}

size_t TFileWaveStream::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (offset >= size_)
        return 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, size_ - offset));
    // With the window at 0 holding 32768 bytes, 2000 bytes at 32000 reach 34000 and fall outside
    // it, so the window reloads from 32000.
    const bool inWindow = offset >= windowStart_ && offset + count <= windowStart_ + window_.size();
    if (!inWindow) {
        if (count > WindowSize) {
            // Reads larger than the window bypass it and leave it unchanged.
            const ssize_t got = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
            return got > 0 ? static_cast<size_t>(got) : 0;
        }
        window_.resize(WindowSize);
        const ssize_t got = ::pread(fd_, window_.data(), WindowSize, static_cast<off_t>(offset));
        // The window shrinks to what pread returned, so near the end of the file, or after a read
        // error, count is cut down to match, possibly to 0.
        window_.resize(got > 0 ? static_cast<size_t>(got) : 0);
        windowStart_ = offset;
        count = std::min(count, window_.size());
    }
    std::memcpy(buffer, window_.data() + (offset - windowStart_), count);
    return count;
}
