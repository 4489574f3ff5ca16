/*
 * Builds small graphs of transform, joint and LOD nodes and compares their matrices and outputs
 * with numbers worked out by hand. Translation, rotation and scale go in as attributes, while
 * parents, modes, pivots and switch distances go in through a TransformDesc turned into node data;
 * after a pass the results are read back from the nodes. The fixture provides a world with an
 * active camera and a player, since some parent modes and the LOD distance depend on them. In the
 * matrices, rows 0 to 2 are the axes and row 3 is the translation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "NodeTestSupport.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/Thing.h"
#include "mud/world/TestWorld.h"

namespace {

using bent::Mat4f;
using bent::Quat4f;
using bent::Vec3f;
using nodetest::GraphHarness;
using nodetest::node;
using reswrite::NodeGraphDesc;
using reswrite::TransformDesc;

constexpr float kHalfPi = 1.5707963f;

// lodVisibility, translate, rotate, scale.
std::vector<float> trs(Vec3f t, Vec3f r = Vec3f(), Vec3f s = Vec3f(1, 1, 1)) {
    // This is attribute order: translate is 1 to 3, rotate 4 to 6 and scale 7 to 9, the numbers
    // that setInputAttr is given below.
    return {1, t.x, t.y, t.z, r.x, r.y, r.z, s.x, s.y, s.z};
}

// rows gives the xyz part of the four rows; the last column is checked against 0, 0, 0, 1 here, so
// callers leave it out.
void expectRows(const Mat4f& m, const std::vector<Vec3f>& rows, const std::string& what) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.m[r][c], rows[r][c], 1e-4f) << what << " [" << r << "][" << c << "]";
        EXPECT_NEAR(m.m[r][3], r == 3 ? 1.0f : 0.0f, 1e-4f) << what << " [" << r << "][3]";
    }
}

mud::TransformNode* transform(GraphHarness& h, int i) {
    return h.graph->getNode(i)->isTransformNode();
}

// The player: a thing at (5, 6, 7) turned 90 degrees about Z.
class Player : public mud::Thing {
public:
    Vec3f getPos() const override { return Vec3f(5, 6, 7); }
    Quat4f getOrient() const override { return Quat4f(0, 0, 0.70710678f, 0.70710678f); }
};

class TransformNodes : public ::testing::Test {
protected:
    TransformNodes() {
        camera.position = Vec3f(10, 0, 0);
        camera.setActive(true);
        world.sim.playerThing = &player;
    }
    // The sim keeps a plain pointer to player, and members are destroyed in reverse order, player
    // before world. Clearing it here means world is never torn down with a pointer to a destroyed
    // player.
    ~TransformNodes() override { world.sim.playerThing = nullptr; }

    worldtest::TestWorld world;
    worldtest::StillCamera camera;
    Player player;
};

// Parent P: scale 2, 90 degrees about Z, at (1, 2, 3); rows (0,2,0),
// (-2,0,0), (0,0,2), (1,2,3). The child moves (1,0,0) with its rotate
// pivot at (0,0,1), so its pivot point p is (1,0,1) and P maps p to
// (1,4,5). Each mode's world matrix is worked out by hand.
TEST_F(TransformNodes, EveryParentModeGivesItsMatrix) {
    // For mode 4. From P's image of the pivot point, (1, 4, 5), to the camera is (9, -4) in the xy
    // plane, with length sqrt(97). Row 1, (-b, a), is 2 * (-9, 4) / sqrt(97): it points away from
    // the camera and keeps P's scale of 2.
    const float a = 8.0f / std::sqrt(97.0f), b = 18.0f / std::sqrt(97.0f);
    struct Case {
        uint8_t mode;
        std::vector<Vec3f> rows;
    };
    // In mode 0 the pivot offset is scaled too: (1, 4, 5) - (0, 0, 2) = (1, 4, 3). Modes 1 and 2
    // have unit axes, so it is (1, 4, 5) - (0, 0, 1) = (1, 4, 4). Modes 7 and 8 start from the
    // player and the camera instead of P: (5, 6, 7) + (0, 1, -1) and (10, 0, 0) + (1, 0, -1).
    const Case cases[] = {
        {0, {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {1, 4, 3}}},
        {1, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 4, 4}}},
        {2, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 4, 4}}},
        // Facing the camera (identity): a half turn about Z, scale 2 kept.
        {3, {{-2, 0, 0}, {0, -2, 0}, {0, 0, 2}, {1, 4, 3}}},
        // Turned about P's Z toward the camera at (10, 0, 0).
        {4, {{a, b, 0}, {-b, a, 0}, {0, 0, 2}, {1, 4, 3}}},
        {5, {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {10, 2, -1}}},
        {6, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 4, 4}}},
        {7, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 7, 6}}},
        {8, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {11, 0, -1}}},
        {9, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {10, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 4, 4}}},
    };
    for (const Case& c : cases) {
        TransformDesc child;
        // A parent is given by its index in the graph, so P is pushed first to be node 0.
        child.parent = 0;
        child.parentMode = c.mode;
        child.rotatePivot = Vec3f(0, 0, 1);
        NodeGraphDesc desc;
        desc.nodes.push_back(node("transform", "p",
                                  trs(Vec3f(1, 2, 3), Vec3f(0, 0, kHalfPi), Vec3f(2, 2, 2)), {},
                                  reswrite::transformData(TransformDesc())));
        desc.nodes.push_back(
            node("transform", "c", trs(Vec3f(1, 0, 0)), {}, reswrite::transformData(child)));
        GraphHarness h;
        h.make(desc);
        h.pass();
        expectRows(transform(h, 1)->getWorldTransform(), c.rows, "mode " + std::to_string(c.mode));
    }
}

TEST_F(TransformNodes, ChainsFollowTheirRootAndModesOutsideTheFormatFailTheBuild) {
    // Root, child and grandchild each moved (1, 0, 0); the child turned
    // 90 degrees about Z.
    NodeGraphDesc desc;
    TransformDesc under0, under1;
    under0.parent = 0;
    under1.parent = 1;
    desc.nodes.push_back(node("transform", "root", trs(Vec3f(1, 0, 0)), {},
                              reswrite::transformData(TransformDesc())));
    desc.nodes.push_back(node("transform", "arm", trs(Vec3f(1, 0, 0), Vec3f(0, 0, kHalfPi)), {},
                              reswrite::transformData(under0)));
    desc.nodes.push_back(
        node("transform", "hand", trs(Vec3f(1, 0, 0)), {}, reswrite::transformData(under1)));
    GraphHarness h;
    h.make(desc);
    h.pass();
    // The arm sits at (1, 0, 0) + (1, 0, 0) = (2, 0, 0). Its quarter turn makes the hand's (1, 0,
    // 0) into (0, 1, 0), which gives (2, 1, 0).
    expectRows(transform(h, 2)->getWorldTransform(), {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {2, 1, 0}},
               "hand");
    // Only the root's z translation changes, yet the hand two levels down must follow within a
    // single pass.
    transform(h, 0)->setInputAttr(3, 5.0f);
    h.pass();
    expectRows(transform(h, 2)->getWorldTransform(), {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {2, 1, 5}},
               "hand after the root rose");

    // 11 is the first mode after the ones covered above, 255 the largest a byte can hold, and 6 a
    // rotate order outside the format. build has to return false for each.
    for (auto bad : {std::make_pair(11, 0), std::make_pair(255, 0), std::make_pair(0, 6)}) {
        TransformDesc t;
        t.parentMode = static_cast<uint8_t>(bad.first);
        t.rotateOrder = static_cast<uint8_t>(bad.second);
        NodeGraphDesc one;
        one.nodes.push_back(node("transform", "t", trs(Vec3f()), {}, reswrite::transformData(t)));
        GraphHarness g;
        EXPECT_FALSE(g.build(one)) << "mode " << bad.first << " order " << bad.second;
    }
}

TEST_F(TransformNodes, JointsCompensateTheirParentsScaleAndSurviveAZeroScale) {
    for (float parentScale : {2.0f, 0.0f}) {
        TransformDesc joint;
        joint.parent = 0;
        // This makes the joint divide its own scale by its parent's, which cannot be done in the
        // run where the parent's scale is 0.
        joint.segmentScale = true;
        NodeGraphDesc desc;
        desc.nodes.push_back(node(
            "transform", "p", trs(Vec3f(), Vec3f(), Vec3f(parentScale, parentScale, parentScale)),
            {}, reswrite::transformData(TransformDesc())));
        desc.nodes.push_back(node("joint", "j",
                                  trs(Vec3f(1, 0, 0), Vec3f(0, 0, kHalfPi), Vec3f(3, 3, 3)), {},
                                  reswrite::transformData(joint)));
        GraphHarness h;
        h.make(desc);
        h.pass();
        // S R (1/s) T(t): the rotation scaled by 3 / 2 (by 3 where the
        // parent's scale is 0), the translation not at all.
        float k = parentScale == 2.0f ? 1.5f : 3.0f;
        expectRows(transform(h, 1)->local, {{0, k, 0}, {-k, 0, 0}, {0, 0, k}, {1, 0, 0}},
                   "joint local under scale " + std::to_string(parentScale));
        // The parent's scale changes: the joint's local follows.
        transform(h, 0)->setInputAttr(7, 4.0f);
        transform(h, 0)->setInputAttr(8, 4.0f);
        transform(h, 0)->setInputAttr(9, 4.0f);
        // The second pass gives the parent's new scale time to reach the joint's local matrix.
        h.pass();
        h.pass();
        // 3 / 4 = 0.75 in both runs, so a parent that started at scale 0 leaves nothing behind.
        EXPECT_NEAR(transform(h, 1)->local.m[0][1], 0.75f, 1e-4f);
    }
}

TEST_F(TransformNodes, ModeSixWithAFlatParentPassesItThrough) {
    TransformDesc child;
    child.parent = 0;
    child.parentMode = 6;
    NodeGraphDesc desc;
    // A z scale of 0 leaves P's matrix without an inverse and its z axis without a length to
    // divide by. The child must come out equal to P, flat row included, rather than full of NaN.
    desc.nodes.push_back(node("transform", "p", trs(Vec3f(1, 2, 3), Vec3f(), Vec3f(1, 1, 0)), {},
                              reswrite::transformData(TransformDesc())));
    desc.nodes.push_back(node("transform", "c", trs(Vec3f()), {}, reswrite::transformData(child)));
    GraphHarness h;
    h.make(desc);
    h.pass();
    expectRows(transform(h, 1)->getWorldTransform(), {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 2, 3}},
               "flat parent");
}

class LODNodes : public TransformNodes {
protected:
    mud::LODNode* build(float crossfade) {
        // emplace destroys a Crossfade already held before making the new one. A second build thus
        // puts the setting back first, and saved holds the original value again.
        cfg.emplace(crossfade);
        TransformDesc lod;
        lod.switchDistances = {10, 20};
        NodeGraphDesc desc;
        std::vector<float> values = trs(Vec3f());
        // trs gives ten values; the zeros extend them to 21, which covers the outputs that out
        // reads.
        values.resize(21, 0.0f);
        desc.nodes.push_back(node("lod", "l", values, {}, reswrite::transformData(lod)));
        h.make(desc);
        return h.graph->getNode(0)->isLODNode();
    }
    float out(int i) { return h.attr(0, mud::LODNode::OUTPUT_0 + i); }
    // The node stays at the origin, so a camera at (d, 0, 0) is exactly d away. The level is
    // updated by the pass.
    void at(float d) {
        camera.position = Vec3f(d, 0, 0);
        h.pass();
    }

    // Changes a process-wide setting for as long as the object lives. The destructor restores it,
    // so one test's choice does not reach the next.
    struct Crossfade {
        explicit Crossfade(float on) : saved(mud::cfg_lodCrossfade.get()) {
            mud::cfg_lodCrossfade.getSharedOption()->set(static_cast<int>(on));
        }
        ~Crossfade() { mud::cfg_lodCrossfade.getSharedOption()->set(saved); }
        int saved;
    };
    // Declared before h, so the graph is destroyed first, while the chosen setting still holds.
    std::optional<Crossfade> cfg;
    GraphHarness h;
};

TEST_F(LODNodes, SwitchAtTheirDistancesAndCrossFade) {
    mud::LODNode* l = build(0);
    // Without cross-fading every change is whole: 0 up to 10, 1 up to 20,
    // and 2 beyond, where the first zero distance ends the list.
    const std::pair<float, float> steps[] = {{5, 0},  {10, 0},  {12, 1}, {20, 1},
                                             {21, 2}, {500, 2}, {3, 0}};
    // A distance equal to a switch distance still belongs to the nearer level. The last step, from
    // 500 to 3, goes from level 2 straight to 0 without stopping at 1.
    for (auto s : steps) {
        at(s.first);
        EXPECT_EQ(l->level, s.second) << "at " << s.first;
        EXPECT_FLOAT_EQ(h.attr(0, mud::LODNode::CAMERA_DISTANCE), s.first);
        EXPECT_EQ(out(static_cast<int>(s.second)), 1.0f) << "at " << s.first;
    }

    // The harness gets a new graph, so l has to be taken from it again.
    l = build(1);
    at(15);  // the camera moved more than 5: the level snaps
    EXPECT_EQ(l->level, 1.0f);
    EXPECT_EQ(out(1), 1.0f);
    EXPECT_EQ(out(9), 0.0f);
    // Moves of 4 and then 2 stay below the 5 that would snap the level, so crossing 20 starts a
    // fade.
    at(19);
    at(21);  // from here level 1 fades into level 2 over 1.5 s
    int updates = 1;
    // The fade takes 45 passes, the first of them run above, so updates starts at 1. At 22 it is
    // about half done, 22 / 45 = 0.49, and both outputs are near 0.5. The limit of 100 ends the
    // loop if the level never arrives.
    while (l->level < 2.0f && updates < 100) {
        if (updates == 22) {
            EXPECT_NEAR(out(1), 0.5f, 0.03f);
            EXPECT_NEAR(out(2), 0.5f, 0.03f);
        }
        at(21);
        ++updates;
    }
    EXPECT_EQ(updates, 45);
    EXPECT_EQ(out(2), 1.0f);
    EXPECT_EQ(out(1), 0.0f);
}

// An effect driver that hands one input transform over.
class OneInput : public mud::EffectDriver {
public:
    void getEffectCells(twig::CellSet*) const override {}
};

TEST_F(TransformNodes, EffectInputsOverrideTheLocalMatrixUntilAnInputWithoutOne) {
    NodeGraphDesc desc;
    desc.nodes.push_back(
        node("transform", "t", trs(Vec3f()), {}, reswrite::transformData(TransformDesc())));
    GraphHarness h;
    h.make(desc);
    mud::TransformNode* t = transform(h, 0);
    mud::GenericTransform g;
    g.matrix.loadTranslate(Vec3f(7, 0, 0));
    g.hasMatrix = 1;
    t->setEffectInputAttrs(g);
    h.pass();
    EXPECT_TRUE(t->localOverridden);
    EXPECT_EQ(t->getWorldTransform().getTranslation(), Vec3f(7, 0, 0));
    // The translate attribute is changed while the override is on; the world position must stay at
    // 7 and not go to 2.
    t->setInputAttr(1, 2.0f);
    h.pass();
    EXPECT_EQ(t->getWorldTransform().getTranslation(), Vec3f(7, 0, 0));

    // Components only: they drive the node again; none at all: nothing is
    // read, so no garbage rotation appears.
    mud::GenericTransform c;
    c.hasComponents = 1;
    c.translation[0] = 3.0f;
    c.scale = Vec3f(1, 1, 1);
    t->setEffectInputAttrs(c);
    h.pass();
    // Components end the override and replace the node's own attributes: x becomes 3, not the 2
    // set before.
    EXPECT_FALSE(t->localOverridden);
    EXPECT_EQ(t->getWorldTransform().getTranslation(), Vec3f(3, 0, 0));
    mud::GenericTransform none;
    // Neither flag is set, so this NaN rotation must be ignored. Had it been read, attributes 4 to
    // 6 would be NaN, which never compares equal to 0.
    none.rotation = Quat4f(NAN, NAN, NAN, NAN);
    t->setEffectInputAttrs(none);
    h.pass();
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(h.attr(0, i), 0.0f);
}

}  // namespace
