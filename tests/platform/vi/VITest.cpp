/*
 * Checks the video interface by counting retraces, not by a clock. A setting passes through three
 * stages: set, flushed, and shown from the next retrace; the tests look at it between these steps.
 * The interface's state is global to the process, so tests put back what they change, and settle
 * gives a known start. The television settings come from environment variables looked up at each
 * call, and a bad value ends in a message that catchDie hands back.
 */
#include "platform/vi/VI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/Host.h"
#include "support/DieTrap.h"

namespace {

// Each pump appends its own number, so the list shows both the order and the number of calls.
// Tests clear it before the retrace they examine.
std::vector<int> g_calls;

void pumpA(uint32_t, void*) { g_calls.push_back(0); }
void pumpB(uint32_t, void*) { g_calls.push_back(1); }
void pumpC(uint32_t, void*) { g_calls.push_back(2); }

// The number of retraces that one wait took. Unsigned subtraction keeps the result right even if
// the counter wraps.
uint32_t waitRetraces() {
    uint32_t before = VIGetRetraceCount();
    VIWaitForRetrace();
    return VIGetRetraceCount() - before;
}

}  // namespace

TEST(VIRetrace, SwapWaitsTwoRetracesFromTheSwapAndOtherWaitsOne) {
    int fb = 0;
    // Besides checking the plain wait, this leaves the test just after a retrace, the point from
    // which the swap's two are counted.
    EXPECT_EQ(waitRetraces(), 1u);
    // A swap right after a retrace: the next wait ends two retraces later.
    VISetNextFrameBuffer(&fb);
    VIFlush();
    EXPECT_EQ(waitRetraces(), 2u);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), &fb);
    // The longer wait belongs to the swap and is spent once.
    EXPECT_EQ(waitRetraces(), 1u);
    // A flush without a new frame buffer is no swap.
    VIFlush();
    EXPECT_EQ(waitRetraces(), 1u);
}

TEST(VIRetrace, RunsPumpsInTheirFixedOrderEachRetrace) {
    g_calls.clear();
    // Added out of order on purpose: calls in the order of adding would give 2, 0, 1, so 0, 1, 2
    // can only come from the PUMP_ places.
    host::addRetracePump(host::PUMP_INPUT, pumpC, nullptr);
    host::addRetracePump(host::PUMP_DISC, pumpA, nullptr);
    host::addRetracePump(host::PUMP_AUDIO, pumpB, nullptr);
    VIWaitForRetrace();
    EXPECT_EQ(g_calls, (std::vector<int>{0, 1, 2}));
    // A pump is taken out by the same function and context pointer it was added with.
    host::removeRetracePump(pumpB, nullptr);
    g_calls.clear();
    VIWaitForRetrace();
    EXPECT_EQ(g_calls, (std::vector<int>{0, 2}));
    // A pump left in would go on running, and filling g_calls, in the retraces of later tests.
    host::removeRetracePump(pumpA, nullptr);
    host::removeRetracePump(pumpC, nullptr);
}

TEST(VIBlack, TakesEffectAtFlush) {
    VISetBlack(true);
    // VIIsBlack tells the flushed setting, so it changes at VIFlush without a retrace;
    // host::viShownBlack, tested below, changes only at the retrace.
    EXPECT_FALSE(VIIsBlack());
    VIFlush();
    EXPECT_TRUE(VIIsBlack());
    VISetBlack(false);
    VIFlush();
    EXPECT_FALSE(VIIsBlack());
}

namespace {

// Starts from a shown, non-black picture with nothing waiting.
void settle() {
    VISetBlack(false);
    VIFlush();
    VIWaitForRetrace();
}

}  // namespace

