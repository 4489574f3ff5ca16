#include "platform/gx/DisplayList.h"

#include <gtest/gtest.h>

#include <vector>

#include "GeometryCapture.h"

namespace {

// A triangle of f32 positions and RGBA8 colours in format 0.
void appendTriangle(std::vector<uint8_t>& dl, uint8_t cmd = GX_TRIANGLES | GX_VTXFMT0) {
    const uint8_t v[3][16] = {
        {0x40, 0x80, 0, 0, 0x40, 0x80, 0, 0, 0xBF, 0, 0, 0, 1, 2, 3, 4},  // (4, 4, -0.5)
        {0x41, 0x20, 0, 0, 0x40, 0x80, 0, 0, 0xBF, 0, 0, 0, 5, 6, 7, 8},  // (10, 4)
        {0x40, 0x80, 0, 0, 0x41, 0x20, 0, 0, 0xBF, 0, 0, 0, 9, 9, 9, 9},  // (4, 10)
    };
    dl.push_back(cmd);
    dl.push_back(0);
    dl.push_back(3);
    for (const auto& x : v) dl.insert(dl.end(), x, x + 16);
}

}  // namespace

TEST(GXDisplayList, SkipsPaddingAndStopsAtMalformedCommands) {
    GeometryCapture cap;
    GeometryCapture::pixelSetup();
    std::vector<uint8_t> dl = {gx::kDlNop, gx::kDlInvalidateVtxCache};
    appendTriangle(dl);
    while (dl.size() % 32) dl.push_back(gx::kDlNop);
    EXPECT_TRUE(gx::runDisplayList(dl.data(), static_cast<uint32_t>(dl.size())));
    ASSERT_EQ(cap.tris().size(), 1u);
    EXPECT_EQ(cap.tris()[0].v[1].x, 10.0f);
    EXPECT_EQ(cap.tris()[0].v[2].color[0][0], 9);

    // A good triangle, then an unknown command: the first is drawn, the
    // rest skipped.
    cap.tris().clear();
    std::vector<uint8_t> bad;
    appendTriangle(bad);
    bad.push_back(0x61);
    appendTriangle(bad);
    EXPECT_FALSE(gx::runDisplayList(bad.data(), static_cast<uint32_t>(bad.size())));
    EXPECT_EQ(cap.tris().size(), 1u);

    // A count that runs past the end draws nothing of that command, and a
    // command cut inside its count is refused.
    cap.tris().clear();
    std::vector<uint8_t> cut;
    appendTriangle(cut);
    cut.pop_back();
    EXPECT_FALSE(gx::runDisplayList(cut.data(), static_cast<uint32_t>(cut.size())));
    const uint8_t stub[2] = {GX_TRIANGLES, 0};
    EXPECT_FALSE(gx::runDisplayList(stub, 2));
    EXPECT_TRUE(cap.tris().empty());

    // Through the call: recorded with its size, the bytes in the hash.
    uint64_t before = gx::frameHash();
    GXCallDisplayList(dl.data(), static_cast<uint32_t>(dl.size()));
    EXPECT_EQ(gx::countCalls("GXCallDisplayList"), 1);
    EXPECT_NE(gx::frameHash(), before);
    EXPECT_EQ(cap.tris().size(), 1u);
}
