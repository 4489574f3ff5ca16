/*
 * Checks the order in which the renderer draws its lists and which passes a frame runs. Stub
 * drawables record each draw, and the tests either sort hand-made lists and run a pass over them,
 * or render a frame whose lists they filled themselves. Debug options and the glow hooks are
 * shared state, so a test that changes them sets them again before it ends.
 */
#include "elem/mud/render/Renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/render/Renderable.h"
#include "elem/rancid/target/Glow.h"

namespace {

using bent::Vec3f;

struct Entry : mud::Renderable {
    Entry(const Vec3f& lo, const Vec3f& hi, std::vector<const Entry*>* log = nullptr) : log(log) {
        bounds = bent::BoundingBox(lo, hi);
        renderPassMask = mud::RENDER_PASS_TRANSPARENT;
    }
    const bent::BoundingBox& getRenderExtents() const override { return bounds; }
    // The match flag is a global that changes from one entry to the next, so it has to be copied
    // during the draw.
    void renderSelf(int pass, const mud::RenderableInfo& info) override {
        if (log != nullptr) log->push_back(this);
        matched.push_back(mud::g_handleIDMatches);
        passes.push_back(pass);
        (void)info;
    }
    std::vector<const Entry*>* log;
    std::vector<int> matched, passes;
};

// Both distances get the same value, chosen by hand and independent of the extents and the eye.
mud::RenderableInfo info(Entry& e, float distance, int handle = 0) {
    return {&e, handle, distance, distance};
}

// A water plane 20 wide and 1 thick at z 0..1, things above and below it.
TEST(RenderOrder, TransparentDrawablesAreSplitAtAFlatWidePlane) {
    Entry water(Vec3f(-10, -10, 0), Vec3f(10, 10, 1));
    Entry below1(Vec3f(0, 0, -5), Vec3f(1, 1, -4)), below2(Vec3f(0, 0, -3), Vec3f(1, 1, -2));
    Entry above1(Vec3f(0, 0, 3), Vec3f(1, 1, 4)), above2(Vec3f(0, 0, 6), Vec3f(1, 1, 7));
    // From above, a plain far to near sort (8, 7, 6, 5, 3) would give the same order. The eye
    // below, with the distances unchanged, proves the split: above1 at 5 and above2 at 3 must then
    // come before the water at 6.
    for (float eyeZ : {10.0f, -10.0f}) {
        SCOPED_TRACE(eyeZ);
        mud::Renderer r;
        r.eye = Vec3f(0, 0, eyeZ);
        mud::RenderList l = {info(above1, 5), info(below1, 8), info(water, 6), info(above2, 3),
                             info(below2, 7)};
        r.sortRenderPassList(l);
        std::vector<const mud::Renderable*> got;
        for (const mud::RenderableInfo& i : l) got.push_back(i.renderable);
        // The far side of the plane first, then the plane, then the near
        // side; each side far to near.
        std::vector<const mud::Renderable*> want = {&below1, &below2, &water, &above1, &above2};
        if (eyeZ < 0) want = {&above1, &above2, &water, &below1, &below2};
        EXPECT_EQ(got, want);
    }
    // Exactly 2.0 thick or exactly 12.0 wide is no splitter.
    Entry thick(Vec3f(-10, -10, 0), Vec3f(10, 10, 2)), narrow(Vec3f(-6, -10, 0), Vec3f(6, 10, 1));
    mud::Renderer r;
    // Plain distance order is expected: 3, 2, 1. The narrow plane is 20 long in y, but its 12 in x
    // is enough to rule it out.
    mud::RenderList l = {info(thick, 1), info(narrow, 2), info(above1, 3)};
    r.sortRenderPassList(l);
    EXPECT_EQ(l[0].renderable, &above1);
    EXPECT_EQ(l[2].renderable, &thick);
    // Old-style sorting: distance only.
    bent::DebugOption::findShared("renderer/old style sorting")->set(1);
    mud::RenderList m = {info(water, 1), info(below1, 9)};
    r.sortRenderPassList(m);
    EXPECT_EQ(m[0].renderable, &below1);
    bent::DebugOption::findShared("renderer/old style sorting")->set(0);
}

TEST(RenderOrder, OpaqueListsRunByHandleAndTheFirstOfAPassNeverMatches) {
    Entry a(Vec3f(), Vec3f(1, 1, 1)), b(a.bounds.min, a.bounds.max), c(a.bounds.min, a.bounds.max);
    a.renderPassMask = b.renderPassMask = mud::RENDER_PASS_OPAQUE;
    c.renderPassMask = mud::RENDER_PASS_TRANSPARENT;  // not in this pass
    mud::RenderList l = {info(a, 1, 0), info(c, 1, 7), info(b, 1, 0), info(a, 1, 5)};
    mud::Renderer::sortRenderPassListOptimal(l);
    EXPECT_EQ(l[0].shaderHandle, 7);
    EXPECT_EQ(l[1].shaderHandle, 5);
    mud::Renderer::doRenderPass(mud::RENDER_PASS_OPAQUE, l);
    // a (5), then the two handle-0 entries, the second matching the first;
    // c leaves the previous handle unchanged.
    ASSERT_EQ(a.matched.size() + b.matched.size(), 3u);
    EXPECT_EQ(a.matched[0], 0);
    EXPECT_TRUE(c.matched.empty());
    // Sorting may leave a and b in either order at handle 0, so the sum is checked: whichever is
    // drawn second matches, the other follows handle 5 and does not.
    int zeroMatches = (a.matched.size() > 1 ? a.matched[1] : 0) + b.matched[0];
    EXPECT_EQ(zeroMatches, 1);
    // A list whose first entry has handle 0 starts unmatched.
    Entry d(a.bounds.min, a.bounds.max);
    d.renderPassMask = mud::RENDER_PASS_OPAQUE;
    // Catches a previous handle that starts out as 0, which would make this first entry look like
    // a match.
    mud::Renderer::doRenderPass(mud::RENDER_PASS_OPAQUE, {info(d, 1, 0)});
    EXPECT_EQ(d.matched, std::vector<int>{0});
}

// The hooks are lambdas without captures, so what they record has to live at file scope.
int s_glowCalls = 0;
float s_dof[2];

TEST(RenderOrder, GlowRunsOnlyWhenSomethingGlowsAndDepthOfFieldTakesMetres) {
    mud::setGlowPasses({[] { return ++s_glowCalls, true; }, [] {},
                        [](float depth, float blur) { s_dof[0] = depth, s_dof[1] = blur; }});
    mud::Renderer r;
    bent::DebugOption::findShared("render/dof/blur amount")->set(128);
    // With empty lists the glow hook is skipped, but depth of field still runs.
    r.renderFrame();
    EXPECT_EQ(s_glowCalls, 0);
    EXPECT_EQ(s_dof[0], 3.0f);
    // The option's 128 arrives as exactly 0.5, so it is scaled by 256 and not by 255.
    EXPECT_EQ(s_dof[1], 0.5f);
    Entry g(Vec3f(), Vec3f(1, 1, 1));
    g.renderPassMask = mud::RENDER_PASS_GLOW_OPAQUE;
    r.frameLists.lists[mud::LIST_GLOW_OPAQUE].push_back(info(g, 1));
    r.renderFrame();
    EXPECT_EQ(s_glowCalls, 1);
    EXPECT_EQ(g.passes, std::vector<int>{mud::RENDER_PASS_GLOW_OPAQUE});
    bent::DebugOption::findShared("render/dof/blur amount")->set(0);
    // Puts the real passes back, since the hooks outlast this renderer.
    mud::setGlowPasses({rancid::beginGlow, rancid::endGlow, rancid::applyDepthOfField});
}

}  // namespace
