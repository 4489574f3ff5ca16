/*
 * Tests the TEV combiner stages by drawing and reading pixels back, and checks which registers a
 * set of stages needs on entry. Tables hold a setup function and an expected colour for each case.
 * The drawing tests pass the setup to drawWith, which resets the state, applies it, draws one quad
 * and returns one pixel; the expected colour goes through efbQuantize before the two are compared.
 * The last test draws nothing: it compiles stages from the current pixel state and checks the bit
 * mask that tevRegistersRead returns for them.
 */
#include "platform/gx/Tev.h"

#include <gtest/gtest.h>

#include <functional>

#include "GXTestSupport.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"

namespace {

using gx::packColor;

// Four different channel values, so a swapped or replicated channel shows up in the result. Red
// sits in the low byte and alpha in the high one.
const uint32_t kVertex = 0xC8966432u;  // r 50, g 100, b 150, a 200

// Draws a small quad with the vertex colour through the set-up stages into
// an RGBA6 frame, and returns the pixel widened back to 8 bits.
uint32_t drawWith(const std::function<void()>& setup) {
    // The reset comes before the setup, so a case states only what differs from the reset state
    // and inherits nothing from the case before it.
    gxtest::resetPass();
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    setup();
    gxtest::quad(0, 0, 4, 4, 0, kVertex);
    // Pixel (1, 1) lies inside the 4 by 4 quad, away from its outer edge.
    return gx::efbColor(1, 1);
}

// Sets the inputs and the operation of a stage's colour half. With add or subtract the stage gives
// d plus or minus the blend of a and b by c, then applies bias and scale. The defaults are a plain
// clamped add into PREV. The alpha half is left alone, which is why cases that call only this
// helper still expect the vertex alpha of 200.
void colorStage(GXTevStageID st, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d,
                GXTevOp op = GX_TEV_ADD, GXTevBias bias = GX_TB_ZERO,
                GXTevScale scale = GX_CS_SCALE_1, uint8_t clamp = 1, GXTevRegID out = GX_TEVPREV) {
    GXSetTevColorIn(st, a, b, c, d);
    GXSetTevColorOp(st, op, bias, scale, clamp, out);
}

// The same for the alpha half, leaving the colour half as it was. A case that calls only this one
// keeps the vertex colour 50, 100, 150.
void alphaStage(GXTevStageID st, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d,
                GXTevOp op = GX_TEV_ADD, GXTevBias bias = GX_TB_ZERO,
                GXTevScale scale = GX_CS_SCALE_1, uint8_t clamp = 1, GXTevRegID out = GX_TEVPREV) {
    GXSetTevAlphaIn(st, a, b, c, d);
    GXSetTevAlphaOp(st, op, bias, scale, clamp, out);
}

// Loads the three general registers, alpha included; an empty {} gives zeros. PREV is not touched.
void regs(GXColor c0, GXColor c1, GXColor c2) {
    GXSetTevColor(GX_TEVREG0, c0);
    GXSetTevColor(GX_TEVREG1, c1);
    GXSetTevColor(GX_TEVREG2, c2);
}

// One row of the table: a label printed on failure, the state to apply after the reset, and the
// resulting colour.
struct Case {
    const char* name;
    std::function<void()> setup;
    // Written at 8 bits so that the sums can be followed by hand; the loop quantises it before
    // comparing.
    uint32_t expected;  // before the frame's 6-bit quantisation
};

// Most rows leave the alpha half at its reset state, so they expect alpha 200 and differ in colour
// only. Each channel usually probes a separate point, such as a normal value, an overflow or a
// negative.
TEST(Tev, ArithmeticOfOneAndTwoStages) {
    const Case cases[] = {
        {"d passes",
         [] {
             regs({100, 0, 0, 0}, {}, {});
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
         },
         packColor(100, 0, 0, 200)},
        // (200 * (256 - 129) + 100 * 129 + 128) >> 8 = 150; c' = 128 + (128 >> 7).
        {"lerp by half",
         [] {
             regs({200, 40, 0, 0}, {100, 240, 0, 0}, {});
             colorStage(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_HALF, GX_CC_ZERO);
         },
         packColor(150, 140, 0, 200)},
        // 255 counts as 256: b * 256 >> 8 = b exactly.
        {"c of one gives b",
         [] {
             regs({0, 0, 0, 0}, {77, 1, 254, 0}, {});
             colorStage(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_ONE, GX_CC_ZERO);
         },
         packColor(77, 1, 254, 200)},
        {"modulate rounds",
         [] {
             regs({0, 0, 0, 0}, {}, {});
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_RASC, GX_CC_ZERO);
         },
         // 50 * 50 + 128 >> 8 = 10, 100 * 100 -> 39, 150 * 151 -> 88 (c' = 151).
         packColor(10, 39, 88, 200)},
        {"subtract",
         [] {
             regs({200, 10, 0, 0}, {50, 20, 0, 0}, {});
             // d - b: 200 - 50 = 150 in red, while 10 - 20 is negative in green and clamps to 0.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_C0, GX_TEV_SUB);
         },
         packColor(150, 0, 0, 200)},
        {"add half",
         [] {
             regs({50, 200, 0, 0}, {}, {});
             // The bias adds 128: 50 becomes 178, 200 becomes 328 and clamps to 255, and 0 becomes
             // 128.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_TEV_ADD,
                        GX_TB_ADDHALF);
         },
         packColor(178, 255, 128, 200)},
        {"subtract half",
         [] {
             regs({200, 100, 0, 0}, {}, {});
             // The bias takes off 128: 200 becomes 72, while 100 and 0 go negative and clamp to 0.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_TEV_ADD,
                        GX_TB_SUBHALF);
         },
         packColor(72, 0, 0, 200)},
        {"scale 2 and 4",
         [] {
             regs({100, 60, 0, 0}, {}, {});
             // 100 * 4 = 400 clamps to 255, while 60 * 4 = 240 still fits.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_TEV_ADD,
                        GX_TB_ZERO, GX_CS_SCALE_4);
         },
         packColor(255, 240, 0, 200)},
        {"divide 2 floors",
         [] {
             regs({101, 255, 1, 0}, {}, {});
             // Halves drop the remainder: 101 gives 50, 255 gives 127 and 1 gives 0.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_TEV_ADD,
                        GX_TB_ZERO, GX_CS_DIVIDE_2);
         },
         packColor(50, 127, 0, 200)},
        // Without clamp the negative result survives into the next stage.
        {"unclamped carries",
         [] {
             regs({0, 0, 0, 0}, {200, 200, 0, 0}, {250, 100, 0, 0});
             GXSetNumTevStages(2);
             GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
             // The preset sets both halves of the stage, so it must come before colorStage, which
             // then replaces the colour half. What stays is the alpha half, which passes on the
             // previous alpha.
             GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_ZERO, GX_TEV_SUB,
                        GX_TB_ZERO, GX_CS_SCALE_1, 0);
             // Red adds 250 to the -200 carried in PREV and gives 50; green gives 100 - 200, which
             // this stage clamps to 0.
             colorStage(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_C2, GX_CC_ONE, GX_CC_CPREV);
         },
         packColor(50, 0, 0, 200)},
        {"clamped does not",
         [] {
             regs({0, 0, 0, 0}, {200, 200, 0, 0}, {250, 100, 0, 0});
             GXSetNumTevStages(2);
             GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
             GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_ZERO, GX_TEV_SUB);
             // The first stage's -200 was clamped to 0 before it reached PREV, so 250 and 100 come
             // out unchanged.
             colorStage(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_C2, GX_CC_ONE, GX_CC_CPREV);
         },
         packColor(250, 100, 0, 200)},
        // Signed registers: d takes all 11 bits, a/b/c only the low 8.
        {"signed 10-bit register",
         [] {
             GXSetTevColorS10(GX_TEVREG0, GXColorS10{-100, 300, 0, 0});
             GXSetTevKColor(GX_KCOLOR0, {150, 0, 0, 0});
             GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
             // Red is -100 + 150 = 50, which needs d to keep its sign. Green is 300 + 0, which
             // clamps to 255 only after the sum.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_KONST, GX_CC_ONE, GX_CC_C0);
         },
         packColor(50, 255, 0, 200)},
        {"inputs take the low 8 bits",
         [] {
             GXSetTevColorS10(GX_TEVREG0, GXColorS10{300, -1, 0, 0});
             // As input b, 300 is cut to 300 - 256 = 44, and -1 becomes 255.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_C0, GX_CC_ONE, GX_CC_ZERO);
         },
         packColor(44, 255, 0, 200)},
        {"konst fractions and replicas",
         [] {
             GXSetTevKColor(GX_KCOLOR1, {1, 2, 3, 40});
             // Selecting the alpha of K1 copies its 40 into all three colour channels; the 1, 2, 3
             // must not appear.
             GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K1_A);
             GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_3_4);
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
             alphaStage(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
         },
         packColor(40, 40, 40, 191)},
        {"alpha lerp and replicate",
         [] {
             GXSetTevColor(GX_TEVREG1, {0, 0, 0, 64});
             alphaStage(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_A1, GX_CA_ZERO);
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASA);
         },
         // 200 * 64 + 128 >> 8 = 50.
         packColor(200, 200, 200, 50)},
        {"compare r8 greater",
         [] {
             regs({100, 0, 0, 0}, {50, 200, 200, 0}, {77, 88, 99, 0});
             // Only red is compared, and 100 > 50 lets c through in all three channels, although
             // green and blue of a are below those of b.
             colorStage(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_ZERO, GX_TEV_COMP_R8_GT);
         },
         packColor(77, 88, 99, 200)},
        {"compare r8 equal fails",
         [] {
             regs({100, 0, 0, 0}, {50, 0, 0, 0}, {77, 88, 99, 0});
             // A failed compare contributes 0, so only d, the vertex colour, is left.
             colorStage(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_RASC, GX_TEV_COMP_R8_EQ);
         },
         packColor(50, 100, 150, 200)},
        // Green is the high byte of the 16-bit pair: 0x0110 > 0x00FF.
        {"compare gr16",
         [] {
             regs({16, 1, 0, 0}, {255, 0, 0, 0}, {10, 20, 30, 0});
             // Red alone would fail, 16 against 255; the green byte decides.
             colorStage(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_ZERO,
                        GX_TEV_COMP_GR16_GT);
         },
         packColor(10, 20, 30, 200)},
        {"compare bgr24 equal",
         [] {
             regs({1, 2, 3, 0}, {1, 2, 3, 0}, {10, 20, 30, 0});
             colorStage(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_ZERO,
                        GX_TEV_COMP_BGR24_EQ);
         },
         packColor(10, 20, 30, 200)},
        {"compare rgb8 per channel",
         [] {
             regs({5, 1, 9, 0}, {4, 2, 9, 0}, {10, 20, 30, 0});
             // Each channel is decided on its own: 5 > 4 passes, 1 > 2 fails, and 9 > 9 fails
             // because the compare is strict.
             colorStage(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_ZERO,
                        GX_TEV_COMP_RGB8_GT);
         },
         packColor(10, 0, 0, 200)},
        {"compare a8",
         [] {
             GXSetTevColor(GX_TEVREG0, {0, 0, 0, 90});
             GXSetTevColor(GX_TEVREG1, {0, 0, 0, 90});
             alphaStage(GX_TEVSTAGE0, GX_CA_A0, GX_CA_A1, GX_CA_RASA, GX_CA_ZERO,
                        GX_TEV_COMP_A8_EQ);
         },
         packColor(50, 100, 150, 200)},
        {"swap table on rasterised colour",
         [] {
             // The table names the source of each output channel: red takes blue (150), green and
             // blue take red (50), and alpha takes green (100).
             GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_RED, GX_CH_RED, GX_CH_GREEN);
             GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP1, GX_TEV_SWAP0);
         },
         packColor(150, 50, 50, 100)},
        {"output register read by the next stage",
         [] {
             regs({0, 0, 0, 0}, {}, {});
             GXSetNumTevStages(2);
             GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
             // Twice the vertex colour, 100, 200 and 300 clamped to 255, goes to REG2 instead of
             // PREV, so the next stage has to fetch it from there.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEV_ADD,
                        GX_TB_ZERO, GX_CS_SCALE_2, 1, GX_TEVREG2);
             colorStage(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C2);
             alphaStage(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
         },
         packColor(100, 200, 255, 200)},
    };
    for (const Case& c : cases) {
        uint32_t got = drawWith(c.setup);
        EXPECT_EQ(got, gx::efbQuantize(c.expected, true)) << c.name << std::hex << " got " << got;
    }
}

