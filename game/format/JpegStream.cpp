#include "game/format/JpegStream.h"

#include "game/base/MyBitmap.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
// jpeglib.h needs size_t and FILE declared first, and jerror.h the library
// version from jpeglib.h for its full list of messages.
#include <jpeglib.h>

#include <jerror.h>

namespace {

// Progressive streams can repeat scans without end; real ones have a few
// dozen at most.
constexpr int MaxScans = 500;
constexpr int RowsPerRead = 16;

// libjpeg calls exit() on errors by default; ours jump back to the caller
// with the message instead. The manager must stay the first member.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Text[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void Abort(j_common_ptr info) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    std::longjmp(error->Jump, 1);
}

[[noreturn]] void OnError(j_common_ptr info) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    (*info->err->format_message)(info, error->Text);
    Abort(info);
}

// libjpeg warns about data that ends early or does not decode, fills the
// rest with grey and reports success; for us such a stream is broken. Other
// warnings (an unknown JFIF revision, a bad colour profile) are harmless.
bool IsDataWarning(int code) {
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

void OnMessage(j_common_ptr info, int level) {
    if (level == -1 && IsDataWarning(info->err->msg_code))
        OnError(info);
}

void Quiet(j_common_ptr) {}

void OnProgress(j_common_ptr info) {
    if (!info->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxScans) {
        auto* error = reinterpret_cast<TJpegError*>(info->err);
        std::snprintf(error->Text, sizeof error->Text, "The JPEG stream has too many scans.");
        Abort(info);
    }
}

void SetUpErrors(TJpegError& error, jpeg_common_struct& info) {
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnError;
    error.Manager.emit_message = OnMessage;
    error.Manager.output_message = Quiet;
}

// Huffman coding spends at least one bit on every block of a component
// whose first scan it codes (its DC difference), and a stream that decodes
// without complaint codes at least one component. Fewer bytes than that
// after the header mean a stream that claims a size its data cannot fill,
// found before the picture's memory is taken. Arithmetic coding has no such
// floor.
bool HoldsItsBlocks(const jpeg_decompress_struct& info) {
    if (info.arith_code)
        return true;
    uint64_t fewest = UINT64_MAX;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        fewest = std::min(fewest, uint64_t(component.width_in_blocks) * component.height_in_blocks);
    }
    return uint64_t(info.src->bytes_in_buffer) * 8 >= fewest;
}

// Checks made once the header is known and before any pixel memory is taken.
bool AcceptHeader(const jpeg_decompress_struct& info, int64_t maxPixels, TJpegError& error) {
    const char* text = nullptr;
    if (int64_t(info.image_width) * info.image_height > maxPixels)
        text = "The JPEG picture is too large.";
    else if (!HoldsItsBlocks(info))
        text = "The JPEG stream is too short for the picture size it claims.";
    else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        text = "The JPEG picture uses CMYK colours, which are not supported.";
    if (text)
        std::snprintf(error.Text, sizeof error.Text, "%s", text);
    return text == nullptr;
}

// A full picture is tens of megabytes touched for the first time; in huge
// pages that is a few dozen page faults instead of thousands, which on some
// machines costs more than the decoding itself. Only advice: ignored where
// huge pages are off.
void AdviseHugePages(TMyBitmap& bitmap) {
    constexpr uintptr_t Huge = uintptr_t(1) << 21;
    const auto start = reinterpret_cast<uintptr_t>(bitmap.Bits());
    const uintptr_t end = start + uintptr_t(bitmap.Stride()) * uintptr_t(bitmap.Height());
    const uintptr_t first = (start + Huge - 1) & ~(Huge - 1);
    const uintptr_t last = end & ~(Huge - 1);
    if (bitmap.Bits() && last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void ReadRows(jpeg_decompress_struct& info, TMyBitmap& bitmap) {
    JSAMPROW rows[RowsPerRead];
    const int32_t height = static_cast<int32_t>(info.output_height);
    while (info.output_scanline < info.output_height) {
        const int32_t first = static_cast<int32_t>(info.output_scanline);
        int count = 0;
        for (; count < RowsPerRead && first + count < height; ++count)
            rows[count] = bitmap.ScanLine(first + count);
        jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
    }
}

} // namespace

bool DecodeJpegStream(const uint8_t* data, size_t size, TMyBitmap& bitmap, std::string& error,
                      int64_t maxPixels) {
    jpeg_decompress_struct info{};
    TJpegError jpegError;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnProgress;
    TMyBitmap decoded;
    SetUpErrors(jpegError, *reinterpret_cast<jpeg_common_struct*>(&info));
    if (setjmp(jpegError.Jump)) {
        jpeg_destroy_decompress(&info);
        error = jpegError.Text;
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!AcceptHeader(info, maxPixels, jpegError))
        Abort(reinterpret_cast<j_common_ptr>(&info));
    // Straight into the bitmap's rows; the pad byte comes out as 0xFF, which
    // is exactly the opaque alpha a picture needs.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    const auto width = static_cast<int32_t>(info.output_width);
    const auto height = static_cast<int32_t>(info.output_height);
    // A bitmap that already has the picture's size takes it in place: no
    // fresh memory to fault in when the same picture is loaded again.
    const bool inPlace = bitmap.PixelFormat() == TPixelFormat::pf32bit && bitmap.Width() == width &&
                         bitmap.Height() == height;
    if (!inPlace) {
        decoded.SetPixelFormat(TPixelFormat::pf32bit);
        decoded.SetSize(width, height);
        AdviseHugePages(decoded);
    }
    ReadRows(info, inPlace ? bitmap : decoded);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!inPlace)
        bitmap.Assign(decoded, false);
    return true;
}

bool EncodeJpegStream(const TMyBitmap& bitmap, int quality, std::vector<uint8_t>& out,
                      std::string& error) {
    jpeg_compress_struct info{};
    TJpegError jpegError;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    SetUpErrors(jpegError, *reinterpret_cast<jpeg_common_struct*>(&info));
    if (setjmp(jpegError.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        error = jpegError.Text;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, but it only reads input rows.
        JSAMPROW row =
            const_cast<uint8_t*>(bitmap.ScanLine(static_cast<int32_t>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    out.assign(buffer, buffer + length);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}
