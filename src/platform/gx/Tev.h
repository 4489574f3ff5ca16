#pragma once

#include <cstdint>

#include "platform/gx/PixelState.h"

// The texture combiner over a batch of pixels, one stage at a time, in the
// console's integer arithmetic: inputs a, b and c are the low 8 bits of
// their sources, d and the registers are signed 11-bit, and
//   out = ((d + bias) << s) +/- ((a * (256 - c') + b * c') << s + round) >> 8
// with c' = c + (c >> 7), s the scale's shift, round 128 (127 when
// subtracting, 0 when halving), then halved for DIVIDE_2 and clamped to
// 0..255 with clamp, else to -1024..1023. The compare ops give d + (a ? b : c)
// per their channel grouping (alpha's non-A8 compares use the colour inputs).
namespace gx {

constexpr int kTevLanes = 64;

typedef int16_t TevVec __attribute__((vector_size(16)));

// How one output channel of a stage combines: an add or subtract (reduced
// to a or b when c is a constant 0 or 255), or a compare.
struct TevChannelOp {
    uint8_t kind;  // 0 lerp, 1 lerp with c = 0, 2 with c = 255, 3 compare, 4 lerp with a = 0
    bool sub, eq;
    uint8_t group;
    int16_t bias, shift, right, round, lo, hi;
};

struct TevBatch;

// One stage as the combiner runs it: the stage's settings with its konstant
// values, rasterised channel and swaps resolved.
struct TevStage {
    uint8_t colorIn[4], alphaIn[4];
    uint8_t colorOp, colorBias, colorScale, colorClamp, colorOut;
    uint8_t alphaOp, alphaBias, alphaScale, alphaClamp, alphaOut;
    int16_t konst[4];  // r, g, b from the colour selection, a from the alpha one
    alignas(16) int16_t konstLanes[4][16];  // the same for sixteen lanes
    uint8_t rasChannel;                     // 0 or 1, 2 for zero
    uint8_t rasSwap[4];                     // source channel of each output channel
    uint8_t texSwap[4];
    int8_t texCoord;  // -1 for none
    int8_t texMap;    // -1 for none
    TevChannelOp ops[4];
    // Channels whose result waits in scratch until the stage's later
    // channels have read their inputs (it depends on the settings only).
    bool late[4];
    // Where each channel's inputs a, b, c, d come from, resolved once: a
    // byte offset into the batch, or a constant.
    uint16_t inputs[4][4];
    // The whole stage in one pass over the lanes, where no channel's result
    // has to wait and the colour channels combine alike; null otherwise.
    void (*fused)(const TevStage& st, TevBatch& b);
};

TevStage compileTevStage(const PixelState& s, int stage);

// Channels of a batch of pixels, structure of arrays; lanes is a multiple
// of 8, lanes past the pixels hold copies of defined values.
struct alignas(16) TevBatch {
    int16_t ras[3][4][kTevLanes];  // channel 0, channel 1, zero
    int16_t tex[4][kTevLanes];     // the stage's texel
    int16_t regs[4][4][kTevLanes];
    int lanes;
    bool wide;  // sixteen lanes at a time where the processor has AVX2
};

// The register channels (bit register * 4 + channel) that the stages, or
// the write after them (PREV), read before a stage writes them.
uint16_t tevRegistersRead(const TevStage* stages, int numStages);
// Those registers start as the state's register values; the others are
// left as they are.
void tevBegin(const PixelState& s, TevBatch& b, uint16_t registers);
void tevRunStage(const TevStage& st, TevBatch& b);

}  // namespace gx
