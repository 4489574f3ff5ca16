#include "elem/mud/body/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "elem/mud/effects/EffectDriver.h"
#include "mud/body/BodyTestSupport.h"
#include "support/DieTrap.h"

using bodytest::LoadedData;

namespace {

constexpr float kS45 = 0.70710678f;

class BodyTest : public ::testing::Test {
protected:
    BodyTest() { bodytest::initScratch(); }
    void advance(uint32_t ms) { sched.clockMs += ms; }
    bent::Scheduler sched;
};

// The tip's world place follows from the root's animated turn by hand:
// (0, 2, 0) turned 90 degrees about z is (-2, 0, 0), then moved by the
// root's (1, 0, 0).
TEST_F(BodyTest, TwoBonesPosedByHand) {
    reswrite::ResourceFileWriter w;
    int body = reswrite::addBody(w, "b", bodytest::twoBones(), {});
    int anim = reswrite::addBodyAnim(w, "bend", bodytest::holdRoot(0, {0, 0, kS45, kS45}));
    LoadedData data(w);
    advance(16);
    mud::Body b(data.at<twig::BodyResource>(body), &sched);
    b.syncSkeleton(bent::Mat4f::identity, 0);  // bind pose: the tip at (1, 2, 0)
    EXPECT_FLOAT_EQ(b.bones[1].world.m[3][0], 1);
    EXPECT_FLOAT_EQ(b.bones[1].world.m[3][1], 2);

    b.setAnim(data.at<twig::BodyAnimResource>(anim), mud::ANIM_SNAP);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    EXPECT_NEAR(b.bones[0].world.m[3][0], 1, 1e-5);
    EXPECT_NEAR(b.bones[1].world.m[3][0], -1, 1e-3);
    EXPECT_NEAR(b.bones[1].world.m[3][1], 0, 1e-3);
    // The tip's x axis now points along y.
    EXPECT_NEAR(b.bones[1].world.m[0][1], 1, 1e-3);

    // Under a root matrix that moves everything up 10.
    bent::Mat4f up = bent::Mat4f::identity;
    up.setTranslation(bent::Vec3f(0, 0, 10));
    b.syncSkeleton(up, 0);
    EXPECT_NEAR(b.bones[1].world.m[3][2], 10, 1e-5);

    mud::GenericTransform t;
    b.getTransform(b.findTransformID("tip"), &t);
    EXPECT_EQ(t.hasMatrix, 1u);
    EXPECT_NEAR(t.matrix.m[3][0], -1, 1e-3);
    // The marker is in the body's own space; its position comes through the
    // root matrix.
    b.getTransform(b.findTransformID("hand"), &t);
    EXPECT_FLOAT_EQ(t.matrix.m[3][0], 5);
    EXPECT_FLOAT_EQ(b.getMarkerPos("hand").z, 10);
}

// Four layered slots blend to the weighted mean of their values.
TEST_F(BodyTest, FourSlotsBlendAtTheirWeights) {
    reswrite::ResourceFileWriter w;
    int body = reswrite::addBody(w, "b", bodytest::twoBones(), {});
    const float xs[4] = {1, 2, 4, 8};
    int anims[4];
    for (int i = 0; i < 4; ++i)
        anims[i] =
            reswrite::addBodyAnim(w, "a" + std::to_string(i), bodytest::holdRoot(8, {xs[i]}));
    LoadedData data(w);
    struct Case {
        float w[4];
        float x;
    } cases[] = {
        {{0.4f, 0.3f, 0.2f, 0.1f}, 2.6f},
        {{0.25f, 0.25f, 0.25f, 0.25f}, 3.75f},
        {{0, 0, 1, 0}, 4},
        // Slot weights that leave one above 0.99609375 of the total: it alone.
        {{0.003f, 0, 0, 0.997f}, 8},
        // The later slot alone replaces what the earlier ones blended.
        {{0.997f, 0, 0, 0.003f}, 1},
    };
    for (const Case& k : cases) {
        mud::Body b(data.at<twig::BodyResource>(body), &sched);
        for (int i = 0; i < 4; ++i) {
            const twig::BodyAnimResource* a = data.at<twig::BodyAnimResource>(anims[i]);
            b.setAnim(a, mud::ANIM_LAYER);
            b.setAnimBlendWeight(k.w[i], a);
        }
        b.syncSkeleton(bent::Mat4f::identity, 0);
        EXPECT_NEAR(b.bones[0].attrs[8], k.x, 1e-3) << k.w[0] << " " << k.w[3];
    }
}

// Starts 0.125 s apart: the first has reached 0.51 when it fades, both move
// 4 a second, and the blend follows them.
TEST_F(BodyTest, CrossFadeMovesWeightsAtTheFadeRate) {
    reswrite::ResourceFileWriter w;
    int body = reswrite::addBody(w, "b", bodytest::twoBones(), {});
    int a = reswrite::addBodyAnim(w, "a", bodytest::holdRoot(8, {4}));
    int c = reswrite::addBodyAnim(w, "c", bodytest::holdRoot(8, {8}));
    LoadedData data(w);
    mud::Body b(data.at<twig::BodyResource>(body), &sched);
    b.setAnim(data.at<twig::BodyAnimResource>(a), mud::ANIM_LOOP);
    advance(125);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    EXPECT_FLOAT_EQ(b.slots[b.currentSlot].weight, 0.51f);
    EXPECT_NEAR(b.bones[0].attrs[8], 4, 1e-4);
    int first = b.currentSlot;
    b.setAnim(data.at<twig::BodyAnimResource>(c), mud::ANIM_LOOP);
    EXPECT_NE(b.currentSlot, first);
    advance(125);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    EXPECT_NEAR(b.slots[first].weight, 0.01f, 1e-6);
    EXPECT_NEAR(b.bones[0].attrs[8], 4 + 4 * 0.51f / 0.52f, 1e-3);
    advance(125);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    EXPECT_EQ(b.slots[first].flags, 0u);  // emptied at 0
    EXPECT_NEAR(b.bones[0].attrs[8], 8, 1e-4);

    // A fade time of 0 or less snaps instead of running backwards.
    b.setAnim(data.at<twig::BodyAnimResource>(a), 0);
    b.crossfadeTime = -1;
    advance(10);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    EXPECT_NEAR(b.bones[0].attrs[8], 4, 1e-4);
    for (const mud::BodyAnimState& s : b.slots) EXPECT_TRUE(s.flags == 0 || s.weight == 1.0f);
}

// The motion marker moves 6 along x in a second while turned 90 degrees
// about z: a quarter second of play moves 1.5 along its own -y.
TEST_F(BodyTest, MotionDeltaOfTheMotionMarker) {
    reswrite::ResourceFileWriter w;
    reswrite::BodyDesc desc = bodytest::twoBones();
    int body = reswrite::addBody(w, "b", desc, {});
    desc.motionMarker = -1;
    int still = reswrite::addBody(w, "still", desc, {});
    reswrite::AnimDesc walk;
    walk.duration = 1;
    walk.markerChannels.push_back(reswrite::sampledCurve("motion", 8, {{0}, {2}, {4}, {6}}, 20));
    walk.markerChannels.push_back(reswrite::constantCurve("motion", 0, {0, 0, kS45, kS45}));
    int anim = reswrite::addBodyAnim(w, "walk", walk);
    LoadedData data(w);
    const twig::BodyAnimResource* wa = data.at<twig::BodyAnimResource>(anim);

    mud::Body b(data.at<twig::BodyResource>(body), &sched);
    b.setAnim(wa, mud::ANIM_SNAP);
    advance(500);
    bent::Vec3f d;
    bent::Quat4f r;
    b.getMotionDelta(0.25f, &d, &r, nullptr);
    EXPECT_NEAR(d.x, 0, 2e-3);
    EXPECT_NEAR(d.y, -1.5f, 2e-3);
    EXPECT_NEAR(r.w, 1, 1e-4);
    // Without playing it: the marker's place at a time.
    EXPECT_NEAR(b.calcMarkerPos("motion", wa, 0.75f).x, 4.5f, 2e-3);
    EXPECT_NEAR(b.calcMarkerPos("motion", wa, 9).x, 6, 2e-3);  // clamped to the duration

    mud::Body s(data.at<twig::BodyResource>(still), &sched);
    s.setAnim(wa, mud::ANIM_SNAP);
    advance(500);
    s.getMotionDelta(0.25f, &d, &r, nullptr);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(r.w, 1);
}

// Times and flags of a slot's clock, including the sound answers to what
// would run off or divide by zero.
TEST_F(BodyTest, ClocksWrapClampAndMark) {
    reswrite::ResourceFileWriter w;
    int body = reswrite::addBody(w, "b", bodytest::twoBones(), {});
    int one = reswrite::addBodyAnim(w, "one", bodytest::holdRoot(8, {3}, 1.0f));
    int none = reswrite::addBodyAnim(w, "none", bodytest::holdRoot(8, {3}, 0.0f));
    int nan = reswrite::addBodyAnim(w, "nan", bodytest::holdRoot(8, {3}, std::nanf("")));
    LoadedData data(w);
    struct Case {
        const char* what;
        int anim;
        unsigned flags;
        float rate;
        uint32_t ms;
        float time, overrun;
        bool ended;
    } cases[] = {
        {"plays on", one, 0, 1, 400, 0.4f, 0, false},
        {"stops at the end", one, 0, 1, 1300, 1.0f, 0.3f, true},
        {"loops", one, mud::ANIM_LOOP, 1, 1250, 0.25f, 0, true},
        {"loops backwards", one, mud::ANIM_LOOP, -1, 250, 0.75f, 0, true},
        {"no length", none, mud::ANIM_LOOP, 1, 500, 0, 0.5f, true},
        {"no number", nan, mud::ANIM_LOOP, 1, 500, 0, 0.5f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        mud::Body b(data.at<twig::BodyResource>(body), &sched);
        b.setAnim(data.at<twig::BodyAnimResource>(k.anim), k.flags | mud::ANIM_SNAP);
        b.setAnimRate(k.rate);
        advance(k.ms);
        b.syncSkeleton(bent::Mat4f::identity, 0);
        EXPECT_NEAR(b.getAnimTime(), k.time, 1e-5);
        EXPECT_NEAR(b.getAnimTimeOverrun(), k.overrun, 1e-5);
        EXPECT_EQ((b.getAnimFlags() & mud::ANIM_ENDED) != 0, k.ended);
        EXPECT_FALSE(std::isnan(b.getAnimProgress()));
        EXPECT_NEAR(b.bones[0].attrs[8], 3, 1e-3);
    }

    // The next start carries the overrun; a mark between old time and end
    // is reported across a wrap.
    mud::Body b(data.at<twig::BodyResource>(body), &sched);
    const twig::BodyAnimResource* a1 = data.at<twig::BodyAnimResource>(one);
    b.setAnim(a1, mud::ANIM_SNAP | mud::ANIM_LOOP);
    b.setMarkTime(0.9f);
    advance(800);
    b.updateAnimClocks();
    EXPECT_FALSE(b.getAnimFlags() & mud::ANIM_MARK_PASSED);
    advance(400);
    b.updateAnimClocks();
    EXPECT_TRUE(b.getAnimFlags() & mud::ANIM_MARK_PASSED);
}

// Transform IDs that name nothing leave both flags 0; the level of detail
// of a body without meshes evaluates pinned bones only.
TEST_F(BodyTest, IdsAndLevelsOutsideTheBody) {
    reswrite::ResourceFileWriter w;
    int body = reswrite::addBody(w, "b", bodytest::twoBones(), {});
    LoadedData data(w);
    mud::Body b(data.at<twig::BodyResource>(body), &sched);
    EXPECT_EQ(b.findTransformID("hand"), 0x8000);
    EXPECT_EQ(b.findTransformID("tip"), 0x4001);
    EXPECT_EQ(b.findTransformID("nose"), 0);
    for (int id : {0, 0x4002, 0x8002, 0xc000, 0xc001, 0x3fff}) {
        mud::GenericTransform t;
        t.hasMatrix = t.hasComponents = 7;
        b.getTransform(id, &t);
        EXPECT_EQ(t.hasMatrix, 0u) << id;
        EXPECT_EQ(t.hasComponents, 0u) << id;
    }
    b.lodLevel = 3;
    b.UpdateBonesLod();
    // "tip" was pinned by its lookup, and with it the root.
    EXPECT_EQ(b.bones[0].inLod, 1);
    EXPECT_EQ(b.bones[1].inLod, 1);
    mud::Body fresh(data.at<twig::BodyResource>(body), &sched);
    fresh.lodLevel = -1;
    fresh.UpdateBonesLod();
    EXPECT_EQ(fresh.bones[1].inLod, 0);
}

// A bone's bind scale changes the calling body's bind pose and the record,
// so bodies made later start from it; bodies made before keep theirs, in
// the bind pose and under an animation that leaves the bone alone.
TEST_F(BodyTest, BoneScaleReachesTheCallerAndLaterBodiesOnly) {
    reswrite::ResourceFileWriter w;
    int body = reswrite::addBody(w, "b", bodytest::twoBones(), {});
    int anim = reswrite::addBodyAnim(w, "bend", bodytest::holdRoot(0, {0, 0, kS45, kS45}));
    LoadedData data(w);
    const auto* res = data.at<twig::BodyResource>(body);
    auto* early = new mud::Body(res, &sched);
    mud::Body changed(res, &sched);
    changed.setBoneScale(1, 2.0f);
    mud::Body later(res, &sched);
    mud::Body last(res, &sched);
    later.setBoneScale(1, 3.0f);
    // The oldest body goes first: the others' bind values must outlive it.
    auto tipScale = [&](mud::Body* b, bool animated) {
        if (animated) {
            b->setAnim(data.at<twig::BodyAnimResource>(anim), mud::ANIM_SNAP);
            advance(16);
            b->syncSkeleton(bent::Mat4f::identity, 0);
        } else {
            b->goToBindPose();
        }
        return b->bones[1].attrs[4];
    };
    EXPECT_EQ(tipScale(early, false), 1.0f);
    delete early;
    for (bool animated : {false, true}) {
        EXPECT_EQ(tipScale(&changed, animated), 2.0f) << animated;
        EXPECT_EQ(tipScale(&later, animated), 3.0f) << animated;
        EXPECT_EQ(tipScale(&last, animated), 2.0f) << animated;
        EXPECT_EQ(changed.bones[1].attrs[5], changed.bones[1].attrs[4]);
    }
    mud::Body fresh(res, &sched);
    EXPECT_EQ(tipScale(&fresh, false), 3.0f);
}

// Each damaged file is refused as it loads, with its message.
TEST_F(BodyTest, BadBodyFilesAreRefused) {
    using Damage = std::function<void(reswrite::BodyDesc&, reswrite::AnimDesc&)>;
    struct Case {
        const char* what;
        Damage damage;
        const char* message;
    } cases[] = {
        {"parent after its bone",
         [](reswrite::BodyDesc& d, reswrite::AnimDesc&) { d.bones[0].parent = 1; },
         "Bad body: bone parent index not below its own."},
        {"parent of itself",
         [](reswrite::BodyDesc& d, reswrite::AnimDesc&) { d.bones[1].parent = 1; },
         "Bad body: bone parent index not below its own."},
        {"attributes past 12",
         [](reswrite::BodyDesc&, reswrite::AnimDesc& a) { a.boneChannels[0].first = 10; },
         "Bad body animation: channel attributes run past 12."},
        {"first attribute past the table, with no values",
         [](reswrite::BodyDesc&, reswrite::AnimDesc& a) {
             a.boneChannels[0] = reswrite::constantCurve("root", 12, {});
         },
         "Bad body animation: channel's first attribute past 11."},
        {"palette past the bones", nullptr, "Bad body: palette bone index past the bones."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        reswrite::BodyDesc d = bodytest::twoBones();
        reswrite::AnimDesc a = bodytest::holdRoot(8, {1, 2, 3});
        std::vector<int> meshes;
        reswrite::ResourceFileWriter w;
        if (k.damage) {
            k.damage(d, a);
        } else {
            reswrite::BodyMeshDesc m;
            m.materials.resize(1);
            reswrite::BodyPieceDesc p;
            p.palette = {0, 2};
            p.vertices = {{{0, 0, 0}, {0, 0, 1}, {0, 0, 0, 0}, {0, 0}, {0, 0}},
                          {{1, 0, 0}, {0, 0, 1}, {0, 0, 0, 0}, {0, 0}, {0, 0}},
                          {{0, 1, 0}, {0, 0, 1}, {0, 0, 0, 0}, {0, 0}, {0, 0}}};
            p.indices = {0, 1, 2};
            p.groups = {{0, 0, 3}};
            m.pieces = {p};
            meshes.push_back(reswrite::addBodyMesh(w, "m", m));
        }
        reswrite::addBody(w, "b", d, meshes);
        reswrite::addBodyAnim(w, "a", a);
        std::optional<std::string> msg = catchDie([&] { LoadedData data(w); });
        EXPECT_EQ(msg.value_or("(accepted)"), k.message);
    }

    // Raw damage the writer would not make.
    struct Raw {
        const char* what;
        size_t at;
        uint32_t value;
        bool anim;
        const char* message;
    } raws[] = {
        {"negative bone count", 0, 0xffffffffu, false, "Bad body: negative bone count."},
        {"bones past the end", 0, 900, false, "Bad body: bone records outside the resource."},
        {"negative markers", 16, 0x80000000u, false, "Bad body: negative marker count."},
        {"motion marker off its records", 24, 2, false,
         "Bad body: motion marker is not a marker record."},
        {"channels past the end", 0, 50, true,
         "Bad body animation: channel list outside the resource."},
    };
    for (const Raw& k : raws) {
        SCOPED_TRACE(k.what);
        reswrite::Blob b = k.anim ? reswrite::makeBodyAnim(bodytest::holdRoot(8, {1}))
                                  : reswrite::makeBody(bodytest::twoBones(), 0);
        if (k.at == 24)
            b.set32(24, b.get32(24) + k.value);
        else
            b.set32(k.at, k.value);
        reswrite::ResourceFileWriter w;
        w.addResource("x", reswrite::tag(k.anim ? "banm" : "body"), b);
        std::optional<std::string> msg = catchDie([&] { LoadedData data(w); });
        EXPECT_EQ(msg.value_or("(accepted)"), k.message);
    }
}

}  // namespace
