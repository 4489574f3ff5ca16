#include "platform/vm/VM.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/ar/AR.h"
#include "platform/os/OS.h"

TEST(VM, InitTakesPageFramesThenAllocGivesPagesOfTheFixedRange) {
    ASSERT_FALSE(VMIsInitialized());
    EXPECT_FALSE(VMAlloc(VM_BASE_ADDRESS, 0x1000));
    char* hi = static_cast<char*>(OSGetArenaHi());
    VMInit(0x180000, ARGetBaseAddress(), 0x800000);
    EXPECT_EQ(static_cast<char*>(OSGetArenaHi()), hi - 0x180000);
    VMInit(0x180000, ARGetBaseAddress(), 0x800000);  // changes nothing
    EXPECT_EQ(static_cast<char*>(OSGetArenaHi()), hi - 0x180000);
    ASSERT_TRUE(VMIsInitialized());

    // The 5 MB heap and the resource pool below the top of the range.
    ASSERT_TRUE(VMAlloc(0x7e000000, 0x500000));
    ASSERT_TRUE(VMAlloc(0x7E800000 - 0x300000, 0x300000));
    auto* p = reinterpret_cast<unsigned char*>(uintptr_t{0x7e000000});
    std::memset(p, 0x5A, 0x500000);
    p[0x7FFFFF] = 1;
    EXPECT_EQ(p[0x4FFFFF], 0x5A);

    EXPECT_FALSE(VMAlloc(0x7e001000, 0x1000));  // given already
    EXPECT_FALSE(VMAlloc(0x7E800000, 0x1000));  // past the range
    EXPECT_FALSE(VMAlloc(0x7DFFF000, 0x2000));  // before it
    EXPECT_FALSE(VMAlloc(0x7e000000, 0));

    // Shut down, the frames are the arena's again and a new start begins
    // with no page given.
    VMShutdown();
    EXPECT_FALSE(VMIsInitialized());
    EXPECT_EQ(static_cast<char*>(OSGetArenaHi()), hi);
    EXPECT_FALSE(VMAlloc(0x7e000000, 0x1000));
    VMInit(0x180000, ARGetBaseAddress(), 0x800000);
    EXPECT_TRUE(VMAlloc(0x7e001000, 0x1000));
    VMShutdown();
    EXPECT_EQ(static_cast<char*>(OSGetArenaHi()), hi);
}