// Checks what each preset computes in the first stage, then that a preset in a later stage builds
// on PREV.
TEST(Tev, PresetsWithoutTexture) {
    // No texture is loaded, so the texel reads as 0.
    struct Preset {
        GXTevMode mode;
        uint32_t expected;
    };
    const Preset presets[] = {
        {GX_PASSCLR, kVertex},
        {GX_REPLACE, packColor(0, 0, 0, 0)},
        {GX_MODULATE, packColor(0, 0, 0, 0)},
        {GX_DECAL, kVertex},                     // texture alpha 0: the raster colour
        {GX_BLEND, packColor(50, 100, 150, 0)},  // lerp from ras to one by texc 0
    };
    for (const Preset& p : presets) {
        uint32_t got = drawWith([&] {
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, p.mode);
        });
        EXPECT_EQ(got, gx::efbQuantize(p.expected, true)) << p.mode;
    }
    // Later stages take the previous result where the first takes the
    // rasterised colour.
    uint32_t got = drawWith([] {
        GXSetNumTevStages(2);
        GXSetTevColor(GX_TEVPREV, {1, 2, 3, 4});
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
        GXSetTevColor(GX_TEVREG0, {9, 8, 7, 6});
        // The second stage gets a zero raster colour, so a preset that still read the rasterised
        // input here would give black instead of 9, 8, 7.
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_ZERO);
        GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
    });
    EXPECT_EQ(got, gx::efbQuantize(packColor(9, 8, 7, 200), true));
}

