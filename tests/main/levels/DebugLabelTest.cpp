#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "elem/bent/core/DebugDB.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "main/levels/GameLevel.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

// The label's colour, which nothing else in the rooms shows.
bool labelPixel(uint32_t rgba) {
    const int r = rgba & 0xFF, g = (rgba >> 8) & 0xFF, b = (rgba >> 16) & 0xFF;
    return r > 225 && b > 225 && g < 60;
}

// Label-coloured pixels of the shown frame inside the rectangle.
int labelPixels(const reswrite::Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                n += labelPixel(p.rgba[size_t(y) * size_t(p.width) + size_t(x)]);
    return n;
}

class DebugLabelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
    }
};

// A label left in the debug database during a tick of a game level is drawn
// through the world's view, as the debug lines are, at the place its point
// projects to: straight ahead of the camera is the middle of the screen,
// right of the heads-up display's portrait.
TEST_F(DebugLabelTest, ALabelShowsWhereItsPointIsSeenInAGameLevel) {
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    tick();
    ASSERT_NE(game::BaseLevel::activeLevel->isGameLevel(), nullptr);
    // Past the fade-in, with the player camera settled behind the child.
    frames(60);
    tick();
    mud::Camera* cam = mud::Camera::getStack()->getActiveCamera();
    ASSERT_NE(cam, nullptr);
    const bent::Vec3f ahead = cam->getEyePos() + cam->getOrient().transformYAxis() * 4.0f;
    bent::DebugDB::getDebugDB()->addText(ahead, "LABEL 1", bent::Color4f(1, 0, 1, 1));
    game::gameRenderFrame(2.0f / 59.94f);
    const reswrite::Picture shown = screen();
    ASSERT_FALSE(shown.rgba.empty());
    const int cx = shown.width / 2, cy = shown.height / 2;
    // The text runs right from its point, a line high.
    const int near = labelPixels(shown, cx - 8, cy - 30, cx + 120, cy + 30);
    EXPECT_GT(near, 60) << near;
    EXPECT_EQ(labelPixels(shown, 0, 0, shown.width, shown.height), near)
        << "nothing of the label's colour elsewhere";
    EXPECT_EQ(labelPixels(shown, cx - 120, cy - 30, cx - 8, cy + 30), 0) << "none left of it";
    // The next running tick forgets the label.
    tick();
    EXPECT_TRUE(bent::DebugDB::getDebugDB()->entries.empty());
    game::gameRenderFrame(2.0f / 59.94f);
    EXPECT_EQ(labelPixels(screen(), 0, 0, shown.width, shown.height), 0);
}

}  // namespace

#endif
