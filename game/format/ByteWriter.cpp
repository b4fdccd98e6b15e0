/*
 * Appends fields in the little-endian layout TByteReader reads, including the fixed-room text
 * fields. FitText cuts those texts at UTF-8 character boundaries.
 */
#include "game/format/ByteWriter.h"

#include "game/format/Real48.h"

#include <bit>

// "aé" is the bytes 61 C3 A9; with room 2, index 2 holds a continuation byte, so cut steps back to
// 1 and only "a" is kept.
size_t FitText(const std::string& text, size_t room) {
    if (text.size() <= room)
        return text.size();
    size_t cut = room;
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that would be split.
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

void TByteWriter::U16(uint16_t v) {
    FOut.push_back(static_cast<uint8_t>(v));
    FOut.push_back(static_cast<uint8_t>(v >> 8));
}

void TByteWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        FOut.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void TByteWriter::F32(float v) {
    U32(std::bit_cast<uint32_t>(v));
}

void TByteWriter::F64(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
}

void TByteWriter::Real48(double v) {
    const TReal48 bytes = DoubleToReal48(v);
    Bytes(bytes.data(), bytes.size());
}

void TByteWriter::ShortString(const std::string& text, int room) {
    const size_t length = FitText(text, static_cast<size_t>(room));
    // A length byte plus room bytes are always written, so a reader that takes room + 1 bytes
    // stays in step.
    U8(static_cast<uint8_t>(length));
    Bytes(reinterpret_cast<const uint8_t*>(text.data()), length);
    Zeros(static_cast<size_t>(room) - length);
}

void TByteWriter::ZeroText(const std::string& text, int room) {
    // A zero inside the text would end it early on reading; stop there.
    const size_t stop = text.find('\0');
    const std::string head = stop == std::string::npos ? text : text.substr(0, stop);
    // One byte of room is held back, so at least one zero follows the text: with room 8, a 10-byte
    // text keeps at most 7 bytes.
    const size_t length = FitText(head, static_cast<size_t>(room) - 1);
    Bytes(reinterpret_cast<const uint8_t*>(head.data()), length);
    Zeros(static_cast<size_t>(room) - length);
}

void TByteWriter::Bytes(const uint8_t* data, size_t count) {
    FOut.insert(FOut.end(), data, data + count);
}
