/*
 * Checks how a drawable holds its shadows, chooses the lights that shine on it, blends its
 * lighting across a change of cell and leaves its cells when destroyed. The light and cell tests
 * share a fixture that builds a small level and its cell graph, hangs lights in the cells and lets
 * a stub drawable choose among them. Results are read from the drawable's public fields; where
 * dirtiness matters, the pass mask is zeroed first, so that a bit seen afterwards comes from the
 * step under test.
 */
#include "elem/mud/render/Renderable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/lighting/Light.h"
#include "elem/resdata/LevelResource.h"
#include "mud/render/TestLevel.h"

namespace {

using bent::Color3f;
using bent::Vec3f;

// A cube of side 2 around the origin. The extents are the inherited bounds field itself, so a test
// moves the drawable by assigning bounds.
struct Drawable : mud::Renderable {
    explicit Drawable(bool critter = false) : critter(critter) {
        bounds = bent::BoundingBox(Vec3f(-1, -1, -1), Vec3f(1, 1, 1));
    }
    const bent::BoundingBox& getRenderExtents() const override { return bounds; }
    bool isACritter() override { return critter; }
    bool critter;
};

// Shadows without casters, as projectors have.
mud::Shadow* shadow(int i) {
    // Made on first use and kept for the whole run, so an index gives the same pointer each time
    // and tests can compare identity. Valid indices are 0 to 15.
    static mud::Shadow* made[16] = {};
    if (made[i] == nullptr) made[i] = new mud::Shadow();
    return made[i];
}

TEST(Renderable, StartsListedOpaqueWithItsExtentsToRefit) {
    Drawable d;
    EXPECT_EQ(d.renderPassMask, 0x201u);
    EXPECT_EQ(d.fadeAlpha, 1.0f);
    EXPECT_EQ(d.frameStamp, -1);
    EXPECT_EQ(d.getShaderHandle(), -1);
}

TEST(Renderable, HoldsTenShadowsOnceEach) {
    Drawable d;
    d.renderPassMask = 0;
    EXPECT_TRUE(d.addShadow(shadow(0)));
    EXPECT_EQ(d.renderPassMask, mud::RENDER_PASS_DIRTY);
    EXPECT_FALSE(d.addShadow(shadow(0)));  // already held: no second receiver
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(d.addShadow(shadow(i)));
    EXPECT_FALSE(d.addShadow(shadow(10)));  // the eleventh is refused
    EXPECT_EQ(d.shadowCount, 10);
    d.renderPassMask = 0;
    d.removeShadow(shadow(10));
    EXPECT_EQ(d.renderPassMask, 0u);
    // The later shadows move down to close the gap: with 0 to 9 held, slot 3 then holds shadow 4.
    // Filling it from the end would put shadow 9 there.
    d.removeShadow(shadow(3));
    EXPECT_EQ(d.shadowCount, 9);
    EXPECT_EQ(d.shadows[3], shadow(4));
    EXPECT_EQ(d.renderPassMask, mud::RENDER_PASS_DIRTY);
}

class RenderableLights : public ::testing::Test {
protected:
    ScopedRandomStream random;
    RenderableLights() : level(makeRowLevel()) {
        static char scratch[65536];
        bent::stackAllocInitThread(scratch, sizeof scratch);
        graph.initializeGraph(twig::LevelResource::at(level.data()), 8);
    }
    ~RenderableLights() override {
        for (rancid::Light* l : made) rancid::deleteLight(l);
    }
    rancid::Light* point(int cell, const Vec3f& at, float attenuation, uint8_t flags = 0) {
        rancid::Light* l = rancid::newLight(100 + int(made.size()), false, false);
        made.push_back(l);
        l->type = rancid::Light::TYPE_POINT;
        l->position = at;
        l->attenuation = attenuation;
        l->range = 10.0f;
        l->flags = rancid::Light::FLAG_ON | flags;
        graph.cells[cell].lights.push_back(l);
        return l;
    }
    // Goes into the cell's lighting system, which updateTandrelLighting draws on, and not into the
    // lights list that point() fills.
    rancid::Light* sun(int cell, const Vec3f& dir, const Color3f& c, bool ambient = false) {
        rancid::Light* l = rancid::newLight(100 + int(made.size()), false, false);
        made.push_back(l);
        l->type = ambient ? rancid::Light::TYPE_AMBIENT : rancid::Light::TYPE_DIRECTIONAL;
        l->direction = dir;
        l->color = c;
        l->flags = rancid::Light::FLAG_ON;
        graph.cells[cell].lightingSystem.addLight(l);
        return l;
    }
    void choose(Drawable& d, int cell) {
        mud::Cell* c = &graph.cells[cell];
        d.getLights(&c);
    }