// Runs the largest stage count used here as a running sum, so a skipped or repeated stage changes
// the total.
TEST(Tev, SixteenStagesChain) {
    uint32_t got = drawWith([] {
        GXSetNumTevStages(16);
        GXSetTevColor(GX_TEVREG0, {10, 1, 0, 3});
        for (int s = 0; s < 16; ++s) {
            GXTevStageID st = static_cast<GXTevStageID>(s);
            GXSetTevOrder(st, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
            colorStage(st, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, s == 0 ? GX_CC_ZERO : GX_CC_CPREV);
            GXSetTevColorIn(st, GX_CC_C0, GX_CC_ZERO, GX_CC_ZERO,
                            s == 0 ? GX_CC_ZERO : GX_CC_CPREV);
            // Each stage adds register 0 to the sum in PREV; the first adds it to zero, so an old
            // PREV value cannot leak in. Red reaches 16 * 10 = 160.
            GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_C0, GX_CC_ONE, s == 0 ? GX_CC_ZERO : GX_CC_CPREV);
            alphaStage(st, GX_CA_ZERO, GX_CA_A0, GX_CA_KONST, s == 0 ? GX_CA_ZERO : GX_CA_APREV);
        }
    });
    // Sixteen additions of register 0 (konst alpha 1 counts as 256).
    EXPECT_EQ(got, gx::efbQuantize(packColor(160, 16, 0, 48), true));
}

