// Loading the full picture of a jigsaw file (a 4000 x 3000 JPEG) into a
// TMyBitmap, against libjpeg-turbo decoding the same stream on its own. The
// target: the load takes at most 1.3 times the plain decode. Run with
// --benchmark_min_time=3 or more: single iterations are long.
#include "game/base/MyBitmap.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/format/JpegStream.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace {

constexpr int32_t Width = 4000;
constexpr int32_t Height = 3000;

// A photograph-like picture: smooth gradients with fine deterministic
// texture, so the stream is neither trivial nor pure noise.
void FillPicture(TMyBitmap& picture) {
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(Width, Height);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* p = picture.ScanLine(y);
        for (int32_t x = 0; x < Width; ++x, p += 4) {
            noise = noise * 1103515245u + 12345u;
            const int grain = int(noise >> 28) - 8;
            p[0] = uint8_t(std::clamp(x * 255 / Width + grain, 0, 255));
            p[1] = uint8_t(std::clamp(y * 255 / Height + grain, 0, 255));
            p[2] = uint8_t(std::clamp(((x / 40 + y / 40) % 2) * 120 + 60 + grain, 0, 255));
            p[3] = 255;
        }
    }
}

struct TFixture {
    QTemporaryDir Dir;
    std::string Path;
    std::vector<uint8_t> Jpeg;
    TJigsawHeader Header;

    TFixture() {
        TMyBitmap picture;
        FillPicture(picture);
        std::string error;
        if (!EncodeJpegStream(picture, JpegQuality, Jpeg, error))
            std::abort();
        Path = Dir.filePath("bench.jsm").toStdString();
        TBoardInfo info;
        TWriteRequest request;
        request.PictureJpeg = &Jpeg; // the file holds exactly this stream
        Header.PictureWidth = Width;
        Header.PictureHeight = Height;
        if (!WriteJigsawFile(Path, Header, info, TJigsawBlocks{}, picture, request).Ok())
            std::abort();
    }
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

// libjpeg-turbo alone: the stream from memory into a ready 32-bit buffer.
void BM_LibjpegTurboDecode(benchmark::State& state) {
    const std::vector<uint8_t>& jpeg = Fixture().Jpeg;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(Width) * Height * 4]);
    // Touched once beforehand, so that only decoding is measured.
    std::memset(pixels.get(), 0, size_t(Width) * Height * 4);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + size_t(info.output_scanline) * Width * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(BM_LibjpegTurboDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadPicture(benchmark::State& state, TMyBitmap& picture) {
    TFixture& fixture = Fixture();
    const TFileResult result = ReadJigsawPicture(fixture.Path, fixture.Header, false, picture);
    if (!result.Ok() || picture.Width() != Width)
        state.SkipWithError(result.Ok() ? "wrong size" : result.Message.c_str());
    benchmark::DoNotOptimize(picture.Bits());
}

// The game's load: open the file, read the stream, decode into a bitmap
// that already has the picture's size (as when a picture is loaded again).
void BM_ReadJigsawPicture(benchmark::State& state) {
    TMyBitmap picture;
    LoadPicture(state, picture);
    for (auto _ : state)
        LoadPicture(state, picture);
}
BENCHMARK(BM_ReadJigsawPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a new bitmap each time: includes faulting in 48 MB of fresh
// memory, which some virtual machines make costly.
void BM_ReadJigsawPictureFresh(benchmark::State& state) {
    for (auto _ : state) {
        TMyBitmap picture;
        LoadPicture(state, picture);
    }
}
BENCHMARK(BM_ReadJigsawPictureFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
