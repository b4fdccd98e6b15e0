/*
 * Writes and reads the per-piece and per-tray records field by field, each Decode reading the
 * fields in the same order and widths its Encode writes them. The widths add up to the Size
 * constants: 12 bytes for a home, 22 for a state (two 6-byte real48s and 10 more), and 148 for a
 * tray, which leaves 129 bytes for the name. A field moved in one of a pair must move in the
 * other, or every later record shifts.
 */
#include "game/format/JigsawBlocks.h"

#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"

#include <algorithm>
#include <utility>

void EncodePieceHome(const TPieceHome& home, TByteWriter& out, bool zeroHeight) {
    out.U16(home.HomeLeft);
    out.U16(home.HomeTop);
    out.U16(home.Width);
    // With zeroHeight a 0 is stored instead of the height; DecodePieceHome reads back whatever was
    // stored, so such a record returns with Height 0.
    out.U16(zeroHeight ? 0 : home.Height);
    out.U32(home.ColourKey);
}

TPieceHome DecodePieceHome(TByteReader& in) {
    TPieceHome home;
    home.HomeLeft = in.U16();
    home.HomeTop = in.U16();
    home.Width = in.U16();
    home.Height = in.U16();
    home.ColourKey = in.U32();
    return home;
}

void EncodePieceState(const TPieceState& state, TByteWriter& out) {
    out.Real48(state.PosX);
    out.Real48(state.PosY);
    out.I32(state.Chunk);
    out.U16(state.ShuffleKey);
    out.U8(state.Rotation);
    out.U8(state.Joined);
    out.U8(state.Surrounded);
    out.U8(state.Touched);
}

TPieceState DecodePieceState(TByteReader& in) {
    TPieceState state;
    state.PosX = in.Real48();
    state.PosY = in.Real48();
    state.Chunk = in.I32();
    state.ShuffleKey = in.U16();
    state.Rotation = in.U8();
    state.Joined = in.U8();
    state.Surrounded = in.U8();
    state.Touched = in.U8();
    return state;
}

void EncodeTrayRecord(const TTrayRecord& tray, TByteWriter& out) {
    out.U16(tray.Number);
    out.U16(tray.Left);
    out.U16(tray.Top);
    out.U16(tray.Width);
    out.U16(tray.Height);
    out.I32(tray.Order);
    out.U32(tray.Colour);
    out.U8(tray.Open);
    out.ShortString(tray.Name, 128);
}

TTrayRecord DecodeTrayRecord(TByteReader& in) {
    TTrayRecord tray;
    tray.Number = in.U16();
    tray.Left = in.U16();
    tray.Top = in.U16();
    tray.Width = in.U16();
    tray.Height = in.U16();
    tray.Order = in.I32();
    tray.Colour = in.U32();
    tray.Open = in.U8();
    tray.Name = in.ShortString(128);
    return tray;
}

void RestoreUnrotatedSizes(TJigsawBlocks& blocks) {
    // Only indices present in both vectors are handled, so a jigsaw without saved states (States
    // empty) leaves Homes as read.
    const size_t count = std::min(blocks.Homes.size(), blocks.States.size());
    for (size_t i = 0; i < count; ++i) {
        const uint8_t turn = blocks.States[i].Rotation;
        // Rotation counts quarter turns: a 40x60 piece lying at turn 1 is stored as 60x40 and
        // swapped back to 40x60; turns 0, 2 and any other value are left alone.
        if (turn == 1 || turn == 3)
            std::swap(blocks.Homes[i].Width, blocks.Homes[i].Height);
    }
}
