/*
 * Sets one piece of pixel state at a time through the GX setters, draws flat quads or a triangle
 * into the embedded frame buffer, and compares the stored colour and depth with values worked out
 * by hand. The drawing tests begin a case with gxtest::resetPass, since state and pixels would
 * otherwise carry over from the case before. Setters and any poked destination values come next,
 * then the draw, then the readback. The quads span 0 to 4 on both axes, so pixel (1, 1) lies well
 * inside and edge rules play no part. The last test draws nothing and reads the call log instead.
 */
#include <gtest/gtest.h>

#include "GXTestSupport.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"

namespace {

using gx::packColor;

// What a pixel reads after resetPass when nothing was drawn on it, so a difference from this value
// is the sign that a draw got through.
const uint32_t kBlack = packColor(0, 0, 0, 255);

// The fragment's alpha is the left operand of both comparisons: alpha 101 passes GX_GREATER with
// reference 100, alpha 100 does not. For the XOR rows at alpha 7, EQUAL 7 is true and NEQUAL 7
// false, so the pixel is drawn; with LEQUAL 7 both are true and it is not.
TEST(AlphaCompare, TwoTestsAndTheLogic) {
    struct Case {
        GXCompare c0;
        uint8_t r0;
        GXAlphaOp op;
        GXCompare c1;
        uint8_t r1;
        uint8_t alpha;
        bool drawn;
    };
    const Case cases[] = {
        {GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0, 0, true},
        {GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0, 101, true},
        {GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0, 100, false},
        {GX_GEQUAL, 100, GX_AOP_AND, GX_ALWAYS, 0, 100, true},
        {GX_LESS, 50, GX_AOP_OR, GX_GREATER, 200, 30, true},
        {GX_LESS, 50, GX_AOP_OR, GX_GREATER, 200, 100, false},
        {GX_LESS, 50, GX_AOP_AND, GX_GREATER, 10, 30, true},
        {GX_LESS, 50, GX_AOP_AND, GX_GREATER, 10, 5, false},
        {GX_EQUAL, 7, GX_AOP_XOR, GX_NEQUAL, 7, 7, true},
        {GX_EQUAL, 7, GX_AOP_XOR, GX_LEQUAL, 7, 7, false},
        {GX_NEVER, 0, GX_AOP_XNOR, GX_NEVER, 0, 9, true},
        {GX_NEVER, 0, GX_AOP_XNOR, GX_ALWAYS, 0, 9, false},
        {GX_LEQUAL, 0, GX_AOP_OR, GX_NEVER, 0, 0, true},
    };
    for (const Case& c : cases) {
        gxtest::resetPass();
        GXSetAlphaCompare(c.c0, c.r0, c.op, c.c1, c.r1);
        // The colour channels are not black, so a pixel drawn with alpha 0 still differs from
        // kBlack. Alpha itself could not tell, because the format left by resetPass reads it back
        // as 255.
        gxtest::quad(0, 0, 4, 4, 0, packColor(10, 20, 30, c.alpha));
        EXPECT_EQ(gx::efbColor(1, 1) != kBlack, c.drawn)
            << c.c0 << " " << int(c.r0) << " " << c.op << " " << c.c1 << " " << int(c.alpha);
    }
}

// The incoming depth is the left operand: GX_LESS passes when the quad's z is below the stored
// depth.
TEST(Depth, CompareFunctionsAndUpdate) {
    const uint32_t stored = 0x800000;
    struct Case {
        GXCompare func;
        float z;
        bool drawn;
    };
    // Dividing by the largest 24-bit value makes this z convert back to exactly 0x800000. A plain
    // 0.5 would rely on rounding up from 8388607.5.
    const float below = 0.25f, equal = static_cast<float>(stored) / 16777215.0f, above = 0.75f;
    const Case cases[] = {
        {GX_NEVER, below, false},  {GX_LESS, below, true},    {GX_LESS, equal, false},
        {GX_EQUAL, equal, true},   {GX_EQUAL, above, false},  {GX_LEQUAL, equal, true},
        {GX_LEQUAL, above, false}, {GX_GREATER, above, true}, {GX_GREATER, equal, false},
        {GX_NEQUAL, below, true},  {GX_NEQUAL, equal, false}, {GX_GEQUAL, equal, true},
        {GX_GEQUAL, below, false}, {GX_ALWAYS, above, true},
    };
    // Both update settings run for each row, because the flag may change only the depth that is
    // kept, not whether the pixel passes.
    for (const Case& c : cases)
        for (uint8_t update : {0, 1}) {
            gxtest::resetPass();
            GXSetZMode(1, c.func, update);
            // The poke has to follow resetPass, which fills the depth buffer again, and precede
            // the quad that is tested against it.
            gx::efbPokeDepth(1, 1, stored);
            gxtest::quad(0, 0, 4, 4, c.z, packColor(255, 0, 0, 255));
            EXPECT_EQ(gx::efbColor(1, 1) != kBlack, c.drawn) << c.func << " " << c.z;
            // Depth changes only if the pixel passed and the update is on. For z = 0.25 that is
            // 4194303.75 + 0.5, cut to 4194304 or 0x400000; the multiplication is done in double
            // so that the half is not lost to float rounding.
            uint32_t want =
                c.drawn && update ? static_cast<uint32_t>(c.z * 16777215.0 + 0.5) : stored;
            EXPECT_EQ(gx::efbDepth(1, 1), want) << c.func << " " << c.z << " " << int(update);
        }
    // Compare off: no test and no update.
    gxtest::resetPass();
    // GX_NEVER and the update flag are set on purpose: if the enable of 0 were ignored, the quad
    // would vanish or the depth would become 0x800000 instead of staying 0.
    GXSetZMode(0, GX_NEVER, 1);
    gx::efbPokeDepth(1, 1, 0);
    gxtest::quad(0, 0, 4, 4, 0.5f, packColor(255, 0, 0, 255));
    EXPECT_NE(gx::efbColor(1, 1), kBlack);
    EXPECT_EQ(gx::efbDepth(1, 1), 0u);
}

TEST(Depth, InterpolatedAcrossTheTriangle) {
    gxtest::resetPass();
    // With GX_ALWAYS each covered pixel stores its own interpolated depth, whatever was there
    // before.
    GXSetZMode(1, GX_ALWAYS, 1);
    gx::RasterVertex a = gxtest::vertex(0, 0, 0.0f, kBlack),
                     b = gxtest::vertex(64, 0, 1.0f, kBlack),
                     c = gxtest::vertex(0, 64, 0.0f, kBlack);
    // The triangle goes straight to the rasteriser because gxtest::quad takes a single z for all
    // corners.
    gx::rasterTriangle(a, b, c, 1, 0);
    // z = (x + .5) / 64 at pixel x, of the 24-bit range to the nearest:
    // 0.5 / 64 * 0xFFFFFF = 131071.99 -> 0x20000, 31.5 / 64 * 0xFFFFFF =
    // 8257535.51 -> 0x7E0000 (worked out by hand).
    EXPECT_EQ(gx::efbDepth(0, 0), 0x20000u);
    // Corners a and c share z 0, so depth grows along x alone and the row makes no difference, as
    // long as the pixel is inside: 31.5 + 5.5 is less than 64.
    EXPECT_EQ(gx::efbDepth(31, 5), 0x7E0000u);
}

TEST(Depth, CompareLocationDecidesWhetherAlphaKillsTheDepthWrite) {
    for (uint8_t before : {0, 1}) {
        gxtest::resetPass();
        GXSetZMode(1, GX_LEQUAL, 1);
        GXSetZCompLoc(before);
        // Alpha 10 is not above 128, so the AND fails and the colour must stay black in both
        // places of the depth test.
        GXSetAlphaCompare(GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0);
        gxtest::quad(0, 0, 4, 4, 0.5f, packColor(255, 0, 0, 10));
        EXPECT_EQ(gx::efbColor(1, 1), kBlack);
        // Before texturing the depth test and write happen whatever the
        // alpha test decides later.
        EXPECT_EQ(gx::efbDepth(1, 1), before ? 0x800000u : 0xFFFFFFu) << int(before);
    }
    // Without the alpha test both places draw alike: the nearer quad wins.
    for (uint8_t before : {0, 1}) {
        gxtest::resetPass();
        GXSetZMode(1, GX_LEQUAL, 1);
        GXSetZCompLoc(before);
        gxtest::quad(0, 0, 4, 4, 0.25f, packColor(0, 0, 255, 255));
        // Drawn second and farther away: 0.5 fails GX_LEQUAL against the stored 0x400000, so
        // neither its colour nor its depth may appear.
        gxtest::quad(0, 0, 4, 4, 0.5f, packColor(255, 0, 0, 255));
        EXPECT_EQ(gx::efbColor(1, 1), packColor(0, 0, 255, 255)) << int(before);
        EXPECT_EQ(gx::efbDepth(1, 1), 0x400000u) << int(before);
    }
}

TEST(Depth, WithoutColourOrAlphaOnlyDepthChanges) {
    for (uint8_t before : {0, 1}) {
        gxtest::resetPass();
        // This format stores alpha, so a changed alpha would show; in RGB8 it would read 255
        // either way.
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        gx::efbPokeColor(1, 1, packColor(0x87, 0x41, 0xFF, 0x7F));
        GXSetZMode(1, GX_ALWAYS, 1);
        GXSetZCompLoc(before);
        GXSetColorUpdate(0);
        GXSetAlphaUpdate(0);
        gxtest::quad(0, 0, 4, 4, 0.25f, packColor(255, 0, 0, 255));
        // The colour stays, in the frame buffer's six bits as any write keeps it.
        EXPECT_EQ(gx::efbColor(1, 1), packColor(0x86, 0x41, 0xFF, 0x7D)) << int(before);
        EXPECT_EQ(gx::efbDepth(1, 1), 0x400000u) << int(before);
    }
}

// Each row blends src over a poked dst in RGB8, where the result's alpha reads 255 whatever the
// blend gives. Sums clamp at 255 (200 + 100 in red), and subtract takes the source from the
// destination and clamps at 0: 200 - 100 = 100, 100 - 200 gives 0, 50 - 40 = 10.
TEST(Blend, FactorsSubtractAndMasks) {
    const uint32_t dst = packColor(200, 100, 50, 255);
    // Alpha 64 has the inverse 191, which counts as 192, so the two weights add up to 256.
    const uint32_t src = packColor(100, 200, 40, 64);
    struct Case {
        GXBlendMode mode;
        GXBlendFactor s, d;
        uint32_t expected;
    };
    // Factors count 255 as 256: x * f' >> 8 with f' = f + (f >> 7).
    const Case cases[] = {
        {GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, src | 0xFF000000u},
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, src | 0xFF000000u},
        {GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, dst},
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, packColor(255, 255, 90, 255)},
        // 100 * 64 + 200 * 192 >> 8 = 175; 200 * 64 + 100 * 192 -> 125; 40, 50 -> 47.
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, packColor(175, 125, 47, 255)},
        // Source factor DSTCLR: 100 * 201 >> 8 = 78, 200 * 100 -> 78, 40 * 50 -> 7.
        {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, packColor(78, 78, 7, 255)},
        // Destination factor SRCCLR: 200 * 100 >> 8 = 78, 100 * 201 -> 78, 50 * 40 -> 7.
        {GX_BM_BLEND, GX_BL_ZERO, GX_BL_SRCCLR, packColor(78, 78, 7, 255)},
        // 1 - dst colour for the source: 100 * 55 >> 8 = 21, 200 * 155 -> 121, 40 * 205 -> 32.
        {GX_BM_BLEND, GX_BL_INVDSTCLR, GX_BL_ZERO, packColor(21, 121, 32, 255)},
        // Destination alpha is 255 in RGB8: dst factor 1 - 255 = 0.
        {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, src | 0xFF000000u},
        {GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, packColor(100, 0, 10, 255)},
    };
    for (const Case& c : cases) {
        gxtest::resetPass();
        GXSetBlendMode(c.mode, c.s, c.d, GX_LO_CLEAR);
        gx::efbPokeColor(1, 1, dst);
        gxtest::quad(0, 0, 4, 4, 0, src);
        EXPECT_EQ(gx::efbColor(1, 1), c.expected) << c.mode << " " << c.s << " " << c.d;
    }
}

