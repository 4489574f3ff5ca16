#include "platform/vi/VI.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/Host.h"

namespace {

std::vector<int> g_calls;

void pumpA(uint32_t, void*) { g_calls.push_back(0); }
void pumpB(uint32_t, void*) { g_calls.push_back(1); }
void pumpC(uint32_t, void*) { g_calls.push_back(2); }

uint32_t waitRetraces() {
    uint32_t before = VIGetRetraceCount();
    VIWaitForRetrace();
    return VIGetRetraceCount() - before;
}

}  // namespace

TEST(VIRetrace, SwapWaitsTwoRetracesFromTheSwapAndOtherWaitsOne) {
    int fb = 0;
    EXPECT_EQ(waitRetraces(), 1u);
    // A swap right after a retrace: the next wait ends two retraces later.
    VISetNextFrameBuffer(&fb);
    VIFlush();
    EXPECT_EQ(waitRetraces(), 2u);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), &fb);
    EXPECT_EQ(waitRetraces(), 1u);
    // A flush without a new frame buffer is no swap.
    VIFlush();
    EXPECT_EQ(waitRetraces(), 1u);
}

TEST(VIRetrace, RunsPumpsInTheirFixedOrderEachRetrace) {
    g_calls.clear();
    host::addRetracePump(host::PUMP_INPUT, pumpC, nullptr);
    host::addRetracePump(host::PUMP_DISC, pumpA, nullptr);
    host::addRetracePump(host::PUMP_AUDIO, pumpB, nullptr);
    VIWaitForRetrace();
    EXPECT_EQ(g_calls, (std::vector<int>{0, 1, 2}));
    host::removeRetracePump(pumpB, nullptr);
    g_calls.clear();
    VIWaitForRetrace();
    EXPECT_EQ(g_calls, (std::vector<int>{0, 2}));
    host::removeRetracePump(pumpA, nullptr);
    host::removeRetracePump(pumpC, nullptr);
}

TEST(VIBlack, TakesEffectAtFlush) {
    VISetBlack(true);
    EXPECT_FALSE(VIIsBlack());
    VIFlush();
    EXPECT_TRUE(VIIsBlack());
    VISetBlack(false);
    VIFlush();
    EXPECT_FALSE(VIIsBlack());
}
