/*
 * Spawns a stage_propguy critter under a finale_r2_prop script and checks how its StagePropGuy
 * mission reacts to hits, walking, removal and odd values. Each test finds the mission with
 * missionOf, drives it with hit() or Lua and tick(), then reads its fields and the clip playing.
 * The last hit ends in flight: that mission goes and the same critter carries a StageHenchmanBoid
 * one instead. So g may be used only while the mission lives, and loops that wait for flight look
 * it up again on each pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "StageTestSupport.h"
#include "main/bosses/StageHenchmanBoid.h"
#include "main/bosses/StagePropGuy.h"
#include "main/critters/CritterAnim.h"

namespace {

using game::StagePropGuy;

class StagePropGuys : public StageTest {
protected:
    // args follows the mission name, so it starts with the trap door, then an optional exit, then
    // key=value pairs. The mission gets two ticks before a test looks it up.
    game::Critter* carrier(const char* args, const char* home = "prop_home_1") {
        std::string script = std::string("finale_r2_prop ") + args;
        game::Critter* c = spawnAt("stage_propguy", home, script.c_str());
        tick(2);
        return c;
    }
    static std::string anim(const game::Critter* c) {
        // A clip without a name gives "", since building a std::string from null is undefined.
        const char* n = game::critteranim::name(c->animId);
        return n != nullptr ? n : "";
    }
    // Ticks until the carrier's hurt clip has played out.
    static void untilCalm(StagePropGuy* g, int limit = 200) {
        // Reads g on each pass, so call it only after a hit that leaves the carrier hits to take.
        // Reaching the limit ends the wait without a failure.
        for (int i = 0; i < limit && g->hurt != 0; ++i) tick();
    }
};

TEST_F(StagePropGuys, OneHitBreaksAOneHitPropAndTheCarrierFlees) {
    game::Critter* c = carrier("trapdoor_1 stage_exit_l numHits=1");
    StagePropGuy* g = missionOf<StagePropGuy>(c);
    ASSERT_NE(g, nullptr);
    hit(c);
    tick();
    // With numHits=1 the first hit is also the last, and it plays ouch_3 rather than ouch_1.
    EXPECT_EQ(anim(c), "ouch_3");
    for (int i = 0; i < 200 && missionOf<StagePropGuy>(c) != nullptr; ++i) tick();
    EXPECT_EQ(missionOf<StagePropGuy>(c), nullptr);
    // The cast is unchecked; the assert below only catches a critter with no boid mission at all.
    auto* scarper = static_cast<game::StageHenchmanScarper*>(missionOf<game::StageHenchmanBoid>(c));
    ASSERT_NE(scarper, nullptr);
    const bent::Vec3f exit = spot("stage_exit_l")->getWorldPosition();
    EXPECT_FLOAT_EQ(scarper->target.x, exit.x);
}

TEST_F(StagePropGuys, HurtAndIdleClipsFollowTheHitsTaken) {
    game::Critter* c = carrier("trapdoor_1 stage_exit_l");
    StagePropGuy* g = missionOf<StagePropGuy>(c);
    ASSERT_NE(g, nullptr);
    const char* hurts[] = {"ouch_1", "ouch_2", "ouch_3"};
    for (int h = 0; h < 2; ++h) {
        SCOPED_TRACE(h);
        hit(c);
        tick();
        EXPECT_EQ(anim(c), hurts[h]);
        EXPECT_EQ(g->hitsTaken(), h + 1);
        // Lets hurt fall back to 0, so the next hit lands on a calm carrier.
        untilCalm(g);
    }
    hit(c);
    tick();
    EXPECT_EQ(anim(c), "ouch_3");
}

TEST_F(StagePropGuys, ACarrierWithoutItsPropStillCountsHitsAndFlees) {
    for (const char* args : {"trapdoor_1 stage_exit_r numHits=2 propName=no/such/prop",
                             "trapdoor_1 stage_exit_r numHits=2"}) {
        SCOPED_TRACE(args);
        // Only the second pass sets the flag: the first loses its prop through a name that finds
        // nothing.
        if (std::string(args).find("propName") == std::string::npos)
            lua("species.stage_propguy.disableProp = true");
        game::Critter* c = carrier(args);
        StagePropGuy* g = missionOf<StagePropGuy>(c);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(c->getInvention(), nullptr);
        EXPECT_EQ(g->heldProp(), nullptr);
        hit(c);
        tick();
        untilCalm(g);
        EXPECT_EQ(g->hitsLeft, 1);
        hit(c);
        for (int i = 0; i < 200 && missionOf<StagePropGuy>(c) != nullptr; ++i) tick();
        EXPECT_NE(missionOf<game::StageHenchmanBoid>(c), nullptr) << "it flees";
        lua("species.stage_propguy.disableProp = false");
    }
}

TEST_F(StagePropGuys, CarriersSidleToTheirTrapDoorsAndAreSentBackByTheScript) {
    game::Critter* c = carrier("trapdoor_1 stage_exit_l sidleRate=3");
    StagePropGuy* g = missionOf<StagePropGuy>(c);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 900 && g->state != StagePropGuy::STATE_IDLE; ++i) {
        tick();
    }
    EXPECT_EQ(g->state, StagePropGuy::STATE_IDLE);
    EXPECT_TRUE(g->isOverTrapDoor());
    // No tick follows before the check, so the script call itself must change the state.
    lua("remove_stage_props()");
    EXPECT_EQ(g->state, StagePropGuy::STATE_REMOVE);
    for (int i = 0; i < 900 && isLive(c); ++i) tick();
    EXPECT_FALSE(isLive(c)) << "gone once back past where it came from";
}

TEST_F(StagePropGuys, ACarrierStartingAtItsStandPointHasArrived) {
    game::Critter* c = carrier("trapdoor_1");
    StagePropGuy* g = missionOf<StagePropGuy>(c);
    ASSERT_NE(g, nullptr);
    // With home equal to stand there is no way left to walk, and the carrier must still count as
    // arrived.
    g->home = g->stand;
    c->position.x = g->stand.x;
    c->position.y = g->stand.y;
    EXPECT_TRUE(g->isOverTrapDoor());
    tick(2);
    EXPECT_EQ(g->state, StagePropGuy::STATE_IDLE);
}

TEST_F(StagePropGuys, AStateItDoesNotKnowYields) {
    game::Critter* c = carrier("trapdoor_1");
    StagePropGuy* g = missionOf<StagePropGuy>(c);
    ASSERT_NE(g, nullptr);
    g->state = 7;
    tick(3);
    // The mission must neither end nor be replaced, and its state must stay 7.
    EXPECT_EQ(missionOf<StagePropGuy>(c), g);
    EXPECT_EQ(g->state, 7);
}

TEST_F(StagePropGuys, TheUpdateMissionChangesTheRatesOfItsOwnCarrier) {
    game::Critter* c = carrier("trapdoor_1");
    StagePropGuy* g = missionOf<StagePropGuy>(c);
    ASSERT_NE(g, nullptr);
    // The change shows without a tick. The nan leaves scarperRate at 1, and the key other does not
    // stop sidleRate from being read.
    game::setPropGuyValues(dispatchOf(c), "sidleRate=4 scarperRate=nan other=2");
    EXPECT_EQ(g->sidleRate, 4.0f);
    EXPECT_EQ(g->scarperRate, 1.0f);
}

}  // namespace