// Which register channels a batch must start with: those a stage reads
// before an earlier one writes them, and PREV when no stage writes it.
TEST(Tev, RegistersReadBeforeTheyAreWritten) {
    // Unlike the outer Case, this one carries a stage count and a register mask instead of a
    // colour.
    struct Case {
        const char* name;
        std::function<void()> setup;
        int stages;
        // PREV is register 0 and REG0 to REG2 follow, with alpha as channel 3. So 0x0078 is PREV's
        // alpha (bit 3) plus REG0's three colour channels (bits 4 to 6).
        uint16_t expected;  // bit register * 4 + channel
    };
    const Case cases[] = {
        {"rasterised colour into PREV", [] { GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR); }, 1, 0x0000},
        {"REG0's colour and PREV's alpha",
         [] {
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
             alphaStage(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
         },
         1, 0x0078},
        {"only REG1 written: the write reads PREV",
         [] {
             // Both halves write REG1, so PREV keeps its starting value as the final result, and
             // its four channels must be loaded: 0x000F.
             colorStage(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEV_ADD,
                        GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVREG1);
             alphaStage(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_TEV_ADD,
                        GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVREG1);
         },
         1, 0x000F},
        {"the second stage reads what the first wrote, and REG2's alpha",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
             // CPREV does not count, since the first stage has written it. A2 marks only the alpha
             // of REG2, bit 3 * 4 + 3 = 15, although it feeds a colour input.
             colorStage(GX_TEVSTAGE1, GX_CC_CPREV, GX_CC_ZERO, GX_CC_A2, GX_CC_ZERO);
             alphaStage(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
         },
         2, 0x8000},
    };
    for (const Case& c : cases) {
        gxtest::resetPass();
        c.setup();
        GXSetNumTevStages(static_cast<uint8_t>(c.stages));
        // Room for two stages, so a row's stage count must not go above 2.
        gx::TevStage st[2];
        for (int i = 0; i < c.stages; ++i) st[i] = gx::compileTevStage(gx::pixelState(), i);
        EXPECT_EQ(gx::tevRegistersRead(st, c.stages), c.expected) << c.name;
    }
}

}  // namespace
