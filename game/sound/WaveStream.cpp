#include "game/sound/WaveStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

size_t TMemoryWaveStream::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (offset >= size_)
        return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, size_ - offset));
    std::memcpy(buffer, data_ + offset, n);
    return n;
}

std::unique_ptr<TFileWaveStream> TFileWaveStream::Open(const std::string& path,
                                                       std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // A folder opens on Linux; it is no wave file.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : std::strerror(errno);
        std::fclose(file);
        return nullptr;
    }
    return std::unique_ptr<TFileWaveStream>(
        new TFileWaveStream(file, static_cast<uint64_t>(info.st_size)));
}

TFileWaveStream::~TFileWaveStream() {
    std::fclose(file_);
}

size_t TFileWaveStream::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (offset >= size_ || fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(buffer, 1, count, file_);
}