TEST(Blend, LogicOps) {
    // Between them the two bytes hold all four pairs of a source and a destination bit, so no two
    // of the sixteen operations give the same result.
    const int s = 0xCA, d = 0x5C;
    // Indexed by the numeric value of GXLogicOp, which the loop casts from op, so the order must
    // follow the enum.
    const int expected[16] = {0,        s & d,    s & ~d, s,      ~s & d, d,      s ^ d,    s | d,
                              ~(s | d), ~(s ^ d), ~d,     s | ~d, ~s,     ~s | d, ~(s & d), 0xFF};
    for (int op = 0; op < 16; ++op) {
        gxtest::resetPass();
        GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, static_cast<GXLogicOp>(op));
        gx::efbPokeColor(1, 1, packColor(d, d, d, 255));
        gxtest::quad(0, 0, 4, 4, 0, packColor(s, s, s, 255));
        // The complements are ints with their upper bits set; the mask cuts ~0xCA down to 0x35
        // before packing.
        uint32_t v = static_cast<uint32_t>(expected[op]) & 255;
        EXPECT_EQ(gx::efbColor(1, 1), packColor(v, v, v, 255)) << op;
    }
}

TEST(Blend, UpdateMasksAndDestinationAlpha) {
    const uint32_t dst = packColor(1, 2, 3, 4 << 2);
    struct Case {
        uint8_t color, alpha, dstAlphaOn;
        uint32_t expected;
    };
    const Case cases[] = {
        {1, 1, 0, packColor(100, 200, 40, 128)},
        {0, 1, 0, packColor(0, 0, 0, 128)},
        {1, 0, 0, packColor(100, 200, 40, 16)},
        {1, 1, 1, packColor(100, 200, 40, 0xFF)},
    };
    for (const Case& c : cases) {
        gxtest::resetPass();
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        gx::efbPokeColor(1, 1, dst);
        GXSetColorUpdate(c.color);
        GXSetAlphaUpdate(c.alpha);
        // The constant alpha 0xFF replaces the drawn 128 only in the row that turns it on; in the
        // others the value must have no effect.
        GXSetDstAlpha(c.dstAlphaOn, 0xFF);
        gxtest::quad(0, 0, 4, 4, 0, packColor(100, 200, 40, 128));
        // With colour update off the row's zero colour is only a filler, so the destination's
        // colour is combined with the row's alpha. Quantising then matches what six bits keep:
        // alpha 128 becomes 32 and reads back as 130.
        uint32_t want = gx::efbQuantize(
            c.color ? c.expected : (dst & 0x00FFFFFFu) | (c.expected & 0xFF000000u), true);
        EXPECT_EQ(gx::efbColor(1, 1), want) << int(c.color) << int(c.alpha) << int(c.dstAlphaOn);
    }
}