    AlignedBytes level;
    mud::CellPortalGraph graph;
    std::vector<rancid::Light*> made;
};

// A room far from the world's origin under four lamps keeps its ambient
// and its sun: they do not fall off, so no lamp outranks them.
TEST_F(RenderableLights, AmbientAndSunlightKeepTheirSlotsFarFromTheOrigin) {
    Drawable d;
    const Vec3f far(20, 25, 0);
    d.bounds = bent::BoundingBox(far - Vec3f(5, 5, 1), far + Vec3f(5, 5, 1));
    // Six candidates compete for four slots. The lamps hang 3.6 above the box's centre, which is
    // about 32 units from the origin (the root of 400 + 625); sun() sets no position, so weighing
    // its lights by distance could lose them here.
    for (int k = 0; k < 4; ++k) point(1, far + Vec3f(float(k) - 1.5f, 0, 3.6f), 0.1f);
    rancid::Light* ambient = sun(1, Vec3f(0, 0, 0), Color3f(0.3f, 0.3f, 0.3f), true);
    rancid::Light* daylight = sun(1, Vec3f(0, 0, 1), Color3f(0.6f, 0.6f, 0.6f));
    graph.cells[1].lights.push_back(ambient);
    graph.cells[1].lights.push_back(daylight);
    choose(d, 1);
    ASSERT_EQ(d.selectedLightCount, 4);
    int kept = 0;
    for (int i = 0; i < 4; ++i)
        kept += d.selectedLights[i] == ambient || d.selectedLights[i] == daylight;
    EXPECT_EQ(kept, 2);
}

// Traced for d: the first four lights fill the slots at 3, 2, 2 and 2 from the centre. The one at
// 1.5 takes slot 0 from weak, the one at 20 is beyond the range of 10, forCritters is passed over,
// and notForCritters at 1 takes slot 1, the first of those at 2.
TEST_F(RenderableLights, TheFourStrongestLightsInRangeAreSelected) {
    Drawable d, critter(true);
    rancid::Light* weak = point(1, Vec3f(3, 0, 0), 1.0f);
    point(1, Vec3f(2, 0, 0), 1.0f);
    point(1, Vec3f(0, 2, 0), 1.0f);
    point(1, Vec3f(0, 0, 2), 1.0f);
    rancid::Light* strong = point(1, Vec3f(1.5f, 0, 0), 1.0f);
    point(1, Vec3f(20, 0, 0), 1.0f);  // out of range
    rancid::Light* forCritters = point(1, Vec3f(0, 0, -1), 1.0f, rancid::Light::FLAG_CRITTERS_ONLY);
    rancid::Light* notForCritters =
        point(1, Vec3f(0, 0, -1), 1.0f, rancid::Light::FLAG_NO_CRITTERS);
    d.renderPassMask = 0;
    choose(d, 1);
    ASSERT_EQ(d.selectedLightCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(d.selectedLights[i], weak);
        EXPECT_NE(d.selectedLights[i], forCritters);
    }
    // Each stronger light replaces the weakest held, the first of equals.
    EXPECT_EQ(d.selectedLights[0], strong);
    EXPECT_EQ(d.selectedLights[1], notForCritters);
    EXPECT_EQ(d.renderPassMask, mud::RENDER_PASS_DIRTY);
    d.renderPassMask = 0;
    choose(d, 1);  // the same choice: nothing to redo
    EXPECT_EQ(d.renderPassMask, 0u);
    choose(critter, 1);
    bool sawStrong = false;
    for (int i = 0; i < critter.selectedLightCount; ++i) {
        EXPECT_NE(critter.selectedLights[i], notForCritters);
        // Without this the loop would also pass on an empty selection.
        sawStrong |= critter.selectedLights[i] == strong;
    }
    EXPECT_TRUE(sawStrong);
    EXPECT_EQ(d.getLightIndices(), d.selectedLights);
}

// The four cell lights fill the ordinary slots. The static lights are put in no cell, yet exactly
// one of them is added.
TEST_F(RenderableLights, StaticLightsTakeTheFifthSlot) {
    Drawable d;
    for (int i = 0; i < 4; ++i) point(1, Vec3f(0, 0, 2.0f + i * 0.1f), 1.0f);
    // Static lights are weighed at their point clamped into the bounds.
    rancid::Light* near = rancid::newLight(0, true, false);
    rancid::Light* nearer = rancid::newLight(0, true, false);
    made.push_back(near);
    made.push_back(nearer);
    for (rancid::Light* l : {near, nearer}) {
        l->type = rancid::Light::TYPE_POINT;
        l->attenuation = 1.0f;
        l->range = 10.0f;
        l->flags = rancid::Light::FLAG_ON | rancid::Light::FLAG_STATIC;
    }
    near->position = near->direction = Vec3f(3, 0, 0);
    // Clamped into the cube, (3, 0, 0) becomes (1, 0, 0), 2 away from its light, and (0, 1.5, 0)
    // becomes (0, 1, 0), only 0.5 away, so the second wins.
    nearer->position = nearer->direction = Vec3f(0, 1.5f, 0);
    choose(d, 1);
    ASSERT_EQ(d.selectedLightCount, 5);
    EXPECT_EQ(d.selectedLights[4], nearer);
}

TEST_F(RenderableLights, LightingBlendsForFiveSecondsAcrossACellChange) {
    Drawable d;
    std::unique_ptr<rancid::Light> own[4];
    for (int i = 0; i < 4; ++i)
        d.privateLights[i] = (own[i].reset(new rancid::Light()), own[i].get());
    sun(0, Vec3f(1, 0, 0), Color3f(1, 0, 0));
    sun(0, Vec3f(), Color3f(0.2f, 0.2f, 0.2f), true);
    sun(1, Vec3f(0, 1, 0), Color3f(0, 0, 1));
    sun(1, Vec3f(), Color3f(0, 0, 0.4f), true);
    // One second a tick keeps the blend times whole. The value is global, so the end of the test
    // sets an ordinary tick for whatever runs next.
    mud::g_secondsPerUpdateTick = 1.0f;

    d.updateTandrelLighting(&graph.cells[0]);
    EXPECT_EQ(d.privateLightCount, 2);
    EXPECT_EQ(d.blendTimeLeft, 0.0f);
    EXPECT_EQ(d.getLightIndices(), d.privateLights);
    d.updateTandrelLighting(&graph.cells[1]);  // 5 s, less one tick: t = 0.8
    EXPECT_EQ(d.blendTimeLeft, 4.0f);
    EXPECT_NEAR(own[0]->color.r, 0.8f, 1e-6f);
    EXPECT_NEAR(own[0]->color.b, 0.2f, 1e-6f);
    Vec3f dir(0.8f, 0.2f, 0);
    dir.normalize();
    EXPECT_NEAR(own[0]->direction.x, dir.x, 1e-5f);
    // The old ambient weighs 0.8 and the new 0.2: green is 0.8 * 0.2 + 0.2 * 0 = 0.16, blue is 0.8
    // * 0.2 + 0.2 * 0.4 = 0.24.
    EXPECT_NEAR(own[1]->color.g, 0.16f, 1e-6f);
    EXPECT_NEAR(own[1]->color.b, 0.24f, 1e-6f);
    d.updateTandrelLighting(&graph.cells[1]);
    EXPECT_EQ(d.blendTimeLeft, 3.0f);
    // Back with 3 s left: 5 - 3 = 2 s from the lights as they are.
    d.updateTandrelLighting(&graph.cells[0]);
    EXPECT_EQ(d.blendTimeLeft, 1.0f);
    // A tick longer than the time left ends on the new lighting exactly.
    mud::g_secondsPerUpdateTick = 10.0f;
    // With 1 s left this change gets 5 - 1 = 4 s, which the 10 s tick exceeds. The blend has to
    // stop at its end, or the colours would overshoot.
    d.updateTandrelLighting(&graph.cells[1]);
    EXPECT_EQ(own[0]->color, Color3f(0, 0, 1));
    EXPECT_EQ(own[1]->color, Color3f(0, 0, 0.4f));
    // Covers all four private lights, though the cells fill just two.
    for (auto& l : own) EXPECT_TRUE(std::isfinite(l->direction.x + l->color.r));
    mud::g_secondsPerUpdateTick = 1.0f / 30;
    // d is declared before own and so outlives it; clearing the pointers keeps its destructor from
    // meeting freed lights.
    for (int i = 0; i < 4; ++i) d.privateLights[i] = nullptr;
}

TEST_F(RenderableLights, ADestroyedDrawableLeavesEveryCell) {
    auto* d = new Drawable();
    graph.cells[0].addRenderable(d);
    graph.cells[2].addRenderable(d);
    EXPECT_FALSE(graph.cells[2].addRenderable(d));  // once per cell
    EXPECT_EQ(graph.cells[2].renderableCount, 1);
    delete d;
    EXPECT_EQ(graph.cells[0].renderableCount, 0);
    EXPECT_EQ(graph.cells[2].renderableCount, 0);
    EXPECT_TRUE(graph.cells[0].entries.alone());
    // All eight entries are free again.
    std::vector<std::unique_ptr<Drawable>> more;
    // Had deleting d kept its two registrations, the seventh add would fail. The new drawables go
    // at the end of the test, before the fixture's graph does.
    for (int i = 0; i < 8; ++i) {
        more.emplace_back(new Drawable());
        EXPECT_TRUE(graph.cells[1].addRenderable(more.back().get()));
    }
    EXPECT_EQ(graph.droppedRegistrations, 0);
}

}  // namespace
