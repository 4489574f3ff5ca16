#include "elem/mud/body/BodyThing.h"

#include <gtest/gtest.h>

#include "elem/mud/body/Body.h"
#include "elem/mud/body/FullBody.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "elem/rancid/skinning/Skinning.h"
#include "mud/body/BodyTestSupport.h"
#include "mud/world/TestWorld.h"
#include "platform/gx/Efb.h"
#include "rancid/DrawSupport.h"
#include "support/DiscFolder.h"

namespace {

constexpr float kS45 = 0.70710678f;

// A root at (100, 100) with a tip 50 above it; a 16-unit quad around the
// tip skinned to it (palette entry 0), and a palette entry without a bone.
reswrite::BodyDesc quadBody() {
    reswrite::BodyDesc d;
    reswrite::BoneDesc root;
    root.name = "root";
    root.bind[8] = 100;
    root.bind[9] = 100;
    root.inverseBind[12] = -100;
    root.inverseBind[13] = -100;
    reswrite::BoneDesc tip;
    tip.name = "tip";
    tip.parent = 0;
    tip.bind[9] = 50;
    tip.inverseBind[12] = -100;
    tip.inverseBind[13] = -150;
    d.bones = {root, tip};
    reswrite::MarkerDesc grip;
    grip.name = "grip";
    grip.defaults[8] = 10;
    d.markers = {grip};
    return d;
}

reswrite::BodyMeshDesc quadMesh() {
    reswrite::BodyMeshDesc m;
    reswrite::BodyMaterialDesc mat;
    mat.diffuse = {1, 1, 1};
    mat.emissive = {1, 1, 1};
    m.materials = {mat};
    reswrite::BodyPieceDesc p;
    p.palette = {1, -1};
    p.vertices = rancidtest::quad(100, 150, 116, 166, -1, 255, 255, 255);
    p.indices = rancidtest::quadIndices();
    p.groups = {{0, 0, 4}};
    p.fractionBits = 6;
    m.pieces = {p};
    return m;
}

std::vector<uint8_t> bodyFile() {
    reswrite::ResourceFileWriter w;
    int mesh = reswrite::addBodyMesh(w, "puppet_mesh", quadMesh());
    reswrite::addBody(w, "puppet", quadBody(), {mesh});
    reswrite::AnimDesc turn;
    turn.duration = 1;
    turn.boneChannels.push_back(reswrite::constantCurve("root", 0, {0, 0, kS45, kS45}));
    reswrite::addBodyAnim(w, "puppet_turn", turn);
    return w.build();
}

class Driver : public mud::EffectDriver {
public:
    void getEffectCells(twig::CellSet*) const override {}
    void registerEffectRenderable(mud::Renderable* r) override { log.push_back({true, r}); }
    void deregisterEffectRenderable(mud::Renderable* r) override { log.push_back({false, r}); }
    std::vector<std::pair<bool, mud::Renderable*>> log;
};

class BodyThingTest : public ::testing::Test {
protected:
    BodyThingTest() {
        disc.write("puppet.res", bodyFile());
        tandrel::initResourceManager();
        tandrel::loadResFile("puppet.res", 0, 0);
    }
    ~BodyThingTest() override { tandrel::unloadResFile("puppet.res"); }

