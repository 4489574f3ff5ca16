/*
 * Checks how a lighting system condenses the lights added to it into a few output records for one
 * drawable. The fixture owns both the input lights and the four records written to; a test adds
 * lights, calls calculate() and reads as many records as the returned count. The records come
 * strongest first, with extra contributions blended in and ambient light last. A smoothed main
 * direction is passed in and updated by the same call, so its value before the call matters.
 */
#include "elem/mud/render/LightingSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/Renderable.h"
#include "elem/rancid/lighting/Light.h"

namespace {

using bent::Color3f;
using bent::Vec3f;

// The box is centred on the origin, so a light's position is also its offset from the drawable: a
// light at (0, 2, 0) is at distance 2.
struct Drawable : mud::Renderable {
    Drawable() { bounds = bent::BoundingBox(Vec3f(-1, -1, -1), Vec3f(1, 1, 1)); }
    const bent::BoundingBox& getRenderExtents() const override { return bounds; }
};

class LightingSystemTest : public ::testing::Test {
protected:
    LightingSystemTest() {
        // Static, so the memory handed to the thread's stack allocator outlives the fixture; each
        // test initialises it again.
        static char scratch[65536];
        bent::stackAllocInitThread(scratch, sizeof scratch);
        for (auto& l : out) l.reset(new rancid::Light());
        for (int i = 0; i < 4; ++i) outs[i] = out[i].get();
    }
    // Creates a light the fixture owns without adding it, so a test can set its position or flags
    // first. The system reads the light when it calculates: changes made through the returned
    // pointer after addLight() show in the next calculate().
    rancid::Light* light(rancid::Light::Type type, const Color3f& c) {
        lights.emplace_back(new rancid::Light());
        rancid::Light* l = lights.back().get();
        l->type = type;
        l->color = c;
        l->flags = rancid::Light::FLAG_ON;
        return l;
    }
    rancid::Light* directional(const Vec3f& d, const Color3f& c) {
        rancid::Light* l = light(rancid::Light::TYPE_DIRECTIONAL, c);
        l->direction = d;
        system.addLight(l);
        return l;
    }
    // The count goes in as the number of records offered and comes back as the number set.
    int calculate(int offered = 4) {
        int n = offered;
        system.calculateLighting(&drawable, outs, n, main);
        return n;
    }

