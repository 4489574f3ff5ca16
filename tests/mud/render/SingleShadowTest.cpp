/*
 * Runs one cell's single-shadow pass with a stub ground, caster and receivers, so that the hit
 * point is known beforehand and the choice of receivers can be checked. The pass sweeps the
 * caster's sphere against the ground, takes the hit time it reports and attaches the renderable
 * near that point to the shadow. Setting projectionChanged asks for the pass, which clears it
 * again.
 */
#include <gtest/gtest.h>

#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/RenderableThing.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "mud/world/TestWorld.h"

namespace {

using bent::BoundingBox;
using bent::Vec3f;

// Ground that every sweep meets half way.
struct Ground : mud::Thing {
    explicit Ground(const BoundingBox& b) { setBooBounds(b); }
    bool collideMovingSphere(const mud::MovingSphereCollisionData& d,
                             mud::SimCollisionResult* out) const override {
        // Kept so the test can check the sweep's length; the member is mutable because this query
        // is const.
        swept = d.end - d.start;
        out->time = 0.5f;
        return true;
    }
    mutable Vec3f swept;
};

struct Caster : mud::RenderableThing {
    Caster() { setBooBounds(BoundingBox(Vec3f(4.5f, -0.5f, 1.5f), Vec3f(5.5f, 0.5f, 2.5f))); }
    float getCollisionRadius() const override { return 0.5f; }
};

struct Receiver : mud::Renderable {
    explicit Receiver(const Vec3f& at) : box(at - Vec3f(1, 1, 1), at + Vec3f(1, 1, 1)) {}
    const BoundingBox& getRenderExtents() const override { return box; }
    bool receivesShadows() override { return true; }
    BoundingBox box;
};

// The single-shadow mode sweeps the caster's sphere along the shadow
// direction ((31, 11, 50) normalised, 10 long by default) and lets the
// shadow fall only around the first hit.
TEST(SingleShadow, FallsAroundWhereTheCastersSweepMeetsTheGround) {
    ScopedRandomStream random;
    worldtest::TestWorld world;
    Ground ground(BoundingBox(Vec3f(-20, -20, -20), Vec3f(20, 20, -1)));
    Caster caster;
    mud::Shadow shadow;
    shadow.initializeDynamicData(&caster, 100.0f, 3.0f, 0.0f, nullptr);
    mud::Cell& middle = world.graph.cells[1];
    Vec3f d(31, 11, 50);
    d.normalize();
    // The caster's box is centred on (5, 0, 2), and half of a 10-unit sweep against d ends near
    // (2.4, -0.9, -2.2). That is the centre of under, while aside spans x from 7 to 9 and is
    // missed.
    Receiver under(Vec3f(5, 0, 2) - d * 5), aside(Vec3f(8, 4, -2));
    middle.addRenderable(&under);
    middle.addRenderable(&aside);
    shadow.projectionChanged = 1;
    middle.doSingleShadow(&shadow);
    EXPECT_EQ(shadow.projectionChanged, 0);
    EXPECT_NEAR(ground.swept.length(), 10.0f, 1e-4f);
    EXPECT_EQ(shadow.receivers, std::vector<mud::Renderable*>{&under});
    EXPECT_EQ(under.shadowCount, 1);
    // Until the projection changes again nothing is redone.
    shadow.detachFromReceivers();
    middle.doSingleShadow(&shadow);
    EXPECT_TRUE(shadow.receivers.empty());
    // The receivers are destroyed before world is, so the cell has to let go of them first.
    middle.removeRenderable(&under);
    middle.removeRenderable(&aside);
}

}  // namespace
