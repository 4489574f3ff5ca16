/*
 * Draws particles into a frame buffer and reads single pixels back to pin down colour, size and
 * movement, and checks the byte and ramp helpers by direct calls. Each drawing test creates a
 * DrawFrame first, then passes records from at() and a shader based on rampShader() through
 * draw(). Probes count rows from the top while particle y runs upward, so row 231 is y 249 on the
 * 480-row frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "elem/rancid/particles/ParticleDrawing.h"
#include "elem/rancid/shader/PixelShader.h"
#include "rancid/DrawSupport.h"

using rancid::ParticleShader;
using rancid::ParticleVertex;
using rancidtest::DrawFrame;
using rancidtest::rgb;

namespace {

// Red up to age 1, blue from age 2; opaque, untextured; half-size 5.
ParticleShader rampShader() {
    ParticleShader s = {};
    s.color1 = bent::Color3f(1, 0, 0);
    s.color2 = bent::Color3f(0, 0, 1);
    s.colorAge1 = 1;
    s.colorAge2 = 2;
    s.alpha1 = s.alpha2 = 1;
    s.size1 = s.size2 = 5;
    s.blendMode = rancid::BLEND_OPAQUE;
    return s;
}

ParticleVertex at(float x, float y, float age, float scale = 1, bent::Vec3f v = {}) {
    return {bent::Vec3f(x, y, -10), v, age, scale, 0};
}

void draw(const ParticleShader& s, std::vector<ParticleVertex> ps) {
    bent::Vec3f eye;
    rancid::renderParticles(&s, static_cast<int>(ps.size()), ps.data(), 1, 0, eye);
}

TEST(ParticleDrawing, RampsColourEachQuadByItsAge) {
    DrawFrame frame;
    // Age 1.5 lies halfway from 1 to 2, so red and blue are both 0.5, which becomes byte 128; ages
    // 0.5 and 3 fall outside the ramp and clamp to its end colours.
    draw(rampShader(), {at(100, 240, 0.5f), at(200, 240, 1.5f), at(300, 240, 3)});
    EXPECT_EQ(gx::efbColor(100, 240), rgb(255, 0, 0));
    EXPECT_EQ(gx::efbColor(200, 240), rgb(128, 0, 128));
    EXPECT_EQ(gx::efbColor(300, 240), rgb(0, 0, 255));
}

TEST(ParticleDrawing, QuadsAreTwiceTheRampedSizeTimesTheScale) {
    DrawFrame frame;
    ParticleShader s = rampShader();
    s.size1 = 2;
    s.size2 = 8;
    s.sizeAge1 = 0;
    s.sizeAge2 = 2;
    // Half-size (2 + 6 x 0.5) x 2 = 10: pixels 190 to 209 across.
    draw(s, {at(200, 240, 1, 2)});
    EXPECT_EQ(gx::efbColor(191, 240), rgb(255, 0, 0));
    EXPECT_EQ(gx::efbColor(208, 240), rgb(255, 0, 0));
    EXPECT_EQ(gx::efbColor(188, 240), rgb(0, 0, 0));
    EXPECT_EQ(gx::efbColor(211, 240), rgb(0, 0, 0));
    EXPECT_EQ(gx::efbColor(200, 231), rgb(255, 0, 0));
    EXPECT_EQ(gx::efbColor(200, 228), rgb(0, 0, 0));
}

TEST(ParticleDrawing, PositionsAndRampsMoveOnByTheTimeSinceTheLastStep) {
    DrawFrame frame;
    ParticleShader s = rampShader();
    s.timeSinceUpdate = 0.05f;
    // 100 units/s x 0.05 s = 5 up, and the colour taken at age 1.5.
    draw(s, {at(300, 240, 1.45f, 1, bent::Vec3f(0, 100, 0))});
    // The moved quad spans y 240 to 250 and an unmoved one would span 235 to 245, so each probe
    // lies in just one of them.
    EXPECT_EQ(gx::efbColor(300, 231), rgb(128, 0, 128));  // y 249: inside only when moved
    EXPECT_EQ(gx::efbColor(300, 243), rgb(0, 0, 0));      // y 237: left behind
}

TEST(ParticleDrawing, ColoursBecomeBytesByTimes256Clamped) {
    struct Case {
        float v;
        uint8_t byte;
    } cases[] = {{1.0f, 255}, {0.999f, 255}, {0.5f, 128}, {0.0f, 0}, {-1.0f, 0}, {7.0f, 255}};
    for (const Case& c : cases) EXPECT_EQ(rancid::particleColorByte(c.v), c.byte) << c.v;
    EXPECT_EQ(rancid::particleRamp(0.5f, 1, 2), 0.0f);
    EXPECT_EQ(rancid::particleRamp(1.25f, 1, 2), 0.25f);
    EXPECT_EQ(rancid::particleRamp(9.0f, 1, 2), 1.0f);
    // Equal ages would mean dividing by zero; a ramp without length has to give 0.
    EXPECT_EQ(rancid::particleRamp(1.0f, 1, 1), 0.0f);
}

TEST(ParticleDrawing, NothingToDrawSetsNothing) {
    DrawFrame frame;
    // Cleared after the frame exists, so any calls from its set-up are not counted.
    gx::clearCallLog();
    ParticleShader s = rampShader();
    draw(s, {});
    int n;
    gx::callLog(&n);
    EXPECT_EQ(n, 0);
}

}  // namespace