    mud::LightingSystem system;
    Drawable drawable;
    std::vector<std::unique_ptr<rancid::Light>> lights;
    std::unique_ptr<rancid::Light> out[4];
    rancid::Light* outs[4];
    Vec3f main;
};

TEST_F(LightingSystemTest, APointLightBecomesADirectionalRecordTowardsIt) {
    rancid::Light* p = light(rancid::Light::TYPE_POINT, Color3f(1, 1, 1));
    p->position = Vec3f(0, 2, 0);
    p->attenuation = 1.0f;
    system.addLight(p);
    ASSERT_EQ(calculate(), 1);
    EXPECT_EQ(out[0]->type, rancid::Light::TYPE_DIRECTIONAL);
    EXPECT_TRUE(out[0]->isOn());
    // Distance 2 and attenuation 1 give 1 / (1 * 2 * 2) = 0.25 of the white colour.
    EXPECT_EQ(out[0]->color, Color3f(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(out[0]->direction, Vec3f(0, 1, 0));
    // 1 / (k d^2) below 0.005 at d = 15: no record.
    p->position = Vec3f(0, 15, 0);
    EXPECT_EQ(calculate(), 0);
    // At the drawable's centre: finite, capped, pointing up from below.
    p->position = Vec3f(0, 0, 0);
    ASSERT_EQ(calculate(), 1);
    EXPECT_EQ(out[0]->color.r, mud::LightingSystem::kMaxIntensity);
    EXPECT_EQ(out[0]->direction, Vec3f(0, 0, 1));
}

TEST_F(LightingSystemTest, ThreeContributionsStandAndMoreAreHandedOver) {
    // Weights (r+g+b)/3 + max: grey g weighs 2g.
    directional(Vec3f(0, 0, 1), Color3f(1, 1, 1));           // 2, second
    directional(Vec3f(1, 0, 0), Color3f(2, 2, 2));           // 4, first
    directional(Vec3f(0, 1, 0), Color3f(0.5f, 0.5f, 0.5f));  // 1, third
    // The lights were added out of weight order, so the records show the sorting.
    ASSERT_EQ(calculate(), 3);
    EXPECT_EQ(out[0]->direction, Vec3f(1, 0, 0));
    EXPECT_EQ(out[1]->direction, Vec3f(0, 0, 1));
    EXPECT_EQ(out[2]->direction, Vec3f(0, 1, 0));
    EXPECT_EQ(out[2]->color, Color3f(0.5f, 0.5f, 0.5f));

    // Weights 4, 2, 2, 1: the second and third blend evenly (t = 0.5).
    rancid::Light* off = directional(Vec3f(0, -1, 0), Color3f(1, 1, 1));
    off->flags = 0;  // an off directional light still counts
    ASSERT_EQ(calculate(), 3);
    // Halfway between (0, 0, 1) and (0, -1, 0) lies (0, -0.5, 0.5), of length 0.7071. The
    // direction is normalised, and the colour 1 comes out scaled by that length.
    Vec3f d1 = out[1]->direction;
    EXPECT_NEAR(d1.x, 0, 1e-6f);
    EXPECT_NEAR(d1.y, -0.7071f, 1e-3f);
    EXPECT_NEAR(d1.z, 0.7071f, 1e-3f);
    EXPECT_NEAR(out[1]->color.r, 0.7071f, 1e-3f);
    // out[2] merges the replaced third (same direction as out[1], weight 2)
    // and the fourth (+y, weight 1).
    Vec3f sum = d1 * 2 + Vec3f(0, 1, 0);
    // About (0, -0.414, 1.414) before normalising and (0, -0.281, 0.960) after.
    sum.normalize();
    EXPECT_NEAR(out[2]->direction.y, sum.y, 1e-3f);
    EXPECT_NEAR(out[2]->direction.z, sum.z, 1e-3f);
}

TEST_F(LightingSystemTest, AmbientLightsFillTheLastRecord) {
    directional(Vec3f(0, 0, 1), Color3f(1, 1, 1));
    system.addLight(light(rancid::Light::TYPE_AMBIENT, Color3f(0.1f, 0.2f, 0.3f)));
    system.addLight(light(rancid::Light::TYPE_AMBIENT, Color3f(0.1f, 0.1f, 0.1f)));
    ASSERT_EQ(calculate(), 2);
    EXPECT_EQ(out[1]->type, rancid::Light::TYPE_AMBIENT);
    // The two ambient colours are summed: 0.2 + 0.1 in green.
    EXPECT_NEAR(out[1]->color.g, 0.3f, 1e-6f);
    // With one record offered the directional one takes it.
    EXPECT_EQ(calculate(1), 1);
    EXPECT_EQ(out[0]->type, rancid::Light::TYPE_DIRECTIONAL);
    bent::DebugOption::findShared("render/use new lighting/include ambient")->set(0);
    EXPECT_EQ(calculate(), 1);
    // The option is shared beyond this fixture, so it is put back for later tests. The check
    // before it is an EXPECT, which lets this line run even when it fails.
    bent::DebugOption::findShared("render/use new lighting/include ambient")->set(1);
}

// Weights that cancel or sum to nothing, and fewer records than the
// contributions: every record set stays finite and within the count.
TEST_F(LightingSystemTest, DegenerateWeightsStayFinite) {
    directional(Vec3f(1, 0, 0), Color3f(2, 2, 2));
    directional(Vec3f(0, 1, 0), Color3f(0, 0, 0));
    directional(Vec3f(0, 0, 1), Color3f(0, 0, 0));
    // By the formula (r+g+b)/3 + max the four weigh 4, 0, 0 and -2.
    directional(Vec3f(0, 0, -1), Color3f(-1, -1, -1));  // subtractive
    // Sits just past the two records offered, so a write beyond the count would change its colour.
    rancid::Light guard;
    guard.color = Color3f(7, 7, 7);
    rancid::Light* two[3] = {out[0].get(), out[1].get(), &guard};
    int n = 2;
    system.calculateLighting(&drawable, two, n, main);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(guard.color, Color3f(7, 7, 7));
    n = 4;
    system.calculateLighting(&drawable, outs, n, main);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i) {
        // A NaN or infinity in any of the three terms makes the sum non-finite, so one check
        // covers them.
        EXPECT_TRUE(std::isfinite(out[i]->color.r + out[i]->direction.x + out[i]->direction.z));
    }
}

TEST_F(LightingSystemTest, TheMainDirectionFollowsByFivePercent) {
    // No lights: towards (1, 1, 0), never reaching zero.
    main = Vec3f(0, 0, 0);
    calculate();
    // 0.95 * 0 + 0.05 * 1 in x and y: the target (1, 1, 0) is used without normalising.
    EXPECT_EQ(main, Vec3f(0.05f, 0.05f, 0));
    directional(Vec3f(0, 0, 1), Color3f(1, 1, 1));
    main = Vec3f(0, 0, -1);
    calculate();
    // 0.95 * -1 + 0.05 * 1 = -0.9.
    EXPECT_NEAR(main.z, -0.9f, 1e-6f);
    // Exactly opposite and 0.05 / 0.95 apart it would vanish; it stays.
    main = Vec3f(0, 0, -0.05f / 0.95f);
    calculate();
    EXPECT_NE(main, Vec3f(0, 0, 0));
}

TEST_F(LightingSystemTest, ListsByTypeWithoutDuplicates) {
    rancid::Light* a = light(rancid::Light::TYPE_POINT, Color3f(1, 1, 1));
    rancid::Light* b = light(rancid::Light::TYPE_AMBIENT, Color3f(1, 1, 1));
    rancid::Light* c = light(rancid::Light::TYPE_DIRECTIONAL, Color3f(1, 1, 1));
    c->flags |= rancid::Light::FLAG_NO_CRITTERS;
    for (rancid::Light* l : {a, a, b, c}) system.addLight(l);
    EXPECT_EQ(system.pointLights.size(), 1u);
    EXPECT_EQ(system.ambientLights.size(), 1u);
    // The directional light is on, but FLAG_NO_CRITTERS keeps it out of the list.
    EXPECT_TRUE(system.directionalLights.empty());
    system.removeLight(a);
    EXPECT_TRUE(system.pointLights.empty());
    system.resetLighting();
    EXPECT_TRUE(system.ambientLights.empty());
}

}  // namespace
