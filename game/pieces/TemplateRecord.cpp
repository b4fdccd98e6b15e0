/*
 * Keeps the shape identities of the templates used by a jigsaw's first cut in the header's spare
 * bytes, so later cuts get the same list in the same order. TemplatesForCut reads the record
 * through RecordedTemplateIds and maps each identity back to an installed template by TemplateId.
 * When the seed has no record, it picks the list once and writes it with Write, so every later
 * call takes the record path. The record holds the mark, the header's seed, a 16-bit count, and
 * each identity as two 32-bit halves, low half first.
 */
#include "game/pieces/TemplateRecord.h"

#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace {

constexpr uint32_t RecordMark = 0x546E7546; // "FunT"
constexpr size_t RecordHead = 10;           // mark, seed, count

void Mix(uint64_t& h, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        h ^= (v >> (8 * i)) & 0xFFu;
        h *= 0x100000001B3ull;
    }
}

void Write(TJigsawHeader& header, const std::vector<uint64_t>& ids) {
    std::vector<uint8_t> bytes;
    TByteWriter w(bytes);
    w.U32(RecordMark);
    w.I32(header.Seed);
    w.U16(static_cast<uint16_t>(ids.size()));
    for (const uint64_t id : ids) {
        w.U32(static_cast<uint32_t>(id));
        w.U32(static_cast<uint32_t>(id >> 32));
    }
    assert(bytes.size() <= header.Reserved1200.size());
    // The whole spare area is zeroed first, so a shorter record leaves no bytes of a longer
    // earlier one behind it.
    std::fill(header.Reserved1200.begin(), header.Reserved1200.end(), 0);
    std::memcpy(header.Reserved1200.data(), bytes.data(), bytes.size());
}

TPieceTemplates Enabled(const TPieceTemplates& installed) {
    TPieceTemplates on;
    for (const TPieceTemplate& t : installed)
        if (t.Enabled && on.size() < size_t(MaxRecordedTemplates))
            on.push_back(t);
    return on;
}

std::vector<uint64_t> IdsOf(const TPieceTemplates& list) {
    std::vector<uint64_t> ids;
    for (const TPieceTemplate& t : list)
        ids.push_back(TemplateId(t));
    return ids;
}

} // namespace

// Only the sides are hashed, not names or header lines, so renaming a file keeps its identity.
// Each side's point count goes in before its points, so moving a point to the next side changes
// the identity. Coordinates go in by bit pattern, so 0.0 and -0.0 differ.
uint64_t TemplateId(const TPieceTemplate& t) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const auto& side : t.Sides) {
        Mix(h, static_cast<uint32_t>(side.size()));
        for (const TFloatPoint& p : side) {
            Mix(h, std::bit_cast<uint32_t>(p.X));
            Mix(h, std::bit_cast<uint32_t>(p.Y));
        }
    }
    return h;
}

bool RecordedTemplateIds(const TJigsawHeader& header, std::vector<uint64_t>& ids) {
    TByteReader r(header.Reserved1200.data(), header.Reserved1200.size());
    // A record written for another seed is treated as no record.
    if (r.U32() != RecordMark || r.I32() != header.Seed)
        return false;
    const uint16_t count = r.U16();
    if (count > MaxRecordedTemplates)
        return false;
    // ids is changed only once mark, seed and count pass. After that, a short read returns false
    // with the ids read so far.
    ids.clear();
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t low = r.U32();
        ids.push_back(low | uint64_t(r.U32()) << 32);
    }
    return r.Ok();
}

TPieceTemplates TemplatesForCut(TJigsawHeader& header, const TPieceTemplates& installed) {
    std::vector<uint64_t> ids;
    if (RecordedTemplateIds(header, ids)) {
        TPieceTemplates used;
        used.reserve(ids.size());
        for (const uint64_t id : ids) {
            const auto found =
                std::find_if(installed.begin(), installed.end(),
                             [id](const TPieceTemplate& t) { return TemplateId(t) == id; });
            // A missing shape still takes its slot, so the templates after it keep their
            // positions.
            used.push_back(found != installed.end() ? *found : TPieceTemplate{});
        }
        return used;
    }
    // A game saved before records were kept was cut without templates.
    TPieceTemplates used = header.ProgressOffset != 0 ? TPieceTemplates{} : Enabled(installed);
    // Recording even an empty list means later cuts find a record and keep getting none.
    Write(header, IdsOf(used));
    return used;
}

void RecordTemplates(TJigsawHeader& header, const TPieceTemplates& installed) {
    Write(header, IdsOf(Enabled(installed)));
}
