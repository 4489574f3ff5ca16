/*
 * Pins down how colours convert between float and byte channels, how float colours are clamped to
 * 0..1, with NaN becoming 0, and that the named constants can be used at compile time.
 */
#include <gtest/gtest.h>

#include <limits>

#include "elem/bent/math/Color3f.h"
#include "elem/bent/math/Color4b.h"
#include "elem/bent/math/Color4f.h"

namespace bent {
namespace {

TEST(ColorTest, FloatToByteTruncatesAndClamps) {
    // 0.5 * 255 = 127.5 drops to 127, while 1.2 and -0.1 stop at 255 and 0.
    EXPECT_EQ(Color4b(Color4f(0.5f, 1.2f, -0.1f, 1.0f)), Color4b(127, 255, 0, 255));
    EXPECT_EQ(Color4b(Color4f(0.999f, 1.0f, 0.0f, 0.0f)), Color4b(254, 255, 0, 0));
    EXPECT_EQ(Color4b(Color4f::ORANGE).g, 127);
    // The byte constant holds its own 128, one more than converting the float constant gives.
    EXPECT_EQ(Color4b::ORANGE.g, 128);
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Color4b(Color4f(nan, 0, 0, 0)).r, 0);
}

TEST(ColorTest, ByteToFloat) {
    // 255 * (1/255 as a float) rounds to exactly 1.
    EXPECT_EQ(Color4b::WHITE.getColor4f(), Color4f::WHITE);
    // 128 / 255 is about 0.50196, so a byte colour does not come back as 0.5.
    EXPECT_EQ(Color4b::ORANGE.getColor4f().g, 0.5019608f);
    EXPECT_EQ(Color4b(0, 0, 0, 0).getColor4f(), Color4f(0, 0, 0, 0));
}

TEST(ColorTest, SetClamped) {
    Color4f c(-1.0f, 0.25f, 7.0f, 1.0f);
    c.setClamped();
    EXPECT_EQ(c, Color4f(0, 0.25f, 1, 1));
    Color4f n(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 0.5f);
    n.setClamped();
    EXPECT_EQ(n, Color4f(0, 1, 0, 0.5f));
}

// Other libraries' static initialisers may copy these, so they must be
// constant-initialised.
constexpr Color4f kCopiedEarly = Color4f::LIGHTGREY;
constexpr Color4b kCopiedEarlyB = Color4b::DARKGREY;

TEST(ColorTest, ConstantsAreCompileTime) {
    EXPECT_EQ(kCopiedEarly, Color4f(0.7f, 0.7f, 0.7f, 1.0f));
    EXPECT_EQ(kCopiedEarlyB, Color4b(77, 77, 77, 255));
    EXPECT_EQ(Color3f(1, 2, 3), -Color3f(-1, -2, -3));
}

}  // namespace
}  // namespace bent
