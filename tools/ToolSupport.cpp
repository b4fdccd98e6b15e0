// Helpers that every jigtool command shares.
#include "tools/Commands.h"

#include "game/pieces/Templates.h"
#include "game/platform/AtomicFile.h"

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <filesystem>

// Fail exits with 1 and BadUsage with 2. Both print the "jigtool: " prefix on stderr.
int Fail(const std::string& text) {
    std::fprintf(stderr, "jigtool: %s\n", text.c_str());
    return 1;
}

int BadUsage(const std::string& text) {
    std::fprintf(stderr, "jigtool: %s\n", text.c_str());
    return 2;
}

// The whole PNG is encoded in memory first, so an encoding failure writes nothing.
// WriteFileAtomically's error text is dropped, and callers see only the bool.
bool SavePngAtomically(const QImage& image, const std::string& path, int quality) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) ||
        !image.save(&buffer, "PNG", quality))
        return false;
    const std::vector<uint8_t> bytes(encoded.begin(), encoded.end());
    std::string error;
    return WriteFileAtomically(path, bytes, error);
}

std::string LoadToolTemplates(const std::string& folder, const std::string& disabledFile,
                              TTemplates& templates) {
    // An empty folder means no templates: the result is no error and templates is left untouched.
    // An empty return means success.
    if (folder.empty())
        return {};
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return "--templates: " + folder + " is not a folder";
    if (!disabledFile.empty() && !std::filesystem::is_regular_file(disabledFile, error))
        return "--disabled: " + disabledFile + " is not a file";
    templates.Load(folder, disabledFile);
    return {};
}