TEST(PixelFormat, Rgba6KeepsSixBitsRgb8ReadsOpaque) {
    gxtest::resetPass();
    uint32_t c = packColor(0x87, 0x41, 0xFF, 0x7F);
    gxtest::quad(0, 0, 4, 4, 0, c);
    EXPECT_EQ(gx::efbColor(1, 1), packColor(0x87, 0x41, 0xFF, 0xFF));
    gxtest::resetPass();
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    gxtest::quad(0, 0, 4, 4, 0, c);
    // 0x87 -> 0x21 -> 0x86; 0x41 -> 0x10 -> 0x41; 0xFF stays; 0x7F -> 0x1F -> 0x7D.
    EXPECT_EQ(gx::efbColor(1, 1), packColor(0x86, 0x41, 0xFF, 0x7D));
    // Back to RGB8: alpha becomes opaque, colours keep what was stored.
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    // Nothing is redrawn here: the same stored pixel is read under the new format.
    EXPECT_EQ(gx::efbColor(1, 1), packColor(0x86, 0x41, 0xFF, 0xFF));
}

// The fog amount is t = (distance - start) / (end - start), held to 0..1. With range 50 to 100,
// depth 0.25 is distance 25 and gives no fog; with range 0 to 50, depth 0.75 is distance 75 and
// gives full fog.
TEST(Fog, FunctionsFromTheRangeAndTheProjection) {
    struct Case {
        GXFogType type;
        float start, end, nearZ, farZ, depth;
        int red;  // fog colour red 255 over black
    };
    const Case cases[] = {
        // Orthographic: eye distance near + depth * (far - near).
        {GX_FOG_ORTHO_LIN, 0, 100, 0, 100, 0.5f, 128},
        {GX_FOG_ORTHO_LIN, 50, 100, 0, 100, 0.25f, 0},
        {GX_FOG_ORTHO_LIN, 0, 50, 0, 100, 0.75f, 255},
        // Perspective: distance near * far / (far - depth * (far - near)),
        // 2 at depth 0.75 with near 1 and far 3.
        {GX_FOG_PERSP_LIN, 1, 3, 1, 3, 0.75f, 128},
        // exp: 1 - 2^(-8t) = 0.9375 at t = .5; exp2: 1 - 2^(-2) = .75;
        // reverse exp: 2^(-4); reverse exp2: 2^(-2).
        {GX_FOG_ORTHO_EXP, 0, 100, 0, 100, 0.5f, 240},
        {GX_FOG_ORTHO_EXP2, 0, 100, 0, 100, 0.5f, 192},
        {GX_FOG_ORTHO_REVEXP, 0, 100, 0, 100, 0.5f, 16},
        {GX_FOG_ORTHO_REVEXP2, 0, 100, 0, 100, 0.5f, 64},
        // An empty or reversed range is no fog, not a division by zero.
        {GX_FOG_PERSP_LIN, 5, 5, 0.1f, 100, 0.5f, 0},
        {GX_FOG_PERSP_LIN, 9, 5, 0.1f, 100, 0.5f, 0},
        {GX_FOG_NONE, 0, 100, 0, 100, 0.5f, 0},
    };
    for (const Case& c : cases) {
        gxtest::resetPass();
        GXSetFog(c.type, c.start, c.end, c.nearZ, c.farZ, GXColor{255, 0, 0, 255});
        // Depth values exactly representable in 24 bits.
        float z =
            static_cast<float>(static_cast<uint32_t>(c.depth * 16777215.0f + 0.5f)) / 16777215.0f;
        // The quad is black, so any red in the result comes from the fog colour.
        gxtest::quad(0, 0, 4, 4, z, packColor(0, 0, 0, 255));
        // The table counts fractions of 256, while the colour runs to 255: 0.9375 is 240 there but
        // about 239 of 255, hence the tolerance of one.
        EXPECT_NEAR(int(gx::efbColor(1, 1) & 255), c.red, 1) << c.type << " " << c.start;
    }
}

TEST(PixelState, SettersAreLogged) {
    gxtest::resetPass();
    // Empties the log after the reset, so that the count covers just the three setters below.
    gx::clearCallLog();
    GXSetZMode(1, GX_LESS, 0);
    GXSetTevOp(GX_TEVSTAGE3, GX_MODULATE);
    GXSetFog(GX_FOG_PERSP_LIN, 1, 2, 0.1f, 10, GXColor{1, 2, 3, 4});
    int n = 0;
    const gx::CallRecord* log = gx::callLog(&n);
    // An ASSERT, because the lines after it index three records and must not run if there are
    // fewer.
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(log[0].name, "GXSetZMode");
    EXPECT_EQ(log[0].args[1], uint32_t(GX_LESS));
    EXPECT_STREQ(log[1].name, "GXSetTevOp");
    // Arguments are kept as 32-bit words, so a float such as the fog start is logged as its bit
    // pattern and not converted to an integer.
    EXPECT_EQ(log[2].args[1], gx::floatBits(1.0f));
}

}  // namespace