    worldtest::TestWorld world;
    DiscFolder disc;
};

// The thing is placed 200 to the right; the root's quarter turn carries the
// tip's quad from around (108, 158) to x 34..50, y 100..116 of the body.
TEST_F(BodyThingTest, PlacedAndDrawnSkinned) {
    mud::BodyThing t;
    static std::vector<std::string>* names = new std::vector<std::string>();
    names->clear();
    mud::BodyThing::registerLoadNotification([](const char* n) { names->push_back(n); });
    ASSERT_TRUE(t.loadBody("puppet/body"));
    mud::BodyThing::registerLoadNotification(nullptr);
    EXPECT_EQ(*names, std::vector<std::string>{"puppet"});
    EXPECT_FALSE(t.setAnim("nothing", 0));
    ASSERT_TRUE(t.setAnim("puppet_turn", mud::ANIM_SNAP));
    bent::Mat4f place = bent::Mat4f::identity;
    place.setTranslation(bent::Vec3f(200, 0, 0));
    t.setWorldMatrix(place, twig::CellSet());
    EXPECT_EQ(t.getRenderExtents().min.x, 198);
    world.frame();  // the thing's task evaluates the body

    rancidtest::DrawFrame frame;
    rancid::installSkinKernel();
    mud::RenderableInfo info{};
    info.renderable = &t;
    t.renderSelf(mud::RENDER_PASS_OPAQUE, info);
    uint32_t bg = rancidtest::rgb(0, 0, 0);
    uint32_t lit = gx::efbColor(242, 372);
    EXPECT_EQ(lit, rancidtest::rgb(255, 255, 255));
    EXPECT_EQ(gx::efbColor(233, 372), bg);  // left of the turned quad
    EXPECT_EQ(gx::efbColor(251, 372), bg);
    EXPECT_EQ(gx::efbColor(242, 362), bg);  // above it
    EXPECT_EQ(gx::efbColor(308, 322), bg);  // where the unturned quad would be
    // The palette: entry 0 the tip's, entry 1 (no bone) the identity.
    EXPECT_FLOAT_EQ(rancid::s_skinMatrix[1][9], 0);
    EXPECT_NEAR(rancid::s_skinMatrix[0][9], 50 + 150,
                1e-3);  // (-100,-150) turned, moved to (50, 100)

    // Fading to 0 hides it in every pass while it still animates.
    gx::clearCallLog();
    t.setLODAlpha(0);
    t.renderSelf(
        mud::RENDER_PASS_OPAQUE | mud::RENDER_PASS_TRANSPARENT | mud::RENDER_PASS_SILHOUETTE, info);
    EXPECT_EQ(gx::countCalls("GXCallDisplayList"), 0);
}

TEST_F(BodyThingTest, LoadsReplaceAndDriversMoveOnce) {
    mud::BodyThing t;
    EXPECT_FALSE(t.loadBody("nobody"));
    EXPECT_EQ(t.getBody(), nullptr);
    EXPECT_TRUE(t.loadBody("puppet"));
    EXPECT_NE(t.getBody(), nullptr);
    // Cut at the last "/body": "puppet/body", which is no resource; the
    // first body is gone all the same.
    EXPECT_FALSE(t.loadBody("puppet/body/body"));
    EXPECT_EQ(t.getBody(), nullptr);
    Driver a, b;
    t.setEffectDriver(&a);
    t.setEffectDriver(&a);
    t.setEffectDriver(&b);
    ASSERT_EQ(a.log.size(), 2u);
    EXPECT_TRUE(a.log[0].first);
    EXPECT_FALSE(a.log[1].first);
    EXPECT_EQ(b.log.size(), 1u);
    t.setEffectDriver(nullptr);
}

// A prop hangs on the puppet's marker; attachments that would loop are
// refused, and the order puts parents first whatever the attach order.
TEST_F(BodyThingTest, FullBodiesHangOnEachOther) {
    const twig::BodyResource* res = mud::findResource<twig::BodyResource>("puppet");
    ASSERT_NE(res, nullptr);
    mud::FullBody fb(&world.scheduler);
    EXPECT_TRUE(fb.attachBody(3, res, 2, "grip"));  // grandchild first
    EXPECT_TRUE(fb.attachBody(2, res, 1, "tip"));
    EXPECT_TRUE(fb.attachBody(1, res, -1, nullptr));
    std::vector<int> order;
    for (mud::SubBody* s : fb.members) order.push_back(s->id);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    EXPECT_FALSE(fb.attachBody(1, res, 3, "grip"));  // 1 under its own grandchild
    EXPECT_FALSE(fb.attachBody(4, res, 4, ""));
    EXPECT_FALSE(fb.attachBody(5, nullptr, -1, ""));
    EXPECT_EQ(fb.members.size(), 3);
    EXPECT_EQ(fb.getBodyParentId(1), -1);

    fb.sync(0);
    // Member 2 hangs on member 1's tip at (100, 150): its own tip lands at
    // (200, 300); member 3 hangs on member 2's marker, in member 2's space.
    const mud::Body* two = fb.getBody(2);
    EXPECT_NEAR(two->bones[1].world.m[3][0], 200, 1e-3);
    EXPECT_NEAR(two->bones[1].world.m[3][1], 300, 1e-3);
    EXPECT_NEAR(fb.getBody(3)->bones[0].world.m[3][0], 110, 1e-3);
    // A long marker name is cut to 63 characters.
    std::string longName(80, 'm');
    EXPECT_TRUE(fb.attachBody(6, res, 1, longName.c_str()));
    EXPECT_EQ(std::string(fb.getBodyParentMarker(6)).size(), 63u);
    // IDs keep the member apart from the bone: member 1's tip.
    int id = fb.findTransformID("tip");
    mud::GenericTransform t;
    fb.getTransform(id, &t);
    EXPECT_EQ(t.hasMatrix, 1u);
    fb.getTransform((40 << 16) | 0x4001, &t);
    EXPECT_EQ(t.hasMatrix, 0u);

    // Removing the parent leaves its child under the identity.
    EXPECT_TRUE(fb.removeBody(1));
    EXPECT_FALSE(fb.removeBody(1));
    fb.sync(0);
    EXPECT_NEAR(fb.getBody(2)->bones[1].world.m[3][1], 150, 1e-3);
}

}  // namespace
