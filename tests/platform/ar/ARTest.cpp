/*
 * Checks the size and base of auxiliary memory, and a queue whose transfers finish inside the
 * posting call. onDone appends each finished request to g_done, which outlives a test, so a test
 * that counts completions clears it first. A transfer past the end must be fatal, and catchDie
 * hands its message back.
 */
#include "platform/ar/AR.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ar/ARQ.h"
#include "support/DieTrap.h"

namespace {

std::vector<ARQRequest*> g_done;
void onDone(ARQRequest* r) { g_done.push_back(r); }

}  // namespace

TEST(AR, SixteenMegabytesAboveTheSystemArea) {
    EXPECT_EQ(ARGetSize(), 16u << 20);
    EXPECT_EQ(ARGetBaseAddress(), ARInit(nullptr, 0));
    EXPECT_GT(ARGetBaseAddress(), 0u);
}

TEST(ARQ, CopiesBothWaysAndCompletesBeforeReturning) {
    ARQInit();
    g_done.clear();
    char out[64], in[64] = {};
    for (int i = 0; i < 64; ++i) out[i] = static_cast<char>(i * 3);
    uint32_t where = ARGetSize() - 64;  // the very top is addressable
    ARQRequest up, down;
    ARQPostRequest(&up, 7, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW,
                   reinterpret_cast<uintptr_t>(out), where, 64, onDone);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0], &up);
    EXPECT_EQ(up.owner, 7u);
    EXPECT_EQ(up.length, 64u);
    ARQPostRequest(&down, 7, ARQ_TYPE_ARAM_TO_MRAM, ARQ_PRIORITY_HIGH, where,
                   reinterpret_cast<uintptr_t>(in), 64, nullptr);
    // down has no callback, so g_done must stay at one entry.
    EXPECT_EQ(std::memcmp(in, out, 64), 0);
    EXPECT_EQ(g_done.size(), 1u);
}

TEST(ARQ, TransferOutsideAuxiliaryMemoryIsFatal) {
    char buf[64];
    ARQRequest r;
    // The start is in range but 32 of the 64 bytes are not, so checking the start alone would miss
    // this.
    auto msg = catchDie([&] {
        ARQPostRequest(&r, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW,
                       reinterpret_cast<uintptr_t>(buf), ARGetSize() - 32, 64, nullptr);
    });
    ASSERT_TRUE(msg);
    EXPECT_NE(msg->find("lie outside auxiliary memory"), std::string::npos);
}