TEST(VIRetrace, BufferAndConfigurationShowFromTheRetraceAfterFlush) {
    // Static because the interface still holds fbB as its current buffer when the test returns.
    static uint8_t fbA[16], fbB[16];
    settle();
    VISetNextFrameBuffer(fbA);
    VIConfigure(&GXNtsc480IntDf);
    VIFlush();
    VIWaitForRetrace();
    ASSERT_EQ(VIGetCurrentFrameBuffer(), fbA);

    // Set but not flushed: retraces keep showing the old picture.
    GXRenderModeObj mode = GXPal528IntDf;
    VISetNextFrameBuffer(fbB);
    VIConfigure(&mode);
    mode.fbWidth = 320;  // the call took the values, not the object
    VIWaitForRetrace();
    EXPECT_EQ(VIGetCurrentFrameBuffer(), fbA);
    EXPECT_EQ(host::viShownMode().viTVmode, VI_TVMODE_NTSC_INT);
    // The next buffer is reported as soon as it is set, before any flush.
    EXPECT_EQ(VIGetNextFrameBuffer(), fbB);

    // Flushed: still the old picture until the retrace.
    VIFlush();
    EXPECT_EQ(VIGetCurrentFrameBuffer(), fbA);
    EXPECT_EQ(host::viShownMode().viTVmode, VI_TVMODE_NTSC_INT);
    EXPECT_EQ(waitRetraces(), 2u);  // the swap's pacing is unchanged
    EXPECT_EQ(VIGetCurrentFrameBuffer(), fbB);
    EXPECT_EQ(host::viShownMode().viTVmode, VI_TVMODE_PAL_INT);
    // 640 is the width when VIConfigure was called; the 320 written afterwards must not show up.
    EXPECT_EQ(host::viShownMode().fbWidth, 640);

    // Black follows the same steps.
    VISetBlack(true);
    VIWaitForRetrace();
    EXPECT_FALSE(host::viShownBlack());
    VIFlush();
    EXPECT_FALSE(host::viShownBlack());
    VIWaitForRetrace();
    EXPECT_TRUE(host::viShownBlack());
    settle();
    EXPECT_FALSE(host::viShownBlack());
    // Puts the NTSC mode back on display, since the PAL one would otherwise stay for later tests.
    VIConfigure(&GXNtsc480IntDf);
    VIFlush();
    VIWaitForRetrace();
}

TEST(VISettings, TelevisionFormatAndCableFromTheEnvironment) {
    // Unset means NTSC, and the case of the letters does not matter, as the last two rows show.
    const struct {
        const char* tv;
        VITVFormat format;
    } formats[] = {{nullptr, VI_NTSC},
                   {"NTSC", VI_NTSC},
                   {"PAL", VI_PAL},
                   {"mpal", VI_MPAL},
                   {"EuRgb60", VI_EURGB60}};
    for (const auto& c : formats) {
        if (c.tv != nullptr) {
            setenv("TANDREL_TV", c.tv, 1);
        } else {
            unsetenv("TANDREL_TV");
        }
        EXPECT_EQ(VIGetTvFormat(), c.format) << (c.tv ? c.tv : "unset");
    }
    setenv("TANDREL_TV", "SECAM", 1);
    // An unknown name must stop the program, not fall back to NTSC, and the message must name both
    // the variable and its value.
    auto msg = catchDie([] { VIGetTvFormat(); });
    ASSERT_TRUE(msg.has_value());
    EXPECT_NE(msg->find("TANDREL_TV"), std::string::npos);
    EXPECT_NE(msg->find("SECAM"), std::string::npos);
    // The variable belongs to the whole process; a bad value left here would stop the next caller
    // of VIGetTvFormat.
    unsetenv("TANDREL_TV");

    // Unset counts as 0, and any value but 0 or 1 is refused with the exact text below.
    const struct {
        const char* value;
        uint32_t status;
    } cables[] = {{nullptr, 0}, {"0", 0}, {"1", 1}};
    for (const auto& c : cables) {
        if (c.value != nullptr) {
            setenv("TANDREL_PROGRESSIVE", c.value, 1);
        } else {
            unsetenv("TANDREL_PROGRESSIVE");
        }
        EXPECT_EQ(VIGetDTVStatus(), c.status) << (c.value ? c.value : "unset");
    }
    setenv("TANDREL_PROGRESSIVE", "yes", 1);
    msg = catchDie([] { VIGetDTVStatus(); });
    ASSERT_TRUE(msg.has_value());
    EXPECT_EQ(*msg, "TANDREL_PROGRESSIVE: \"yes\" is not a whole number from 0 to 1");
    unsetenv("TANDREL_PROGRESSIVE");
}
