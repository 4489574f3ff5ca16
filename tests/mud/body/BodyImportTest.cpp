#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "elem/resdata/BodyMeshResource.h"
#include "elem/resdata/SkHeader.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "gltf/GltfWriter.h"
#include "mud/body/BodyTestSupport.h"
#include "platform/gx/Efb.h"
#include "rancid/DrawSupport.h"

namespace {

namespace fs = std::filesystem;

class BodyImportTest : public ::testing::Test {
protected:
    BodyImportTest() { bodytest::initScratch(); }
    // The scene through a written file, as the disc builder reads it.
    gltf::GltfScene roundTrip(const gltf::GltfScene& s) {
        // A name of this process's own: CTest runs tests side by side.
        static int made = 0;
        fs::path p = fs::temp_directory_path() / ("figure_" + std::to_string(::getpid()) + "_" +
                                                  std::to_string(made++) + ".body");
        std::string error;
        EXPECT_TRUE(gltf::writeGltf(s, p.string(), &error)) << error;
        gltf::GltfScene back;
        EXPECT_TRUE(back.load(p.string(), &error)) << error;
        fs::remove(p);
        return back;
    }
    bent::Scheduler sched;
};

TEST_F(BodyImportTest, GeneratedFigureAnimatesAndDraws) {
    reswrite::ResourceFileWriter w;
    std::string error;
    ASSERT_TRUE(gltf::importBody(w, "figure", roundTrip(gltf::makeFigure()), &error)) << error;
    bodytest::LoadedData data(w);
    // Resources in order: two materials, the mesh, the body, two animations.
    const twig::BodyResource* res = data.at<twig::BodyResource>(3);
    ASSERT_EQ(res->getBoneCount(), 7);
    EXPECT_STREQ(res->getBone(2)->getName(), "head");
    EXPECT_EQ(res->getBone(2)->getParent(), 1);
    ASSERT_EQ(res->getMarkerCount(), 1);
    EXPECT_STREQ(res->getMarker(0)->getName(), "grip");
    ASSERT_EQ(res->getLODCount(), 1);
    EXPECT_EQ(res->getMesh(0)->getPieceCount(), 2);
    EXPECT_TRUE(res->getMesh(0)->verifyAlignment());

    mud::Body b(res, &sched);
    b.setAnim(data.at<twig::BodyAnimResource>(5), mud::ANIM_SNAP | mud::ANIM_LOOP);  // walk
    EXPECT_FLOAT_EQ(b.getAnimDuration(), 1.0f);
    sched.clockMs += 500;
    b.syncSkeleton(bent::Mat4f::identity, 0);
    // Half way the left leg has swung back by 0.5 about x: its z axis
    // leans to +y.
    const mud::Bone* leg = b.getBone("leg_l");
    ASSERT_NE(leg, nullptr);
    EXPECT_NEAR(leg->world.m[3][0], 0.12f, 1e-4);
    EXPECT_NEAR(leg->world.m[3][2], 1.05f - 0.1f, 1e-4);
    EXPECT_NEAR(leg->world.m[2][1], std::sin(0.5f), 3e-3);
    EXPECT_NEAR(leg->world.m[2][2], std::cos(0.5f), 3e-3);
    // The grip marker sits at the right hand.
    EXPECT_NEAR(b.getMarkerPos("grip").z, 1.1f + 0.5f - 0.6f, 1e-3);

    // Drawn upright, 100 pixels a unit, centred at x 320: the head and the
    // torso show in their materials' colours over the black.
    rancidtest::DrawFrame frame;
    rancid::installSkinKernel();
    bent::Mat4f m(100, 0, 0, 0, 0, 0, -100, 0, 0, 100, 0, 0, 320, 0, -50, 1);
    rancid::setWorldMatrix(m);
    b.renderSelf(nullptr, false, false, 1.0f, 0);
    uint32_t head = gx::efbColor(320, 480 - 177), torso = gx::efbColor(320, 480 - 140),
             beside = gx::efbColor(200, 480 - 140);
    EXPECT_EQ(beside, rancidtest::rgb(0, 0, 0));
    EXPECT_NE(head, beside);
    EXPECT_NE(torso, beside);
    EXPECT_NE(head, torso);
}

// A character's clips: the back chain for a carried pack, and the motion
// marker's channels as root motion, in the body's frame, only in the clips
// that move the body themselves.
TEST_F(BodyImportTest, ACharacterCarriesTheBackChainAndItsStridesRootMotion) {
    gltf::FigureStyle style;
    style.clips = {"idle", "stilt_step_left", "stilt_step_back_left"};
    reswrite::ResourceFileWriter w;
    std::string error;
    ASSERT_TRUE(gltf::importBody(w, "quessa", roundTrip(gltf::makeFigure(style)), &error)) << error;
    bodytest::LoadedData data(w);
    // The materials, the mesh, the body, then the clips in the style's order.
    const int body = data.indexOf("body");
    const twig::BodyResource* res = data.at<twig::BodyResource>(body);
    mud::Body b(res, &sched);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    const char* chain[] = {"spine0", "spine1", "spineEnd", "pimmet_backpack_root"};
    for (int i = 1; i < 4; ++i) {
        const mud::Bone* bone = b.getBone(chain[i]);
        ASSERT_NE(bone, nullptr) << chain[i];
        EXPECT_EQ(bone->parent, b.getBone(chain[i - 1]));
    }
    const bent::Vec3f seat = b.getBone("pimmet_backpack_root")->world.getTranslation();
    EXPECT_LT(seat.y, -0.1f);
    EXPECT_GT(seat.z, 1.2f);

    const twig::BoneMarkerData* motion = res->getMotionMarker();
    ASSERT_NE(motion, nullptr);
    EXPECT_STREQ(motion->getName(), "motion");
    const struct {
        int anim;
        float ahead;
    } clips[] = {{body + 1, 0.0f}, {body + 2, 0.6f}, {body + 3, -0.3f}};
    for (const auto& c : clips) {
        SCOPED_TRACE(c.anim);
        const twig::BodyAnimResource* anim = data.at<twig::BodyAnimResource>(c.anim);
        float from[3], to[3];
        twig::calcMarkerAttrs(motion, anim, 0.0f, from, 8, 11);
        twig::calcMarkerAttrs(motion, anim, anim->getDuration(), to, 8, 11);
        EXPECT_NEAR(from[2], 0.0f, 1e-3f) << "at the body's origin";
        EXPECT_NEAR(to[1] - from[1], c.ahead, 1e-3f);
        EXPECT_NEAR(to[0] - from[0], 0.0f, 1e-4f);
    }
}

// Skinned places are written in the rest pose's fixed point: a figure whose
// poses reach past its rest extent (the eldest lifted onto her stilts) says
// so with its "reach", and every piece keeps room for it.
TEST_F(BodyImportTest, APieceKeepsRoomForTheFiguresReach) {
    struct Case {
        const char* what;
        bool stilts;
        float headroom;  // the farthest place a piece must hold
    } cases[] = {
        {"at rest no place passes 2", false, 1.95f},
        {"on stilts the head rises 0.88 higher", true, 2.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gltf::FigureStyle style;
        style.stilts = c.stilts;
        reswrite::ResourceFileWriter w;
        std::string error;
        ASSERT_TRUE(gltf::importBody(w, "quessa", roundTrip(gltf::makeFigure(style)), &error))
            << error;
        bodytest::LoadedData data(w);
        const twig::BodyMeshResource* mesh =
            data.at<twig::BodyResource>(data.indexOf("body"))->getMesh(0);
        // A piece a material: cloth, skin, the dark parts, trousers (and stilts).
        ASSERT_EQ(mesh->getPieceCount(), c.stilts ? 5 : 4);
        for (int i = 0; i < mesh->getPieceCount(); ++i) {
            const unsigned frac = mesh->getPiece(i)->getSkin()->getFractionBits();
            EXPECT_GE(32767.0f / float(1u << frac), c.headroom) << "piece " << i;
        }
    }
}

TEST_F(BodyImportTest, ModelsThatDoNotFitAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(gltf::GltfScene&);
        const char* message;
    } cases[] = {
        {"no skin",
         [](gltf::GltfScene& s) {
             s.skins.clear();
             s.nodes.back().skin = -1;
         },
         "figure: the model has no skin"},
        {"a far step",
         [](gltf::GltfScene& s) {
             gltf::GltfSampler sm;
             sm.times = {0, 1};
             sm.values = {0, 0, 0, 40, 0, 0};
             sm.components = 3;
             s.animations[0].samplers.push_back(sm);
             s.animations[0].channels.push_back(
                 {int(s.animations[0].samplers.size()) - 1, 0, gltf::AnimPath::Translation});
         },
         "figure: animation \"idle\" moves hips past what a curve holds"},
        {"lines",
         [](gltf::GltfScene& s) { s.meshes[0].primitives[0].mode = gltf::PrimitiveMode::Lines; },
         "figure: a skinned primitive is not a triangle list"},
    };
    for (const Case& k : cases) {
        gltf::GltfScene s = gltf::makeFigure();
        k.damage(s);
        reswrite::ResourceFileWriter w;
        std::string error;
        EXPECT_FALSE(gltf::importBody(w, "figure", s, &error)) << k.what;
        EXPECT_EQ(error, k.message);
    }
}

}  // namespace

