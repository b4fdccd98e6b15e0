// Feeds arbitrary bytes to the jigsaw file readers as a whole file, and to
// the BMP and JPEG stream readers directly. Any crash, hang, sanitizer
// report or out-of-bounds read is a bug; failures reported as results are
// the expected outcome for almost every input.
#include "game/base/MyBitmap.h"
#include "game/format/BmpStream.h"
#include "game/format/ByteSource.h"
#include "game/format/JigsawReader.h"
#include "game/format/JpegStream.h"

#include <cstddef>
#include <cstdint>

namespace {

// Small enough that a stream claiming a large picture is refused before
// the fuzzer's memory limit is reached.
constexpr int64_t FuzzMaxPixels = int64_t(1) << 22;

void ReadAsJigsawFile(const uint8_t* data, size_t size) {
    TMemorySource source(data, size, "fuzz.jss");
    TJigsawHeader header;
    TBoardInfo info;
    if (!ReadJigsawRecords(source, header, info, 0).Ok())
        return;
    (void)CheckJigsawLayout(source, header, info);
    TJigsawBlocks blocks;
    if (ReadJigsawBlocks(source, header, info, blocks, true).Ok())
        RestoreUnrotatedSizes(blocks);
    TMyBitmap picture;
    (void)ReadJigsawPicture(source, header, true, picture, FuzzMaxPixels);
    (void)ReadJigsawPicture(source, header, false, picture, FuzzMaxPixels);
    (void)CreatedText(header);
}

void ReadAsStreams(const uint8_t* data, size_t size) {
    TMyBitmap picture;
    std::string error;
    uint64_t length = 0;
    (void)BmpStreamSize(data, size, length, error);
    (void)ReadBmpStream(data, size, picture, error, FuzzMaxPixels);
    (void)DecodeJpegStream(data, size, picture, error, FuzzMaxPixels);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAsJigsawFile(data, size);
    ReadAsStreams(data, size);
    return 0;
}
