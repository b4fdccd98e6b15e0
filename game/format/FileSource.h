#pragma once

#include "game/format/ByteSource.h"

// A file on disk opened read-only for the life of the object.
class TFileSource : public TByteSource {
  public:
    explicit TFileSource(std::string path);
    ~TFileSource() override;
    TFileSource(const TFileSource&) = delete;
    TFileSource& operator=(const TFileSource&) = delete;

    // False when the file could not be opened; OpenError() tells why.
    bool IsOpen() const { return FHandle >= 0; }
    bool Exists() const { return FExists; }
    const std::string& OpenError() const { return FOpenError; }

    const std::string& Name() const override { return FPath; }
    uint64_t Size() const override { return FSize; }
    bool ReadAt(uint64_t offset, void* buffer, size_t count, std::string& error) override;

  private:
    std::string FPath;
    int FHandle = -1;
    bool FExists = true;
    uint64_t FSize = 0;
    std::string FOpenError;
};
