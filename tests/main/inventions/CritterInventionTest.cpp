/*
 * Checks how a critter takes up, swaps and drops the one invention it holds, and how its stilts,
 * kept apart from that slot, extend and retract. Each test makes a critter, drives it through
 * calls such as activateInvention, setAnim or attachThing, then reads the invention's own fields
 * to see what reached it. Kinds come from a static registry that the fixture fills before a test
 * and empties after it. The critter owns what it holds, so deleting the critter is the last step
 * and pointers to its inventions end there.
 */
#include "main/inventions/CritterInvention.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/critters/CritterWorld.h"
#include "main/inventions/Flashlight.h"
#include "main/inventions/HeldThing.h"
#include "main/inventions/InventionTypes.h"
#include "main/inventions/Stilts.h"

namespace {

using bent::Vec3f;

class CritterInventionTest : public CritterWorld {
protected:
    // The registry is static and outlives the fixture, so it is filled here and emptied in the
    // destructor; otherwise kinds would carry over into the next test.
    CritterInventionTest() { game::registerInventionTypes(); }
    ~CritterInventionTest() override { game::Invention::clearRegistry(); }
    // The caller owns the critter and has to delete it.
    game::Critter* kid(const Vec3f& at = Vec3f(0, 0, 1)) {
        return make(species("species = { kid = { baseCollisionRadius = 0.5 } }", "kid"), at);
    }
};

TEST_F(CritterInventionTest, ActivatingTheHeldNameKeepsItAndAnotherReplacesIt) {
    game::Critter* k = kid();
    k->activateInvention("umbrella");
    game::Invention* umbrella = k->getInvention();
    ASSERT_NE(umbrella, nullptr);
    EXPECT_NE(umbrella->isBonedInvention(), nullptr);
    EXPECT_EQ(k->getAnimId(), game::critteranim::find("idle_holding_1"));
    // Moves off the holding pose first: if the second activation started the umbrella afresh, the
    // animation would jump back to idle_holding_1 and the check below would see it.
    k->setAnim(game::critteranim::find("walk"), 2, 0);
    k->activateInvention("umbrella");
    EXPECT_EQ(k->getInvention(), umbrella);
    EXPECT_EQ(k->getAnimId(), game::critteranim::find("walk"));

    // From here on the umbrella pointer must not be used, since the flute has taken its place.
    k->activateInvention("flute");
    ASSERT_NE(k->getInvention(), nullptr);
    EXPECT_STREQ(k->getInvention()->getName(), "flute");
    // A name with no kind: nothing held, the animation stays.
    k->activateInvention("kazoo");
    EXPECT_EQ(k->getInvention(), nullptr);
    EXPECT_EQ(k->getAnimId(), game::critteranim::find("idle_holding_1"));
    delete k;
}

TEST_F(CritterInventionTest, ABonedInventionFollowsItsCrittersAnimations) {
    game::Critter* k = kid();
    k->activateInvention("grapple");
    game::BonedInvention* g = k->getInvention()->isBonedInvention();
    ASSERT_NE(g, nullptr);
    // Without a body it only records the id, and counts as finished.
    const int walk = game::critteranim::find("walk");
    k->setAnim(walk, 2, 0);
    EXPECT_EQ(g->currentAnim, walk);
    EXPECT_TRUE(g->animFinished());
    // Cuts the link between the two: the critter goes on to run while the grapple stays on walk.
    g->followsCritter = 0;
    k->setAnim(game::critteranim::find("run"), 2, 0);
    EXPECT_EQ(g->currentAnim, walk);
    // Sounds update without a camera or sound.
    k->updateAnimSound();

    // An id of -1 stands for no animation and matches nothing; walk and run count as matching
    // cycles, walk and a standing pose do not.
    EXPECT_FALSE(game::BonedInvention::animCyclesMatch(-1, walk));
    EXPECT_TRUE(game::BonedInvention::animCyclesMatch(walk, game::critteranim::find("run")));
    EXPECT_FALSE(
        game::BonedInvention::animCyclesMatch(walk, game::critteranim::find("idle_holding_1")));
    // No variant is loaded, and a prefix too long for the name finds none.
    void* found[game::BonedInvention::kVariants];
    EXPECT_EQ(game::BonedInvention::collectVariants("x/", "walk", true, found), 0);
    const std::string longPrefix(300, 'p');
    EXPECT_EQ(game::BonedInvention::collectVariants(longPrefix.c_str(), "walk", false, found), 0);
    delete k;
}

TEST_F(CritterInventionTest, AHeldThingNeedsTheNodeAndTheGraph) {
    game::Critter* k = kid();
    k->activateInvention("yarn");
    game::Invention* yarn = k->getInvention();
    // Each row spoils one requirement: an unknown node, an unknown graph, then a null node name,
    // which is answered like an unknown node.
    struct Case {
        const char* node;
        const char* effect;
        int code;
    } cases[] = {
        {"m_nothing", "fx/fx_prop", game::Critter::ATTACH_NO_MARKER},
        {"m_hitLocation", "fx/fx_missing", game::Critter::ATTACH_NO_EFFECT},
        {nullptr, "fx/fx_prop", game::Critter::ATTACH_NO_MARKER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // Starts as ATTACH_OK so that the code seen afterwards can only have been written by the
        // factory.
        game::Critter::ATTACH_RET result = game::Critter::ATTACH_OK;
        EXPECT_EQ(game::heldThingFactory(k, c.node, c.effect, result), nullptr);
        EXPECT_EQ(result, c.code);
        // A failed attach changes nothing held.
        EXPECT_EQ(k->attachThing(c.node, c.effect), c.code);
        EXPECT_EQ(k->getInvention(), yarn);
    }
    // The node name is cut to fit.
    game::HeldThing held(k);
    // The first 19 characters are kept, which leaves "m_hitLocation_and_a". That is no longer the
    // name of a node, so a cut name fails with ATTACH_NO_MARKER and does not match the shorter
    // "m_hitLocation".
    EXPECT_EQ(held.init("m_hitLocation_and_a_long_tail", "fx/fx_prop"),
              game::Critter::ATTACH_NO_MARKER);
    EXPECT_STREQ(held.attachNode.c_str(), "m_hitLocation_and_a");
    EXPECT_FALSE(held.isWeapon());
    EXPECT_FALSE(held.canBePutAway());
    // No graph name: the held item goes.
    EXPECT_EQ(k->attachThing("m_hitLocation", nullptr), game::Critter::ATTACH_OK);
    EXPECT_EQ(k->getInvention(), nullptr);
    delete k;
}

TEST_F(CritterInventionTest, StiltsRetractFullyOnlyWhenBothReport) {
    game::Critter* k = kid();
    // A critter that has never worn stilts counts as fully retracted, so callers need not check
    // for a pair first.
    EXPECT_TRUE(k->areStiltsFullyRetracted());
    k->activateStilts();
    ASSERT_NE(k->stiltPair, nullptr);
    EXPECT_NE(k->getFeatures() & game::FEATURE_QUESSA_STILTS, 0u);
    // Extended before the graph says anything.
    EXPECT_TRUE(k->getStilts()->left.isActive());
    EXPECT_FALSE(k->areStiltsFullyRetracted());

    // The feature bit goes at once, but the pair stays, in state 1, until both graphs have
    // reported; code that waits for the end must ask areStiltsFullyRetracted, not the bit.
    k->retractStilts();
    EXPECT_EQ(k->getFeatures() & game::FEATURE_QUESSA_STILTS, 0u);
    EXPECT_EQ(k->getStilts()->left.state, 1);
    struct Case {
        float left, right;
        bool retracted;
    } cases[] = {{14.99f, 15.0f, false}, {15.0f, 15.0f, true}, {20.0f, 14.0f, false}};
    for (const Case& c : cases) {
        mud::EffectIOArray out;
        out[0] = c.left;
        k->getStilts()->left.onEffectOutputChanged(out);
        out[0] = c.right;
        k->getStilts()->right.onEffectOutputChanged(out);
        EXPECT_EQ(k->areStiltsFullyRetracted(), c.retracted) << c.left << " " << c.right;
    }
    EXPECT_EQ(k->getStilts()->left.side, game::Stilt::kLeft);
    EXPECT_EQ(k->getStilts()->right.side, game::Stilt::kRight);

    // A state word of neither effect starts nothing.
    game::Stilt odd(k, game::Stilt::kLeft);
    odd.state = 2;
    odd.show();
    EXPECT_EQ(odd.effect, nullptr);

    k->activateStilts();
    // Unlike retractStilts this drops the pair immediately, with no wait for the graphs.
    k->deactivateAllInventions();
    EXPECT_EQ(k->stiltPair, nullptr);
    EXPECT_EQ(k->getFeatures() & game::FEATURE_QUESSA_STILTS, 0u);
    k->activateStilts();
    delete k;  // and the pair with it
}

TEST_F(CritterInventionTest, TheBeamLiesAlongTheSurfaceWithTheNormalUp) {
    struct Case {
        Vec3f dir, normal, forward, up;
    } cases[] = {
        // A wall ahead, met at a slant: along the wall in the ray's sense.
        {Vec3f(0.6f, 0.8f, 0), Vec3f(0, -1, 0), Vec3f(1, 0, 0), Vec3f(0, -1, 0)},
        // Straight down on a floor whose normal is not unit length.
        {Vec3f(0, 0.6f, -0.8f), Vec3f(0, 0, 2), Vec3f(0, 1, 0), Vec3f(0, 0, 1)},
    };
    // The forward axis is the ray with its part along the normal taken out, then brought to unit
    // length. For (0.6, 0.8, 0) on the normal (0, -1, 0) that leaves (0.6, 0, 0), so (1, 0, 0).
    // Row 1 of the matrix holds forward and row 2 holds up.
    for (const Case& c : cases) {
        bent::Mat4f m;
        game::Flashlight::beamOrientation(c.dir, c.normal).toMatrix4(&m);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(m.getRow(1)[i], c.forward[i], 1e-4f);
            EXPECT_NEAR(m.getRow(2)[i], c.up[i], 1e-4f);
        }
    }
    // Square on, or a degenerate normal: still a finite orientation.
    for (const Vec3f& n : {Vec3f(0, -1, 0), Vec3f(0, 0, 0)}) {
        // A ray square on the surface has nothing left once its part along the normal is removed,
        // and a zero normal has no direction. Dividing by such a length would give NaN, so the
        // result must still be a unit quaternion.
        const bent::Quat4f q = game::Flashlight::beamOrientation(Vec3f(0, 1, 0), n);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                    std::isfinite(q.w));
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    }
}

TEST_F(CritterInventionTest, TheFlashlightKeepsLookingAfterARayMisses) {
    game::Critter* k = kid();
    k->activateInvention("flashlight");
    auto* light = static_cast<game::Flashlight*>(k->getInvention());
    ASSERT_NE(light, nullptr);
    EXPECT_STREQ(light->attachNode.c_str(), "m_attach_r1");
    EXPECT_TRUE(light->isScheduled());
    // Taken off the schedule by hand so that being scheduled again can only be the work of
    // updateTask. A light that stopped after one miss would never find a surface later.
    light->unschedule();
    light->updateTask();  // nothing to hit in an empty world
    EXPECT_TRUE(light->isScheduled());
    delete k;  // unschedules the light with it
}

}  // namespace
