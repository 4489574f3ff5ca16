#include <gtest/gtest.h>

#include "main/levels/LevelTestSupport.h"
#include "main/services/LoadingScreen.h"
#include "platform/gx/Efb.h"
#include "support/GoldenImage.h"

namespace {

// The eye's box on the screen: below the middle, between the text and the
// bottom.
constexpr int kEyeX = 272, kEyeY = 240, kEyeW = 96, kEyeH = 64;

uint32_t rgbAt(int x, int y) { return gx::efbColor(x, y) & 0xFFFFFFu; }

// Pixels of the eye's box that are not black.
int litPixels() {
    int n = 0;
    for (int y = kEyeY; y < kEyeY + kEyeH; ++y)
        for (int x = kEyeX; x < kEyeX + kEyeW; ++x) n += rgbAt(x, y) != 0;
    return n;
}

class LoadingScreen : public LevelTest {};

// The loading screen on the sample disc: the text-only frame leaves the
// eye's place black; the level-load frame draws the eye from its graph
// ("menus/hud/fx_loading_eye_02"): the white, the iris and the pupil under
// the lids, each from its node's own mesh and texture.
TEST_F(LoadingScreen, TheLevelLoadFrameDrawsTheEyeFromItsGraph) {
    loadingLevelProgressTextOnly(true);
    EXPECT_EQ(litPixels(), 0);
    loadingLevelProgress(true);
    EXPECT_GT(litPixels(), 1000);
    // The pupil in the middle is dark; the white beside the iris is light.
    const uint32_t pupil = rgbAt(320, 272);
    EXPECT_LT((pupil & 0xFF) + ((pupil >> 8) & 0xFF) + ((pupil >> 16) & 0xFF), 120u);
    const uint32_t white = rgbAt(296, 272);
    EXPECT_GT((white & 0xFF) + ((white >> 8) & 0xFF) + ((white >> 16) & 0xFF), 500u);
    EXPECT_TRUE(goldentest::matchesGolden("loading_eye", kEyeX, kEyeY, kEyeW, kEyeH));
    // The graph made by the first frame is drawn again by the next.
    loadingLevelProgress(true);
    EXPECT_GT(litPixels(), 1000);
}

}  // namespace