namespace {

// The henchman's weapon head carries its hit-zone radius from the marker's
// extras, and the swordsmen's clips are the henchman's under their names.
TEST_F(BodyImportTest, TheWeaponHeadCarriesItsHitRadiusAndTheSwordClipsTheirNames) {
    gltf::FigureStyle style;
    style.size = 1.3f;
    style.henchman = true;
    style.clips = {"idle", "walk", "attack", "sword_attack_1", "sword_walk"};
    reswrite::ResourceFileWriter w;
    std::string error;
    const gltf::GltfScene scene = roundTrip(gltf::makeFigure(style));
    ASSERT_TRUE(gltf::importBody(w, "henchman", scene, &error)) << error;
    bodytest::LoadedData data(w);
    const twig::BodyResource* res = data.at<twig::BodyResource>(data.indexOf("body"));
    mud::Body b(res, &sched);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    mud::GenericTransform gun;
    b.getTransform(b.findTransformID("m_gun"), &gun);
    EXPECT_NEAR(gun.translation[3], 0.25f * 1.3f, 1e-5f);
    mud::GenericTransform fx;
    b.getTransform(b.findTransformID("m_fx"), &fx);
    EXPECT_EQ(fx.translation[3], 0.0f) << "no radius given";
    std::vector<std::string> names;
    for (const gltf::GltfAnimation& a : scene.animations) names.push_back(a.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"idle", "walk", "attack", "sword_attack_1", "sword_walk"}));
    ASSERT_EQ(scene.animations[3].channels.size(), scene.animations[2].channels.size())
        << "the attack's swing";
}

}  // namespace
