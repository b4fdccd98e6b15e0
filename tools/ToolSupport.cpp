// Helpers that every jigtool command shares.
#include "tools/Commands.h"

#include "game/platform/AtomicFile.h"

#include <QBuffer>
#include <QImage>
#include <cstdio>

int Fail(const std::string& text) {
    std::fprintf(stderr, "jigtool: %s\n", text.c_str());
    return 1;
}

int BadUsage(const std::string& text) {
    std::fprintf(stderr, "jigtool: %s\n", text.c_str());
    return 2;
}

bool SavePngAtomically(const QImage& image, const std::string& path) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    const std::vector<uint8_t> bytes(encoded.begin(), encoded.end());
    std::string error;
    return WriteFileAtomically(path, bytes, error);
}
